// The record source over the program's data model: the records of the loaded data file, parsed
// into its field table, with its number and sort key rules, its record sort and its record edit
// files.
#pragma once
#include "data/data_model.h"
#include "data/record_edit_store.h"
#include "report/record_source.h"

namespace report {

class DataRecordSource : public RecordSource {
 public:
  explicit DataRecordSource(data::DataModel& model = data::model()) : model_(model) {}

  int recordCount() const override { return static_cast<int>(model_.recordCount()); }
  int fileDataKind() const override { return model_.fileKind(); }
  int parseRecord(int index) override;
  int currentRecord() const override { return static_cast<int>(model_.currentRecord()); }
  void forgetCurrentRecord() override { model_.forgetCurrentRecord(); }
  std::string getField(int record, int field, size_t maxLength) override;
  std::string_view fieldText(int record, int field) override;

  std::string field(int n) const override;
  void setField(int n, const std::string& text) override;
  unsigned fieldMark(int n) const override { return model_.fields().mark(n); }
  void setFieldMark(int n, unsigned mark) override;
  void clearFieldMarks() override { model_.fields().clearMarks(); }

  NumberReading readNumber(const std::string& text) const override;
  double sortKey(const std::string& text) const override;
  void sortRecords(const std::vector<SortKeySpec>& keys) override;

  // The record edit state of the fill: in memory and in the job's private scratch folder.
  bool restoreEditedRecord(int index) override;
  void keepEditedRecord(int index) override;
  void forgetEditedRecords() override;

 private:
  data::DataModel& model_;
  data::RecordEditStore edits_;
};

}  // namespace report
