// Condition blocks "##E(...)" ... "##F": a part of the report that stays only when the values
// filled inside it meet its conditions. A condition names a field (negative: the field must be
// empty or differ), optionally a text in double quotes, optionally "!" (an AND condition).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Condition {
  int field = 0;  // signed: negative for a negative condition
  bool hasText = false;
  std::string text;  // at most 10 characters
  bool isAnd = false;
};

class ConditionBlock {
 public:
  static constexpr size_t kMaxConditions = 100;
  static constexpr size_t kMaxText = 10;

  enum class State { Closed, Kept, Undecided, Removed };

  // Reads the condition list from the fourth byte of the run that holds "##E"; false when it is
  // malformed (a text longer than 10 characters or without its closing quote).
  bool readList(std::string_view run);
  // Opens the block undecided at a report position.
  void open(std::int64_t start) { state_ = State::Undecided, start_ = start; }
  void close() { state_ = State::Closed; }
  // A removed block turns undecided again when its "##F" is met.
  void reconsider() {
    if (state_ == State::Removed) state_ = State::Undecided;
  }
  void keep() { state_ = State::Kept; }

  // A value filled while the block is open.
  void test(int field, std::string_view value);

  State state() const { return state_; }
  bool isOpen() const { return state_ != State::Closed; }
  std::int64_t start() const { return start_; }
  const std::vector<Condition>& conditions() const { return conditions_; }

 private:
  State state_ = State::Closed;
  std::int64_t start_ = 0;
  std::vector<Condition> conditions_;
  std::string listRun_;    // the run conditions_ was read from
  bool listRead_ = false;  // and it was read whole
};

}  // namespace report
