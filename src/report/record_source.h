// What the form engine needs of the measurement data: the records the user kept, parsed one at a
// time into the field table (slots 0..550 with a mark byte each), numbers and sort keys read the
// way the data model reads them, the record sort, and the record edit state of the value test.
// The data model offers this through an adapter; tests use the in-memory source.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Progress;
}

namespace report {

inline constexpr int kMaxField = 550;
inline constexpr int kFieldSlots = kMaxField + 1;
inline constexpr double kNoValue = 1e99;  // the no-value marker of numeric readings

// Field mark bits.
inline constexpr unsigned kMarkFromBatchFile = 1u << 0;  // form assignments do not overwrite it
inline constexpr unsigned kMarkValueTest = 1u << 1;      // the value test marked the value

// A field text read as a number: the value (kNoValue when there is none), the exponent step of its
// unit prefix (-1 "m", 1 "k", 2 "M", 3 "G", 0 none) and its number of decimals.
struct NumberReading {
  double value = kNoValue;
  int exponentStep = 0;
  int decimals = 0;
};

struct SortKeySpec {
  int field = 0;
  int direction = 1;  // +1 ascending, -1 descending
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // Records in the record table (the ones the user kept), and the data kind of the loaded file.
  virtual int recordCount() const = 0;
  virtual int fileDataKind() const = 0;

  // Brings record index (0-based) into the field table; returns the record's data kind.
  virtual int parseRecord(int index) = 0;
  // The record in the field table (0-based), -1 when none.
  virtual int currentRecord() const = 0;
  // The next read parses again.
  virtual void forgetCurrentRecord() = 0;
  // Field text of record (1-based), cut to maxLength; parses the record first unless it is the
  // current one. Fields outside 0..550 read as empty.
  virtual std::string getField(int record, int field, size_t maxLength) = 0;
  // The same field text as a view into the field table, which holds until the next parse or
  // change of the table: a list reads every value of every record this way, without a copy.
  virtual std::string_view fieldText(int record, int field) = 0;

  // The field table of the current record.
  virtual std::string field(int n) const = 0;
  virtual void setField(int n, const std::string& text) = 0;
  virtual unsigned fieldMark(int n) const = 0;
  virtual void setFieldMark(int n, unsigned mark) = 0;
  virtual void clearFieldMarks() = 0;

  // Numeric reading and sort key of a text (leading "<" or ">" ignored, comma as point, unit
  // prefixes; dates count as days), and the stable sort of the record table by key fields.
  virtual NumberReading readNumber(const std::string& text) const = 0;
  virtual double sortKey(const std::string& text) const = 0;
  virtual void sortRecords(const std::vector<SortKeySpec>& keys) = 0;

  // The record edit state of the value test: restore record index into the field table (false
  // when none is kept), keep the field table as record index's state, forget them all.
  virtual bool restoreEditedRecord(int index) = 0;
  virtual void keepEditedRecord(int index) = 0;
  virtual void forgetEditedRecords() = 0;
};

// The value test of one record before its first value is filled; false when the user cancelled.
class ValueTestHook {
 public:
  virtual ~ValueTestHook() = default;
  // A fill (or export) begins: its run state starts afresh; progress is its progress dialog.
  virtual void beginRun(ui::Progress* progress) {}
  virtual bool testRecord(RecordSource& source, int index) = 0;
};

}  // namespace report
