#include "data/data_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/dumplog.h"
#include "app/program.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/oem_text.h"
#include "platform/settings_files.h"

namespace data {
namespace {

struct InstalledHook {
  RecordHook run;
  HookWrites writes;  // empty: the hook may write any field

  explicit operator bool() const { return static_cast<bool>(run); }
  void operator()(DataModel& model, const ParsedRecord& record) const { run(model, record); }
  bool mayWrite(const ParsedRecord& record, std::string_view version, int field) const {
    return run && (!writes || writes(record, version, field));
  }
};

InstalledHook& producerHook() {
  static InstalledHook hook;
  return hook;
}
InstalledHook& valueTestHook() {
  static InstalledHook hook;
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
    if (letter && digit) return true;  // the rest of the name does not matter
  }
  return false;
}

// Where a token's value starts in its line; line.size() or more for a value outside the line (a
// token's copy without its control bytes).
size_t offsetInLine(std::string_view line, std::string_view value) {
  return reinterpret_cast<std::uintptr_t>(value.data()) - reinterpret_cast<std::uintptr_t>(line.data());
}

// The kind of every record of the file when its header alone decides it; -1 when the records of
// the 0701 family tell their own kind (fields 2 and 322).
int kindDecidedByHeader(int fileKind, std::string_view version) {
  if (!isDoranexFamily(fileKind)) return fileKind;
  if (fileKind == kDoranex0701 && startsWith(version, "S4_1.")) return kDoranex4;
  return -1;
}

}  // namespace

bool inBatchDataFileJob() { return !app::session().options.batchDataFile.empty(); }
bool inPlainFill() { return app::session().options.plainFill; }
long templateTestCount() { return app::session().options.templateTestCount; }

void setProducerHook(RecordHook hook, HookWrites writes) { producerHook() = {std::move(hook), std::move(writes)}; }
void setValueTestHook(RecordHook hook, HookWrites writes) { valueTestHook() = {std::move(hook), std::move(writes)}; }

int recordKindOf(int fileKind, std::string_view version, std::string_view field2, std::string_view field322,
                 const char** standardName) {
  if (standardName) *standardName = nullptr;
  if (int decided = kindDecidedByHeader(fileKind, version); decided >= 0) return decided;
  int kind = kindOfRecordHeader(field2);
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

int kaloVersionOf(std::string_view version, std::string_view field304) {
  if (startsWith(version, "3.")) return 3;
  if (startsWith(version, "4.") || field304.find(kKaloVersion4Marker) != std::string_view::npos) return 4;
  if (startsWith(version, "5.")) return 5;
  return 0;
}

int kaloVersionOf(std::string_view version, const FieldTable& fields) {
  return kaloVersionOf(version, fields.get(kKaloMarkerField));
}

long takeNextAutoId() {
  // Read and write under the settings lock: a batch job and the desktop may number appliances at
  // the same time, and each number is given once.
  platform::SettingsLock lock(platform::settingsLockFile());
  // The last number this process gave that could not be stored: without it every appliance of the
  // run would get the same number while the settings cannot be written.
  static long unstored = 0;
  std::string stored = app::MyReadProfileStr(app::kSection, "autoid", 20, false);
  long last = std::strtol(stored.c_str(), nullptr, 10);
  if (last < 1 || last > 1000000) last = 0;
  if (unstored > last) last = unstored;
  long next = last + 1;
  if (app::MyWriteProfile(app::kSection, "autoid", std::to_string(next))) {
    unstored = 0;
  } else {
    unstored = next;
    app::Log("autoid %ld not stored\r\n", next);
  }
  return next;
}

DataModel::ImageResult DataModel::setImage(std::unique_ptr<char[]> image, size_t size, int filterIndex) {
  clear();
  SplitImage split = splitImage(std::string_view(image.get(), size));
  if (!split.header) return ImageResult::InvalidHeader;
  image_ = Image(std::move(image), size);
  typeCode_ = split.header->type->code;
  version_ = split.header->version;
  fileKind_ = split.header->type->kind;
  if (fileKind_ == kKalo0100S && filterIndex == 2) fileKind_ = kKaloC;
  records_.reserve(split.records.size());
  for (const auto& r : split.records) records_.push_back({r.offset, r.length, 0});
  droppedRecords_ = split.droppedRecords;
  long copies = templateTestCount();
  if (copies > 0 && !records_.empty()) {
    RecordEntry first = records_.front();
    records_.assign(static_cast<size_t>(copies < static_cast<long>(kMaxRecords) ? copies : kMaxRecords), first);
  }
  selection_.assign(records_.size(), false);
  return records_.empty() ? ImageResult::NoRecords : ImageResult::Ok;
}

DataModel::Image::Image(const Image& other) : bytes(new char[other.size ? other.size : 1]), size(other.size) {
  if (size) std::memcpy(bytes.get(), other.bytes.get(), size);
}

DataModel::Image& DataModel::Image::operator=(const Image& other) {
  if (this != &other) *this = Image(other);
  return *this;
}

DataModel::ImageResult DataModel::setImage(std::string_view image, int filterIndex) {
  std::unique_ptr<char[]> copy(new char[image.size() ? image.size() : 1]);
  if (!image.empty()) std::memcpy(copy.get(), image.data(), image.size());
  return setImage(std::move(copy), image.size(), filterIndex);
}

void DataModel::clear() {
  image_ = Image();
  replacedLines_.clear();
  replacedGrowth_ = 0;
  records_.clear();
  droppedRecords_ = 0;
  records_.shrink_to_fit();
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
  if (!replacedLines_.empty())
    if (auto found = replacedLines_.find(r.offset); found != replacedLines_.end()) return found->second;
  return std::string_view(image_.bytes.get(), image_.size).substr(r.offset, r.length);
}

void DataModel::clearRecords() {
  // Lines written back wait for their place in the image by their records' offsets: they go in
  // first, so that the image (and a save of it) keeps them once the records are gone. Without the
  // memory for that they are dropped rather than left without records to place them by.
  try {
    placeReplacedLines();
  } catch (const std::bad_alloc&) {
    replacedLines_.clear();
    replacedGrowth_ = 0;
  }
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

bool DataModel::tokenize(size_t index, int limit) {
  fields_.clear();
  const bool batch = inBatchDataFileJob();
  int highest = 0;
  const std::string_view line = recordLine(index);
  forEachField(line, [&](int number, std::string_view value, bool ascii) {
    if (number < 1 || number > limit) return;
    // A value in the line may be read on to the line's end; one without its control bytes is a
    // copy of the tokeniser's.
    const size_t at = offsetInLine(line, value);
    fields_.setFromOem(number, value, ascii, at < line.size() ? line.size() - at : value.size());
    // The clear left every mark at 0; only a batch job's fields from 500 on are marked.
    if (batch && number >= 500) fields_.setMark(number, kMarkFromBatchFile);
    if (number > highest) highest = number;
  });
  return highest > kFieldLimit;
}

int DataModel::recordKind(size_t index) {
  if (index >= records_.size()) return -1;
  // A header that decides the kind of every record spares the look into the record.
  if (int decided = kindDecidedByHeader(fileKind_, version_); decided >= 0) return decided;
  // Only fields 2 and 322 decide; the field table is left alone.
  char field2[kSlotBytes], field322[kSlotBytes];
  size_t len2 = 0, len322 = 0;
  forEachField(recordLine(index), [&](int number, std::string_view value, bool) {
    if (number == kRecordHeaderField) len2 = oemValueToAnsi(value, field2, kMaxValueLength);
    if (number == kStandardNameField) len322 = oemValueToAnsi(value, field322, kMaxValueLength);
  });
  return recordKindOf(fileKind_, version_, std::string_view(field2, len2), std::string_view(field322, len322),
                      nullptr);
}

namespace {

constexpr int kLayouts[] = {0, 3, 4, 5};  // KALO C layouts; other kinds have 0 only

size_t layoutSlot(int kind, int kaloVersion) {
  size_t layout = 0;
  for (size_t i = 0; i < std::size(kLayouts); ++i)
    if (kLayouts[i] == kaloVersion) layout = i;
  return static_cast<size_t>(kind) * std::size(kLayouts) + layout;
}

}  // namespace

DataModel::FieldsToExtract DataModel::fieldsToExtract(const std::vector<int>& numbers) const {
  FieldsToExtract wanted;
  wanted.numbers = numbers;
  if (inPlainFill() || !(producerHook() || valueTestHook())) return wanted;
  wanted.hooksWrite.assign(static_cast<size_t>(kKindCount) * std::size(kLayouts), true);
  wanted.anyKindReadable = false;
  const int decided = kindDecidedByHeader(fileKind_, version_);
  for (int kind = 0; kind < kKindCount; ++kind)
    for (int kaloVersion : kLayouts) {
      if (kaloVersion != 0 && kind != kKaloC) break;
      const ParsedRecord record{0, kind, kaloVersion};
      // A producer that may write the identifier decides whether the record takes an automatic
      // number, which only a parse gives.
      const int id = identifierField(kind);
      bool written = id != 0 && producerHook().mayWrite(record, version_, id);
      for (int n : numbers)
        written = written || producerHook().mayWrite(record, version_, n) ||
                  valueTestHook().mayWrite(record, version_, n);
      wanted.hooksWrite[layoutSlot(kind, kaloVersion)] = written;
      // A file whose records tell their kind holds only kinds of the 0701 family.
      if (!written && (decided < 0 ? isDoranexFamily(kind) : kind == decided)) wanted.anyKindReadable = true;
    }
  return wanted;
}

bool DataModel::extractFields(size_t index, const FieldsToExtract& asked, std::vector<std::string>& texts) {
  if (index >= records_.size() || templateTestCount() > 0 || !asked.anyKindReadable) return false;
  const std::vector<int>& numbers = asked.numbers;
  // The fields asked for and those that decide the kind, the layout and the automatic number,
  // as the last token of each number left them (OEM bytes).
  struct Wanted {
    int number;
    std::string_view oem;
    bool seen;
  };
  constexpr size_t kMaxWanted = 32;
  Wanted wanted[kMaxWanted];
  size_t count = 0;
  auto want = [&](int n) {
    for (size_t i = 0; i < count; ++i)
      if (wanted[i].number == n) return true;
    if (count == kMaxWanted) return false;
    wanted[count++] = {n, {}, false};
    return true;
  };
  for (int n : {kRecordHeaderField, kStandardNameField, kKaloMarkerField, identifierField(kDoranex0701),
                identifierField(kDoranex0700)})
    want(n);
  for (int n : numbers)
    if (!want(n)) return false;
  // The tokens are split exactly as Parse record splits them; only the wanted ones are kept. A
  // value is a view into the line, or, for a token that held control bytes, into the tokeniser's
  // copy without them, which the next such token overwrites: that one is kept here.
  const std::string_view line = recordLine(index);
  char kept[kMaxWanted][kMaxTokenLength];
  forEachField(line, [&](int number, std::string_view value, bool) {
    if (number < 1 || number > kExtendedFieldLimit) return;
    for (size_t i = 0; i < count; ++i)
      if (wanted[i].number == number) {
        if (offsetInLine(line, value) >= line.size())
          value = std::string_view(kept[i], value.copy(kept[i], sizeof kept[i]));
        wanted[i].oem = value;
        wanted[i].seen = true;
      }
  });
  // A field's text as Parse record converts it, into the caller's slot-sized buffer.
  auto text = [&](int n, char* buffer) -> std::string_view {
    for (size_t i = 0; i < count; ++i)
      if (wanted[i].number == n && wanted[i].seen)
        return std::string_view(buffer, oemValueToAnsi(wanted[i].oem, buffer, kMaxValueLength));
    return {};
  };
  char a[kSlotBytes], b[kSlotBytes];
  const char* standard = nullptr;
  int kind = kindDecidedByHeader(fileKind_, version_);
  if (kind < 0)
    kind = recordKindOf(fileKind_, version_, text(kRecordHeaderField, a), text(kStandardNameField, b), &standard);
  const int kaloVersion = kind == kKaloC ? kaloVersionOf(version_, text(kKaloMarkerField, a)) : 0;
  const bool extended = inBatchDataFileJob() || kaloVersion == 4 || kaloVersion == 5;
  // Outside a plain fill a blank identifier takes an automatic number: only Parse record gives it.
  if (!inPlainFill()) {
    int id = identifierField(kind);
    if (id != 0 && isBlank(text(id, a))) return false;
  }
  if (!asked.hooksWrite.empty() && (!isValidKind(kind) || asked.hooksWrite[layoutSlot(kind, kaloVersion)]))
    return false;
  texts.resize(numbers.size());
  for (size_t k = 0; k < numbers.size(); ++k) {
    const int n = numbers[k];
    if (n < 1 || n > kMaxFieldNumber || (n > kFieldLimit && !extended)) texts[k].clear();
    else if (n == kStandardNameField && standard) texts[k] = standard;
    else texts[k] = text(n, a);
    // Outside a plain fill Parse record writes the version-4 marker into a record that lacks it.
    if (n == kKaloMarkerField && !inPlainFill() && kaloVersion == 4 &&
        texts[k].find(kKaloVersion4Marker) == std::string::npos)
      texts[k] = kKaloVersion4Marker;
  }
  return true;
}

int DataModel::parseRecord(size_t index) {
  if (index >= records_.size()) return -1;
  // Fields up to 550 are read first; outside a batch job only KALO C records of versions 4 and 5
  // keep the fields above 500.
  const bool aboveLimit = tokenize(index, kExtendedFieldLimit);
  ParsedRecord info;
  info.index = static_cast<long>(index);
  info.kind = refineRecordKind(fileKind_, version_, fields_);
  if (info.kind == kKaloC) info.kaloVersion = kaloVersionOf(version_, fields_);
  bool extended = inBatchDataFileJob() || info.kaloVersion == 4 || info.kaloVersion == 5;
  if (!extended && aboveLimit)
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
  return std::string(fieldText(recordNo, field).substr(0, maxLength));
}

std::string_view DataModel::fieldText(long recordNo, int field) {
  if (field < 0 || field > kMaxFieldNumber) return {};
  if (recordNo < 1 || static_cast<size_t>(recordNo) > records_.size()) return {};
  if (current_ != recordNo - 1) parseRecord(static_cast<size_t>(recordNo - 1));
  return fields_.get(field);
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
  const RecordEntry& r = records_[index];
  auto [at, added] = replacedLines_.try_emplace(r.offset);
  const size_t before = added ? r.length : at->second.size();
  replacedGrowth_ += static_cast<long long>(line.size()) - static_cast<long long>(before);
  at->second = line;
}

std::string_view DataModel::image() {
  placeReplacedLines();
  return {image_.bytes.get(), image_.size};
}

void DataModel::placeReplacedLines() {
  if (replacedLines_.empty()) return;
  // The lengths of the lines as they stand in the image, by offset (records may share a line).
  std::map<std::uint32_t, std::uint32_t> oldLength;
  for (const auto& r : records_)
    if (replacedLines_.count(r.offset)) oldLength.emplace(r.offset, r.length);
  const size_t newSize = imageSize();
  std::unique_ptr<char[]> rebuilt(new char[newSize ? newSize : 1]);
  // Each replaced line with the bytes before it; the shift of the offsets behind each one.
  std::vector<std::pair<std::uint32_t, long long>> shiftFrom;
  size_t from = 0, to = 0;
  long long shift = 0;
  for (const auto& [offset, line] : replacedLines_) {
    const size_t length = oldLength.at(offset);
    std::memcpy(rebuilt.get() + to, image_.bytes.get() + from, offset - from);
    to += offset - from;
    std::memcpy(rebuilt.get() + to, line.data(), line.size());
    to += line.size();
    from = offset + length;
    shift += static_cast<long long>(line.size()) - static_cast<long long>(length);
    shiftFrom.emplace_back(offset, shift);
  }
  std::memcpy(rebuilt.get() + to, image_.bytes.get() + from, image_.size - from);
  for (auto& r : records_) {
    if (auto line = replacedLines_.find(r.offset); line != replacedLines_.end())
      r.length = static_cast<std::uint32_t>(line->second.size());
    // The shift of the last replaced line at or before this one (its own line does not move it).
    auto after = std::upper_bound(shiftFrom.begin(), shiftFrom.end(), r.offset,
                                  [](std::uint32_t o, const auto& s) { return o < s.first; });
    long long own = 0;
    if (after != shiftFrom.begin()) {
      auto last = std::prev(after);
      own = last->first == r.offset ? (last == shiftFrom.begin() ? 0 : std::prev(last)->second) : last->second;
    }
    r.offset = static_cast<std::uint32_t>(static_cast<long long>(r.offset) + own);
  }
  image_ = Image(std::move(rebuilt), newSize);
  replacedLines_.clear();
  replacedGrowth_ = 0;
}

DataModel& model() { return app::program().part<DataModel>(); }

}  // namespace data
