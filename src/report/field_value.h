// The value of a field code: a field of the current record, or of the nearest record that has one
// ("-"), or the smallest, largest or most significant value over all records ("N", "M", "X").
#pragma once
#include <string>
#include <string_view>

#include "report/record_source.h"

namespace report {

inline constexpr const char* kUnreadableCode = "####";

// A field code's text after "#@(" with the prefixes "P", "R", "S" and "!" removed:
// [form] field "," width ")" (a final "+)" is allowed).
struct FieldCode {
  char form = 0;  // 0 plain, '-', 'N', 'M' or 'X'
  int field = 0;  // 1..550
  int width = 0;  // 1..256
};
bool ParseFieldCode(std::string_view text, FieldCode* code);

struct FieldResult {
  std::string value;
  int field = 0;        // the field number read from the code, 0 when none
  bool marked = false;  // the value carries the value test's mark
};

// The value for a whole code text ("#@(12,20)", "#@(-27,20)", "#@(P12,30)"...), for the record
// (1-based) that the record counter designates. align: the protocol fill's column alignment.
FieldResult FieldValue(RecordSource& source, std::string_view codeText, int record, bool align);
// The same from a code already read, as a view: of the field table for the plain form without
// alignment (a list reads this for every value it fills; it holds until the next record is
// parsed), else of result.value, whose storage is reused. result.field and result.marked are set.
std::string_view FieldValueOf(RecordSource& source, const FieldCode& code, int record, bool align, FieldResult& result);
// Reads a whole code text: "#@(" and the prefixes "P", "R", "S" and "!" are skipped.
bool ReadFieldCodeText(std::string_view codeText, FieldCode* code);

// The "-" selection: the first non-empty value of field, looking at record start (1-based) and the
// records before it, then at the records after it. The current record stays current.
std::string NearestValue(RecordSource& source, int start, int field, size_t width);

// The "R" selection: the first record (1-based) whose field, cut to width and trimmed, equals text;
// it stays in the field table. 0 when none does (an empty text finds none).
int FindRecordByField(RecordSource& source, int field, size_t width, const std::string& text);

std::string TrimSpaces(std::string_view text);

}  // namespace report
