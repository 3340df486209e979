// Putting changed values back: into the file image (write back), into a file of the user's choice
// (save changed data), and into a table export file for a DDE partner.
#pragma once
#include <string>
#include <vector>

namespace data {

// One value of the value test that goes back into the record: the text of the source field is
// copied to the target field, which is then written into the record's line.
struct WriteBackEntry {
  int sourceField = 0;  // 0: the target keeps its own text
  int targetField = 0;  // 0: the entry writes nothing
};
inline constexpr size_t kMaxWriteBackEntries = 30;

// Write back record: puts the targets of the current record into the file image. A token of a
// target field whose value differs is replaced, a target the record lacks is appended, and the
// changed flag is set when anything changed. Does nothing in the template test or without a
// current record. 1 on success, 0 on failure (the user has been told).
int WriteBackRecord(const std::vector<WriteBackEntry>& entries);

// Save changed data: offers to save the whole file image under a name of the user's choice. When
// that file cannot be written, the data is kept in a new "vtstemp.~ps" in the current directory
// (a fresh variant of the name when one is there). 1 when saved, 0 when the user declined or the
// data stayed in the kept copy.
int SaveChangedData();

// Append to table file: writes the selected records as rows of a table export file, after asking
// how to combine with what the file holds. The number of rows now in the file, or -1.
long AppendToTableFile(const std::string& path);

// The name of the copy that keeps data which could not be saved.
inline constexpr const char* kSaveTempName = "vtstemp.~ps";

}  // namespace data
