/*
 * Reads the condition list of a "##E(" run and decides, value by value, whether an open block
 * stays. readList rebuilds conditions_ only when the run differs. test then gets each field filled
 * while the block is open and moves the state from Undecided to Kept or Removed.
 */
#include "report/condition_block.h"

#include "app/dumplog.h"

namespace report {
namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ConditionBlock::readList(std::string_view run) {
  // A list's block is read once a record: the list of the pass before is kept when the run is the
  // same (unless the dump log wants its lines).
  if (listRead_ && run == listRun_ && !app::dumpLog().mayWrite()) return true;
  listRead_ = false;
  conditions_.clear();
  app::Log("### Eblk RtfGroup.txt=<%.*s>\r\n", static_cast<int>(run.size()), run.data());
  // A run of four bytes or fewer, or one without "(" after "##E", leaves the list empty; the first
  // non-empty value then keeps the block.
  if (run.size() <= 4 || run[3] != '(') return true;
  size_t i = 4;
  while (i < run.size() && conditions_.size() < kMaxConditions) {
    Condition c;
    bool negative = false;
    if (run[i] == '-' || run[i] == '+') negative = run[i++] == '-';
    if (i >= run.size() || !isDigit(run[i])) break;
    long n = 0;
    // At most nine digits are read, so n fits an int; a tenth digit ends the whole list after this
    // condition.
    for (int digits = 0; i < run.size() && isDigit(run[i]) && digits < 9; ++digits) n = n * 10 + (run[i++] - '0');
    c.field = static_cast<int>(negative ? -n : n);
    int index = static_cast<int>(conditions_.size());
    app::Log("### EblkFld[EblkFldNum=%d]=%d\r\n", index, c.field);
    if (i < run.size() && run[i] == '"') {
      size_t close = run.find('"', i + 1);
      // A failed list leaves listRead_ false, so the next call reads the run again instead of
      // reusing it.
      if (close == std::string_view::npos || close - i - 1 > kMaxText) return false;
      c.hasText = true;
      c.text = std::string(run.substr(i + 1, close - i - 1));
      app::Log("### EblkTXT[EblkInx=%d]=<%s>\r\n", index, c.text.c_str());
      i = close + 1;
    }
    if (i < run.size() && run[i] == '!') {
      c.isAnd = true;
      app::Log("### AND EblkInx=%d\r\n", index);
      ++i;
    }
    conditions_.push_back(c);
    if (i < run.size() && run[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  listRun_.assign(run);
  listRead_ = true;
  return true;
}

void ConditionBlock::test(int field, std::string_view value) {
  if (state_ == State::Closed) return;
  // With no conditions, the first non-empty value keeps the block.
  if (conditions_.empty()) {
    if (state_ == State::Undecided && !value.empty()) state_ = State::Kept;
    return;
  }
  for (size_t k = 0; k < conditions_.size(); ++k) {
    const Condition& c = conditions_[k];
    int number = c.field < 0 ? -c.field : c.field;
    if (number != field) continue;
    bool positive = c.field >= 0;
    bool holds;
    if (c.hasText) {
      app::Log("### %s EblkTXT[EblkInx=%d]=<%s> sVal[iFld=%d]=<%.*s>\r\n", positive ? "POS" : "NEG", static_cast<int>(k),
               c.text.c_str(), field, static_cast<int>(value.size()), value.data());
      holds = positive ? value == c.text : value != c.text;
    } else {
      holds = positive ? !value.empty() : value.empty();
    }
    // A failing AND removes the block even after an earlier value kept it, and nothing here brings
    // it back. A holding OR only moves an undecided block to kept. Example: with "5,7!" a value in
    // field 5 keeps the block, and an empty field 7 then removes it.
    if (c.isAnd) {
      if (!holds) state_ = State::Removed;  // for good, also after it was kept
    } else if (holds && state_ == State::Undecided) {
      state_ = State::Kept;
    }
  }
}

}  // namespace report
