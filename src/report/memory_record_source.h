// A record source held in memory: records as field maps of one data kind. Tests and the fuzz
// harness of the whole engine use it; it reads numbers, dates and sort keys by the same rules as
// the data model.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "report/record_source.h"

namespace report {

class MemoryRecordSource : public RecordSource {
 public:
  using Record = std::map<int, std::string>;

  explicit MemoryRecordSource(int dataKind = 5, std::vector<Record> records = {})
      : kind_(dataKind), records_(std::move(records)) {}

  void addRecord(Record r) { records_.push_back(std::move(r)); }
  std::vector<Record>& records() { return records_; }
  int parseCount() const { return parses_; }

  int recordCount() const override { return static_cast<int>(records_.size()); }
  int fileDataKind() const override { return kind_; }
  int parseRecord(int index) override;
  int currentRecord() const override { return current_; }
  void forgetCurrentRecord() override { current_ = -1; }
  std::string getField(int record, int field, size_t maxLength) override;
  std::string_view fieldText(int record, int field) override;

  std::string field(int n) const override;
  void setField(int n, const std::string& text) override;
  unsigned fieldMark(int n) const override;
  void setFieldMark(int n, unsigned mark) override;
  void clearFieldMarks() override { marks_.fill(0); }

  NumberReading readNumber(const std::string& text) const override;
  double sortKey(const std::string& text) const override;
  void sortRecords(const std::vector<SortKeySpec>& keys) override;

  bool restoreEditedRecord(int index) override;
  void keepEditedRecord(int index) override;
  void forgetEditedRecords() override { edited_.clear(); }

  // Rules of the data model, for the source and for tests.
  static NumberReading readNumberText(const std::string& text);
  static bool readDateDays(const std::string& text, double* days);
  static double sortKeyText(const std::string& text);

 private:
  struct Table {
    std::array<std::string, kFieldSlots> text;
    std::array<unsigned, kFieldSlots> marks{};
  };

  int kind_;
  std::vector<Record> records_;
  std::array<std::string, kFieldSlots> table_;
  std::array<unsigned, kFieldSlots> marks_{};
  int current_ = -1;
  int parses_ = 0;
  std::map<int, Table> edited_;
};

}  // namespace report
