// Sorting the record table by field values, as the form engine does before it fills a report, and
// the sort key of a field text.
#pragma once
#include <string_view>
#include <vector>

namespace data {

class DataModel;

// The sort key of a text: leading bytes up to 0x20 skipped; the first non-digit before the first
// digit is remembered (0 when the text starts with a digit) and all such bytes skipped; the rest
// counts as a date (its day count) or a number (colon and comma read as a point, no value as 0).
// Key = remembered byte * 1000000 + that value. "A12" gives 65000012.
double sortKey(std::string_view text);

struct SortField {
  int field = 0;
  int direction = 1;  // +1 ascending, -1 descending
};

// Sort records: parses every record (at most 100000), takes the sort key of each field, and puts
// the record table in order, the first differing key deciding. Records with equal keys keep their
// order. Automatic numbers and selection travel with their records; the parsed record is forgotten.
void SortRecords(DataModel& model, const std::vector<SortField>& keys);

}  // namespace data
