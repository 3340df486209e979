// The formula codes "#@(=" and "#@(<": an arithmetic expression over field values (or, for the
// deferred form, over the running sums of the whole report), written into the value run with a
// fixed number of decimals, right-aligned in the run's width.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace report {

// What a field reference "Fn" stands for.
struct FieldOperand {
  enum Kind { Number, Empty, NotANumber } kind = Empty;
  double value = 0;
};

// A field text as an operand of "#@(=": read as a floating-point number after leading spaces,
// up to the first byte that does not belong to it ("1,5" reads 1).
FieldOperand operandFromText(std::string_view text);

using FieldOperands = std::function<FieldOperand(int field)>;

namespace formula {
inline constexpr int kMaxOpenParens = 8;
inline constexpr size_t kMaxPending = 49;
inline constexpr size_t kMaxNameLength = 20;
inline constexpr double kMaxMagnitude = 1e20;
}  // namespace formula

// Evaluates the code text after "#@(=" or "#@(<" (expression, optional "," decimals, and the
// closing ")") into a text of exactly width bytes: the right-aligned result, width spaces for an
// empty expression or an empty field, or width "#" when the formula fails or the result does not
// fit.
std::string EvaluateFormula(std::string_view code, size_t width, const FieldOperands& fields);

// The value alone (tests, benchmarks): true and the result when the expression evaluates.
bool EvaluateExpression(std::string_view expression, const FieldOperands& fields, double* result,
                        bool* emptyField);

}  // namespace report
