/*
 * Turns a field code into the text to insert. ReadFieldCodeText strips the prefixes,
 * ParseFieldCode checks form, field and width, and FieldValueOf chooses among the plain value, the
 * nearest non-empty value and an extreme over all records. The lookups that walk other records
 * parse them into the shared field table, so each holds a KeepCurrentRecord whose destructor makes
 * the earlier record and its field marks current again.
 */
#include "report/field_value.h"

#include <algorithm>
#include <array>

#include "report/rtf_escape.h"

namespace report {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading spaces are skipped. Digits stop adding once the value reaches 100000, so long runs
// cannot overflow and still fail the later range checks.
bool readNumber(std::string_view text, size_t* i, int* value) {
  while (*i < text.size() && text[*i] == ' ') ++*i;
  if (*i >= text.size() || !isDigit(text[*i])) return false;
  long n = 0;
  while (*i < text.size() && isDigit(text[*i])) {
    if (n < 100000) n = n * 10 + (text[*i] - '0');
    ++*i;
  }
  *value = static_cast<int>(n);
  return true;
}

// Keeps the current record (and its field marks) current across a look at other records.
class KeepCurrentRecord {
 public:
  explicit KeepCurrentRecord(RecordSource& source) : source_(source), index_(source.currentRecord()) {
    // The marks are copied now because the destructor writes them back after reparsing.
    for (int n = 0; n < kFieldSlots; ++n) marks_[static_cast<size_t>(n)] = source.fieldMark(n);
  }
  ~KeepCurrentRecord() {
    // When the same record is still current, neither the record nor the marks are touched.
    if (source_.currentRecord() == index_) return;
    // A negative index means no record was current before, so the table is left without one.
    if (index_ < 0) {
      source_.forgetCurrentRecord();
      return;
    }
    // A record the value test edited comes back from its edit state, not from the data file.
    if (!source_.restoreEditedRecord(index_)) source_.parseRecord(index_);
    for (int n = 0; n < kFieldSlots; ++n) source_.setFieldMark(n, marks_[static_cast<size_t>(n)]);
  }

 private:
  RecordSource& source_;
  int index_;
  std::array<unsigned, kFieldSlots> marks_{};
};

// The field cut to the code's width and trimmed, as a view into the field table: a list reads this
// for every value of every record.
std::string_view valueOf(RecordSource& source, int record, const FieldCode& code) {
  std::string_view value = source.fieldText(record, code.field).substr(0, static_cast<size_t>(code.width));
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return value;
}

std::string extremeValue(RecordSource& source, const FieldCode& code) {
  KeepCurrentRecord keep(source);
  // Only in data files of kind 0 or 1, and only for field 115, does "X" prefer records whose field
  // 150 starts with "!".
  bool flaggable = (source.fileDataKind() == 0 || source.fileDataKind() == 1) && code.field == 115;
  bool haveBest = false;
  NumberReading best;
  bool bestFlagged = false;
  int bestRecord = 0;
  for (int r = 1; r <= source.recordCount(); ++r) {
    // Records whose field gives no number take no part.
    NumberReading n = source.readNumber(source.getField(r, code.field, 250));
    if (n.value == kNoValue) continue;
    bool replace = false;
    if (code.form == 'N') {
      replace = !haveBest || n.value < best.value;
    } else if (code.form == 'M') {
      replace = !haveBest || n.value > best.value;
    } else {  // 'X': flagged first, then the finer unit, then more decimals, then the larger number
      bool flagged = flaggable && source.getField(r, 150, 250).starts_with("!");
      if (!haveBest || (flagged && !bestFlagged)) replace = true;
      else if (flagged == bestFlagged) {
        // Between two records with equal flags, the smaller exponentStep wins. With equal steps, 2
        // decimals beat 1, and only equal decimals fall back to the larger value.
        if (n.exponentStep != best.exponentStep) replace = n.exponentStep < best.exponentStep;
        else if (n.decimals != best.decimals) replace = n.decimals > best.decimals;
        else replace = n.value > best.value;
      }
      if (replace) bestFlagged = flagged;
    }
    if (replace) {
      haveBest = true;
      best = n;
      bestRecord = r;
    }
  }
  // Copied before the current record comes back into the field table.
  return bestRecord ? std::string(valueOf(source, bestRecord, code)) : std::string();
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

bool ParseFieldCode(std::string_view text, FieldCode* code) {
  *code = FieldCode{};
  size_t i = 0;
  // The form letter is optional. "N12,20)" gives form 'N', field 12 and width 20, while "12,20)"
  // gives form 0.
  if (i < text.size() && (text[i] == '-' || text[i] == 'N' || text[i] == 'M' || text[i] == 'X')) code->form = text[i++];
  if (!readNumber(text, &i, &code->field)) return false;
  if (i >= text.size() || text[i++] != ',') return false;
  if (!readNumber(text, &i, &code->width)) return false;
  std::string_view rest = text.substr(i);
  // Nothing but ")" or "+)" may follow the width, so "12,20)x" fails.
  if (rest != ")" && rest != "+)") return false;
  return code->field >= 1 && code->field <= kMaxField && code->width >= 1 && code->width <= 256;
}

FieldResult FieldValue(RecordSource& source, std::string_view codeText, int record, bool align) {
  FieldResult result;
  FieldCode code;
  if (!ReadFieldCodeText(codeText, &code)) {
    result.value = kUnreadableCode;
  } else if (const std::string_view value = FieldValueOf(source, code, record, align, result);
             value.data() != result.value.data()) {
    // For the plain form without alignment, the view points into the field table and is copied
    // here. Otherwise it already is result.value, and the data pointers match.
    result.value.assign(value);
  }
  return result;
}

bool ReadFieldCodeText(std::string_view codeText, FieldCode* code) {
  std::string_view text = codeText;
  if (text.starts_with("#@(")) text.remove_prefix(3);
  // Any mix or repeat of these prefixes is skipped, so "#@(PR!12,30)" leaves "12,30)".
  while (!text.empty() && (text[0] == 'P' || text[0] == 'R' || text[0] == 'S' || text[0] == '!'))
    text.remove_prefix(1);
  return ParseFieldCode(text, code);
}

std::string_view FieldValueOf(RecordSource& source, const FieldCode& code, int record, bool align,
                              FieldResult& result) {
  result.field = code.field;
  result.marked = false;
  switch (code.form) {
    case '-': result.value = NearestValue(source, record, code.field, static_cast<size_t>(code.width)); break;
    case 'N':
    case 'M':
    case 'X': result.value = extremeValue(source, code); break;
    default: {
      const std::string_view value = valueOf(source, record, code);
      // Only the plain form reports the value test's mark; the other forms leave marked false.
      result.marked = (source.fieldMark(code.field) & kMarkValueTest) != 0;
      if (!align) return value;
      result.value = AlignValue(code.field, value);
      break;
    }
  }
  return result.value;
}

std::string NearestValue(RecordSource& source, int start, int field, size_t width) {
  KeepCurrentRecord keep(source);
  int count = source.recordCount();
  // The search runs back from start, capped at the record count, and then forward from start + 1.
  // For start 5 of 8 records the order is 5, 4, 3, 2, 1, 6, 7, 8; a start of 0 or less searches
  // forward from 1.
  for (int r = std::min(start, count); r >= 1; --r) {
    std::string v = TrimSpaces(source.getField(r, field, width));
    if (!v.empty()) return v;
  }
  for (int r = std::max(start + 1, 1); r <= count; ++r) {
    std::string v = TrimSpaces(source.getField(r, field, width));
    if (!v.empty()) return v;
  }
  return {};
}

int FindRecordByField(RecordSource& source, int field, size_t width, const std::string& text) {
  if (text.empty()) return 0;
  // Each getField parses the record it reads, and no KeepCurrentRecord is held, so the loop leaves
  // the last record it read in the table.
  for (int r = 1; r <= source.recordCount(); ++r)
    if (TrimSpaces(source.getField(r, field, width)) == text) return r;
  return 0;
}

}  // namespace report
