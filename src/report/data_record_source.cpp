/*
 * Puts the report's RecordSource calls onto the data model and its field table. It turns the data
 * layer's number readings and sort fields into the report's types. Edited records are held in a
 * RecordEditStore so that an edited record can become current again from its edit state.
 */
#include "report/data_record_source.h"

#include "data/record_sort.h"
#include "data/values.h"

namespace report {

int DataRecordSource::parseRecord(int index) {
  // A negative index returns -1 and never reaches the model.
  if (index < 0) return -1;
  return model_.parseRecord(static_cast<size_t>(index));
}

std::string DataRecordSource::getField(int record, int field, size_t maxLength) {
  return model_.getField(record, field, maxLength);
}

std::string_view DataRecordSource::fieldText(int record, int field) { return model_.fieldText(record, field); }

std::string DataRecordSource::field(int n) const { return std::string(model_.fields().get(n)); }

void DataRecordSource::setField(int n, const std::string& text) { model_.fields().set(n, text); }

void DataRecordSource::setFieldMark(int n, unsigned mark) {
  // Marks are stored as a byte, so only the low eight bits survive.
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

bool DataRecordSource::restoreEditedRecord(int index) {
  // The record is made current only when the edit store held it; on false, KeepCurrentRecord
  // reparses it from the data file instead.
  if (index < 0 || !edits_.restore(index, model_.fields())) return false;
  model_.setCurrentRecord(index);
  return true;
}

void DataRecordSource::keepEditedRecord(int index) {
  if (index >= 0) edits_.save(index, model_.fields());
}

void DataRecordSource::forgetEditedRecords() { edits_.clear(); }

}  // namespace report
