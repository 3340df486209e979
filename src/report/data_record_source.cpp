#include "report/data_record_source.h"

#include <dirent.h>

#include "data/record_edit_file.h"
#include "data/record_sort.h"
#include "data/values.h"
#include "platform/files.h"

namespace report {
namespace {

constexpr size_t kMaxEditFiles = 100000;

// "~" and seven characters and ".tmp", as the record edit files are named.
bool isEditFileName(const std::string& name) {
  return name.size() == 12 && name[0] == '~' && name.compare(8, 4, ".tmp") == 0;
}

}  // namespace

int DataRecordSource::parseRecord(int index) {
  if (index < 0) return -1;
  return model_.parseRecord(static_cast<size_t>(index));
}

std::string DataRecordSource::getField(int record, int field, size_t maxLength) {
  return model_.getField(record, field, maxLength);
}

std::string DataRecordSource::field(int n) const { return std::string(model_.fields().get(n)); }

void DataRecordSource::setField(int n, const std::string& text) { model_.fields().set(n, text); }

void DataRecordSource::setFieldMark(int n, unsigned mark) {
  model_.fields().setMark(n, static_cast<std::uint8_t>(mark));
}

NumberReading DataRecordSource::readNumber(const std::string& text) const {
  data::NumericValue v = data::readNumberOf(text);
  return NumberReading{v.value, v.step, v.decimals};
}

double DataRecordSource::sortKey(const std::string& text) const { return data::sortKey(text); }

void DataRecordSource::sortRecords(const std::vector<SortKeySpec>& keys) {
  std::vector<data::SortField> fields;
  for (const auto& k : keys) fields.push_back({k.field, k.direction});
  data::SortRecords(model_, fields);
}

bool DataRecordSource::restoreEditFile(int index) {
  if (index < 0 || !data::readRecordEditFile("", index, model_.fields())) return false;
  model_.setCurrentRecord(index);
  return true;
}

void DataRecordSource::writeEditFile(int index) {
  if (index >= 0) data::writeRecordEditFile("", index, model_.fields());
}

void DataRecordSource::deleteEditFiles() {
  DIR* dir = opendir(".");
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (isEditFileName(name)) names.push_back(name);
    if (names.size() >= kMaxEditFiles) break;
  }
  closedir(dir);
  for (const auto& name : names) platform::removeFile(name);
}

}  // namespace report
