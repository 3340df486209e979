// The record edit state of a fill: the field table of every record the value test has seen, kept
// so that the record is not parsed (and tested) again at its next field code. The record being
// filled stays in memory; the others go, packed, into one scratch file of the job's private
// folder with an index, so memory does not grow with the record count. Restoring a record is a
// lookup and a copy of its non-empty slots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/field_table.h"

namespace platform {
class ScratchFolder;
}

namespace data {

class RecordEditStore {
 public:
  RecordEditStore();
  ~RecordEditStore();
  RecordEditStore(const RecordEditStore&) = delete;
  RecordEditStore& operator=(const RecordEditStore&) = delete;

  // Keeps the table as the edited state of record index (0-based). CR and LF in a value become
  // spaces, and only the marks of the value test and of a batch file are kept.
  void save(long index, const FieldTable& fields);
  // Puts the kept state of record index into the table; false (table untouched) when there is none.
  bool restore(long index, FieldTable& fields);
  // Forgets every record and removes the scratch file and its folder.
  void clear();

  // The packed form of a table (slot, mark, length, bytes for every slot with text or a mark), and
  // back; unpack gives false for bytes that are not such a form, leaving the table untouched.
  static std::string pack(const FieldTable& fields);
  static bool unpack(std::string_view packed, FieldTable& fields);

 private:
  struct Spilled {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;  // 0: not in the file
  };
  void spillCurrent();

  long currentIndex_ = -1;  // the record kept in memory
  std::string current_;
  std::vector<Spilled> spilled_;
  std::unordered_map<long, std::string> inMemory_;  // when the scratch file cannot be written
  std::unique_ptr<platform::ScratchFolder> folder_;
  int fd_ = -1;
  bool fileFailed_ = false;
  std::uint64_t fileEnd_ = 0;
};

}  // namespace data
