#include "data/data_model.h"

#include <cstdio>
#include <cstdlib>

#include "app/dumplog.h"
#include "app/program.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/oem_text.h"

namespace data {
namespace {

RecordHook& producerHook() {
  static RecordHook hook;
  return hook;
}
RecordHook& valueTestHook() {
  static RecordHook hook;
  return hook;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

bool hasLetterAndDigit(std::string_view s) {
  bool letter = false, digit = false;
  for (char c : s) {
    letter |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    digit |= c >= '0' && c <= '9';
  }
  return letter && digit;
}

// The kind that the 13th character of the record header (field 2) names.
int kindOfRecordHeader(std::string_view header) {
  if (header.size() < 40) return kDoranex0701_0702;
  switch (header[12]) {
    case '1': case '2': case '3': case '4': return kDoranex0701;
    case '5': return kDoranex0702;
    case '6': return kDoranex0751;
    case '7': return kDoranex601;
    case '9': return kDoranex601Iec1010;
    case 'A': return kDoranex60335;
    case 'B': return kDoranex60950;
    case 'C': return kDoranex601Bs;
    case 'D': return kDoranexQvnW;
    default: return kDoranex0701_0702;
  }
}

}  // namespace

bool inBatchDataFileJob() { return !app::session().options.batchDataFile.empty(); }
bool inPlainFill() { return app::session().options.plainFill; }
long templateTestCount() { return app::session().options.templateTestCount; }

void setProducerHook(RecordHook hook) { producerHook() = std::move(hook); }
void setValueTestHook(RecordHook hook) { valueTestHook() = std::move(hook); }

int recordKindOf(int fileKind, std::string_view version, std::string_view field2, std::string_view field322,
                 const char** standardName) {
  if (standardName) *standardName = nullptr;
  int kind = fileKind;
  if (!isDoranexFamily(kind)) return kind;
  if (kind == kDoranex0701 && startsWith(version, "S4_1.")) return kDoranex4;
  kind = kindOfRecordHeader(field2);
  if ((kind == kDoranex0701 || kind == kDoranex0702 || kind == kDoranex0701_0702) && !startsWith(version, "4.") &&
      !hasLetterAndDigit(field322)) {
    if (standardName)
      *standardName = kind == kDoranex0701   ? "DIN VDE 0701"
                      : kind == kDoranex0702 ? "DIN VDE 0702"
                                             : "DIN VDE 0701-0702";
    kind = kDoranex0701_0702;
  }
  return kind;
}

int refineRecordKind(int fileKind, std::string_view version, FieldTable& fields) {
  const char* standard = nullptr;
  int kind = recordKindOf(fileKind, version, fields.get(kRecordHeaderField), fields.get(kStandardNameField), &standard);
  if (standard) fields.set(kStandardNameField, standard);
  return kind;
}

int kaloVersionOf(std::string_view version, const FieldTable& fields) {
  if (startsWith(version, "3.")) return 3;
  if (startsWith(version, "4.") || fields.get(kKaloMarkerField).find(kKaloVersion4Marker) != std::string_view::npos)
    return 4;
  if (startsWith(version, "5.")) return 5;
  return 0;
}

long takeNextAutoId() {
  std::string stored = app::MyReadProfileStr(app::kSection, "autoid", 20, false);
  long last = std::strtol(stored.c_str(), nullptr, 10);
  if (last < 1 || last > 1000000) last = 0;
  long next = last + 1;
  app::MyWriteProfile(app::kSection, "autoid", std::to_string(next));
  return next;
}

DataModel::ImageResult DataModel::setImage(std::string image, int filterIndex) {
  clear();
  SplitImage split = splitImage(image);
  if (!split.header) return ImageResult::InvalidHeader;
  image_ = std::move(image);
  typeCode_ = split.header->type->code;
  version_ = split.header->version;
  fileKind_ = split.header->type->kind;
  if (fileKind_ == kKalo0100S && filterIndex == 2) fileKind_ = kKaloC;
  records_.reserve(split.records.size());
  for (const auto& r : split.records) records_.push_back({r.offset, r.length, 0});
  long copies = templateTestCount();
  if (copies > 0 && !records_.empty()) {
    RecordEntry first = records_.front();
    records_.assign(static_cast<size_t>(copies < static_cast<long>(kMaxRecords) ? copies : kMaxRecords), first);
  }
  selection_.assign(records_.size(), false);
  return records_.empty() ? ImageResult::NoRecords : ImageResult::Ok;
}

void DataModel::clear() {
  image_.clear();
  image_.shrink_to_fit();
  records_.clear();
  selection_.clear();
  fileKind_ = -1;
  version_.clear();
  typeCode_ = "";
  fields_.clear();
  current_ = -1;
  changed = false;
}

std::string_view DataModel::recordLine(size_t index) const {
  if (index >= records_.size()) return {};
  const auto& r = records_[index];
  return std::string_view(image_).substr(r.offset, r.length);
}

void DataModel::clearRecords() {
  records_.clear();
  selection_.clear();
  current_ = -1;
}

void DataModel::clearAutoNumbers() {
  for (auto& r : records_) r.autoNumber = 0;
}

void DataModel::keepRecords(const std::vector<bool>& keep) {
  std::vector<RecordEntry> kept;
  std::vector<bool> keptSelection;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (i < keep.size() && keep[i]) {
      kept.push_back(records_[i]);
      keptSelection.push_back(i < selection_.size() && selection_[i]);
    }
  }
  records_ = std::move(kept);
  selection_ = std::move(keptSelection);
  current_ = -1;
}

void DataModel::reorderRecords(const std::vector<size_t>& order) {
  std::vector<RecordEntry> sorted;
  std::vector<bool> sortedSelection;
  sorted.reserve(order.size());
  for (size_t i : order) {
    if (i >= records_.size()) continue;
    sorted.push_back(records_[i]);
    sortedSelection.push_back(i < selection_.size() && selection_[i]);
  }
  if (sorted.size() != records_.size()) return;  // not a permutation: leave the table alone
  records_ = std::move(sorted);
  selection_ = std::move(sortedSelection);
  current_ = -1;
}

void DataModel::tokenize(size_t index, int limit) {
  fields_.clear();
  bool batch = inBatchDataFileJob();
  forEachToken(recordLine(index), [&](std::string_view token) {
    auto t = parseToken(token);
    if (!t || t->number < 1 || t->number > limit) return;
    fields_.setFromOem(t->number, t->value);
    fields_.setMark(t->number, batch && t->number >= 500 ? kMarkFromBatchFile : 0);
  });
}

int DataModel::recordKind(size_t index) {
  if (index >= records_.size()) return -1;
  if (!isDoranexFamily(fileKind_)) return fileKind_;
  // Only fields 2 and 322 decide; the field table is left alone.
  char field2[kSlotBytes], field322[kSlotBytes];
  size_t len2 = 0, len322 = 0;
  forEachToken(recordLine(index), [&](std::string_view token) {
    auto t = parseToken(token);
    if (!t) return;
    if (t->number == kRecordHeaderField) len2 = oemValueToAnsi(t->value, field2, kMaxValueLength);
    if (t->number == kStandardNameField) len322 = oemValueToAnsi(t->value, field322, kMaxValueLength);
  });
  return recordKindOf(fileKind_, version_, std::string_view(field2, len2), std::string_view(field322, len322),
                      nullptr);
}

int DataModel::parseRecord(size_t index) {
  if (index >= records_.size()) return -1;
  // Fields up to 550 are read first; outside a batch job only KALO C records of versions 4 and 5
  // keep the fields above 500.
  tokenize(index, kExtendedFieldLimit);
  ParsedRecord info;
  info.index = static_cast<long>(index);
  info.kind = refineRecordKind(fileKind_, version_, fields_);
  if (info.kind == kKaloC) info.kaloVersion = kaloVersionOf(version_, fields_);
  bool extended = inBatchDataFileJob() || info.kaloVersion == 4 || info.kaloVersion == 5;
  if (!extended)
    for (int n = kFieldLimit + 1; n <= kMaxFieldNumber; ++n) {
      fields_.set(n, "");
      fields_.setMark(n, 0);
    }
  current_ = static_cast<long>(index);

  if (!inPlainFill()) {
    if (info.kaloVersion == 4 && fields_.get(kKaloMarkerField).find(kKaloVersion4Marker) == std::string_view::npos)
      fields_.set(kKaloMarkerField, kKaloVersion4Marker);
    if (producerHook()) producerHook()(*this, info);
    giveAutomaticNumber(index, info.kind);
    if (valueTestHook()) valueTestHook()(*this, info);
  }
  if (templateTestCount() > 0) {
    char marker[40];
    for (int n = 0; n < kMaxFieldNumber; ++n) {
      std::snprintf(marker, sizeof marker, "<%ld@%d>", info.index, n);
      fields_.set(n, marker);
    }
  }
  return info.kind;
}

void DataModel::giveAutomaticNumber(size_t index, int kind) {
  int field = identifierField(kind);
  if (field == 0 || !isBlank(fields_.get(field))) return;
  long& number = records_[index].autoNumber;
  if (number == 0) {
    number = takeNextAutoId();
    app::Log("autoid %ld for record %zu\r\n", number, index);
  }
  char text[32];
  std::snprintf(text, sizeof text, "@%03ld", number);
  fields_.set(field, text);
}

std::string DataModel::getField(long recordNo, int field, size_t maxLength) {
  if (field < 0 || field > kMaxFieldNumber) return {};
  if (recordNo < 1 || static_cast<size_t>(recordNo) > records_.size()) return {};
  if (current_ != recordNo - 1) parseRecord(static_cast<size_t>(recordNo - 1));
  std::string_view text = fields_.get(field);
  return std::string(text.substr(0, maxLength));
}

NumericValue DataModel::getNumber(long recordNo, int field) {
  std::string text = getField(recordNo, field);
  size_t before = text.size();
  NumericValue v = readNumber(text);
  if (text.size() != before && current_ == recordNo - 1) fields_.set(field, text);
  return v;
}

void DataModel::replaceRecordLine(size_t index, const std::string& line) {
  if (index >= records_.size()) return;
  const std::uint32_t offset = records_[index].offset;
  const std::uint32_t oldLength = records_[index].length;
  image_.replace(offset, oldLength, line);
  const long long diff = static_cast<long long>(line.size()) - oldLength;
  for (auto& r : records_) {
    if (r.offset == offset) r.length = static_cast<std::uint32_t>(line.size());
    else if (r.offset > offset) r.offset = static_cast<std::uint32_t>(r.offset + diff);
  }
}

DataModel& model() { return app::program().part<DataModel>(); }

}  // namespace data
