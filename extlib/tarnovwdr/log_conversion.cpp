// Converting the log of a port read (reader_log.h) into a data file: the header line the tester
// sent decides the data type code and so the extension (.ps for the DORANEX/MIRALEX family, .pp or
// .pt for the QSM, .pm for the NANOVEX); every record keeps the tester's tokens as they came.
#include <string_view>

#include "converters.h"
#include "data/data_kind.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "data/file_layout.h"
#include "driver_log.h"
#include "error_codes.h"
#include "memory_read.h"
#include "platform/files.h"
#include "reader_log.h"

namespace drv {
namespace {

// The tokens of a record as sent; false when one is no "number,value" of a field 1..550 or there
// is none.
bool recordFields(std::string_view payload, std::vector<std::pair<int, std::string>>& fields) {
  fields.clear();
  size_t pos = 0;
  while (pos < payload.size()) {
    size_t nul = payload.find('\0', pos);
    if (nul == std::string_view::npos) return false;  // every token ends with its NUL
    std::string_view token = payload.substr(pos, nul - pos);
    pos = nul + 1;
    auto parsed = data::parseToken(token);
    if (!parsed || parsed->number < 1 || parsed->number > data::kExtendedFieldLimit) return false;
    fields.emplace_back(parsed->number, std::string(parsed->value));
  }
  return !fields.empty();
}

std::string_view fieldText(const std::vector<std::pair<int, std::string>>& fields, int number) {
  std::string_view text;
  for (const auto& f : fields)
    if (f.first == number) text = f.second;  // a later token wins, as on loading
  return text;
}

}  // namespace

int convertLogOf(const TesterFamily* only, const std::string& source, const std::string& target, int* errorDetail,
                 int* fileType, ProgressCallback progress) {
  auto text = platform::readFile(source, data::kMaxFileSize + 1);
  if (!text) return kErrLogNotReadable;
  if (text->size() > data::kMaxFileSize) return kErrTooLarge;
  ReaderLog record;
  int line = 0;
  if (int e = parseReaderLog(*text, record, &line)) {
    log("log <%s> garbled at line %d\r\n", source.c_str(), line);
    if (errorDetail) *errorDetail = line;
    return e;
  }
  const TesterFamily* family = familyNamed(record.device);
  if (!family) {
    if (errorDetail) *errorDetail = 2;
    return kErrLogGarbled;
  }
  auto header = data::parseHeader(record.typeLine);
  if ((only && family != only) || !header || !family->holds(record.typeLine) ||
      family->sendsDataFile(record.typeLine))
    return kErrUnexpectedKind;
  if (record.records.size() > data::kMaxRecords) return kErrTooLarge;

  data::DataFileWriter writer(header->type->code, header->version, data::ValueText::Oem);
  std::vector<std::pair<int, std::string>> fields;
  const int total = static_cast<int>(record.records.size());
  for (int i = 0; i < total; ++i) {
    if (!recordFields(record.records[static_cast<size_t>(i)], fields)) {
      log("record %d of the log is garbled\r\n", i + 1);
      if (errorDetail) *errorDetail = i + 1;
      return kErrLogGarbled;
    }
    if (header->type->kind == data::kDoranex0701) {
      // The 0701 family: field 2's 13th character names the standard, field 322 may name it.
      const char* standard = nullptr;
      int kind = data::recordKindOf(data::kDoranex0701, header->version, fieldText(fields, data::kRecordHeaderField),
                                    fieldText(fields, data::kStandardNameField), &standard);
      log("record %d: %s\r\n", i + 1, data::kindName(kind).c_str());
    }
    writer.record();
    for (const auto& f : fields) writer.field(f.first, f.second);
    if (progress && progress(i + 1, total)) return kErrCancelled;
  }
  if (!writer.writeTo(target)) return kErrFileNotWritten;
  if (fileType) *fileType = header->type->filterIndex;
  log("%d record(s) -> <%s> (%s)\r\n", total, target.c_str(), header->type->code);
  return kOk;
}

int convertReaderLog(const std::string& source, const std::string& target, int* errorDetail, int* fileType,
                     ProgressCallback progress) {
  return convertLogOf(nullptr, source, target, errorDetail, fileType, progress);
}

}  // namespace drv
