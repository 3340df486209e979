// The record edit file "~%07d.tmp": the value test keeps the edited fields of record i (0-based)
// in the current directory while a report is made, so that a record it has seen is not parsed
// again. Line 1 is the file's own name; then for every slot 0..550 a line "number,mark" and a line
// with the value.
#pragma once
#include <string>

#include "data/field_table.h"

namespace data {

// "~0000012.tmp" for record 12.
std::string recordEditFileName(long index);

// Writes the field table as the edit file of record index into dir ("" for the current
// directory). False on failure.
bool writeRecordEditFile(const std::string& dir, long index, const FieldTable& fields);

// Restores the edit file of record index into the table: only when its first line is its name and
// all 551 slots read in order (each value at most 250 characters); the marks (bit 1 of the value
// test, bit 0 of a batch file) come along. Anything else leaves the table untouched and gives false.
bool readRecordEditFile(const std::string& dir, long index, FieldTable& fields);
// The same on the bytes of such a file.
bool parseRecordEditFile(const std::string& bytes, long index, FieldTable& fields);

}  // namespace data
