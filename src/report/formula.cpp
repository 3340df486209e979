/*
 * Evaluates the arithmetic in formula codes. A parser turns the expression text into postfix order
 * with a shunting-yard scheme. Parentheses are not stacked: each open level adds ten to the
 * priority of every operator inside it. The postfix items are then computed on a value stack.
 * Field references such as F12 are resolved through the caller's lookup while parsing.
 * EvaluateFormula splits off an optional decimals argument, calls EvaluateExpression, and
 * right-aligns the result in a fixed width. It shows '#' on any fault and spaces when a field is
 * empty.
 */
#include "report/formula.h"

#include <cmath>
#include <vector>

#include "report/numbers.h"

namespace report {
namespace {

constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;

// Fn::None marks a name that is no function; applyFunction refuses it.
enum class Fn { None, Sin, Asin, Cos, Acos, Tan, Atan, Ln, Lg, Sgn, Abs, Db };

// One item of the postfix output or of the waiting operators.
struct Item {
  // Priority matters only while an item waits, and it already includes ten per open parenthesis:
  // '+' inside one pair has 11, which is above a '*' outside at 2.
  enum Kind { Operand, Binary, Negate, Function } kind = Operand;
  double value = 0;
  char op = 0;
  Fn fn = Fn::None;
  int priority = 0;
};

// What the previous token was, for the grammar check.
enum class Prev { Start, Operand, Operator, UnaryMinus, Function, OpenParen, CloseParen };

// Every byte up to and including the space counts as blank, so tabs and line ends between tokens
// are skipped.
bool isSpaceOrControl(unsigned char c) { return c <= 0x20; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Zero means the character is no unit letter. A unit right after a plain number scales it, so
// "4.7k" reads as 4700 and "10u" as 1e-5.
double unitFactor(unsigned char c) {
  switch (c) {
    case 'p': return 1e-12;
    case 'n': return 1e-9;
    case 0xB5:  // micro sign
    case 'u': return 1e-6;
    case 'm': return 1e-3;
    case 'k': return 1e3;
    case 'M': return 1e6;
    case 'G': return 1e9;
    case 'T': return 1e12;
    default: return 0;
  }
}

// The trigonometric functions take and return degrees. The logarithms refuse zero and negatives.
// Db gives 20·lg(x), so 10 gives 20. *out is written only on success, so a refused argument leaves
// the stack value untouched.
bool applyFunction(Fn fn, double x, double* out) {
  constexpr double kDeg = kPi / 180.0;
  double r = 0;
  bool angle = false;
  switch (fn) {
    case Fn::Sin: r = std::sin(x * kDeg), angle = true; break;
    case Fn::Cos: r = std::cos(x * kDeg), angle = true; break;
    case Fn::Tan: r = std::tan(x * kDeg), angle = true; break;
    case Fn::Asin: r = std::asin(x) / kDeg, angle = true; break;
    case Fn::Acos: r = std::acos(x) / kDeg, angle = true; break;
    case Fn::Atan: r = std::atan(x) / kDeg, angle = true; break;
    case Fn::Ln:
      if (x <= 0) return false;
      r = std::log(x);
      break;
    case Fn::Lg:
      if (x <= 0) return false;
      r = std::log10(x);
      break;
    case Fn::Db:
      if (x <= 0) return false;
      r = 20.0 * std::log10(x);
      break;
    case Fn::Sgn: r = x >= 0 ? 1.0 : -1.0; break;
    case Fn::Abs: r = std::fabs(x); break;
    case Fn::None: return false;
  }
  // Rounds near-zero angle results to 0, so sin(180) yields 0 rather than about 1.2e-16.
  if (angle && std::fabs(r) < 1e-11) r = 0;
  if (!std::isfinite(r)) return false;
  *out = r;
  return true;
}

class Parser {
 public:
  Parser(std::string_view text, const FieldOperands& fields) : s_(text), fields_(fields) {}

  // False on any fault; *emptyField when a referenced field has no text (the run becomes spaces).
  bool toPostfix(bool* emptyField) {
    *emptyField = false;
    // prev drives the grammar check, and depth counts the open parentheses that are folded into
    // every priority.
    Prev prev = Prev::Start;
    int depth = 0;
    size_t i = 0;
    while (i < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i]);
      if (isSpaceOrControl(c)) {
        ++i;
        continue;
      }
      if (c == '(') {
        if (!(prev == Prev::Start || prev == Prev::Operator || prev == Prev::UnaryMinus ||
              prev == Prev::Function || prev == Prev::OpenParen))
          return false;
        if (++depth > formula::kMaxOpenParens) return false;
        prev = Prev::OpenParen;
        ++i;
        continue;
      }
      // Reached only by tokens other than "(", so "SIN 3" or "SIN+" fails.
      if (prev == Prev::Function) return false;  // a function must be followed by "("
      if (c == ')') {
        if (!(prev == Prev::Operand || prev == Prev::CloseParen)) return false;
        if (--depth < 0) return false;
        prev = Prev::CloseParen;
        ++i;
        continue;
      }
      if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^') {
        bool afterOperand = prev == Prev::Operand || prev == Prev::CloseParen;
        // A minus is unary at the start, after an operator or after "(". After a unary minus,
        // neither branch accepts another minus, so "--3" fails while "2*-3" parses.
        if (c == '-' && (prev == Prev::Start || prev == Prev::Operator || prev == Prev::OpenParen)) {
          Item neg;
          neg.kind = Item::Negate;
          // Unary minus outranks "^" at the same depth, so in "-2^2" the waiting minus is moved
          // out first and folds into the 2. The result is (-2)^2 = 4.
          neg.priority = 4 + 10 * depth;
          if (!wait(neg)) return false;
          prev = Prev::UnaryMinus;
          ++i;
          continue;
        }
        if (!afterOperand) return false;
        Item op;
        op.kind = Item::Binary;
        op.op = static_cast<char>(c);
        // + and - get 1, * and / get 2, ^ gets 3, unary minus 4 and functions 5, each plus ten per
        // depth. In "(1+2)*3" the '+' has 11, so it is moved out when '*' (2) arrives.
        op.priority = (c == '+' || c == '-' ? 1 : c == '^' ? 3 : 2) + 10 * depth;
        if (!wait(op)) return false;
        prev = Prev::Operator;
        ++i;
        continue;
      }
      // Operands and functions.
      bool operandAllowed = prev == Prev::Start || prev == Prev::Operator || prev == Prev::UnaryMinus ||
                            prev == Prev::OpenParen;
      if (!operandAllowed) return false;
      // "F" followed by a digit is a field reference. At most four digits are read, and the number
      // must lie in 1 to 550. A fifth digit becomes a second operand and is refused.
      if (c == 'F' && i + 1 < s_.size() && isDigit(static_cast<unsigned char>(s_[i + 1]))) {
        size_t j = i + 1;
        int field = 0;
        while (j < s_.size() && isDigit(static_cast<unsigned char>(s_[j])) && j - i <= 4)
          field = field * 10 + (s_[j++] - '0');
        if (field < 1 || field > 550) return false;
        FieldOperand operand = fields_ ? fields_(field) : FieldOperand{};
        // An empty field stops the whole parse and sets *emptyField, so the caller prints spaces
        // rather than hashes.
        if (operand.kind == FieldOperand::Empty) {
          *emptyField = true;
          return false;
        }
        if (operand.kind == FieldOperand::NotANumber || !std::isfinite(operand.value)) return false;
        if (!output(operand.value)) return false;
        prev = Prev::Operand;
        i = j;
        continue;
      }
      if (isDigit(c) || c == '.') {
        size_t j = i;
        while (j < s_.size() && (isDigit(static_cast<unsigned char>(s_[j])) || s_[j] == '.')) ++j;
        size_t mantissaEnd = j;
        // An exponent is taken only when a digit follows the optional sign. Otherwise the 'e'
        // stays behind as a name and is refused after the operand.
        if (j < s_.size() && (s_[j] == 'E' || s_[j] == 'e')) {
          size_t k = j + 1;
          if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
          if (k < s_.size() && isDigit(static_cast<unsigned char>(s_[k]))) {
            while (k < s_.size() && isDigit(static_cast<unsigned char>(s_[k]))) ++k;
            j = k;
          }
        }
        // The mantissa is limited to kMaxNameLength characters, and the exponent part may add up
        // to eight more.
        if (mantissaEnd - i > formula::kMaxNameLength || j - i > formula::kMaxNameLength + 8) return false;
        double v = 0;
        std::string_view number = s_.substr(i, j - i);
        // readDouble must consume the whole run; a shorter read means a malformed number.
        if (readDouble(number, &v) != number.size()) return false;  // "1.2.3" and the like
        // A unit letter is read only after a number without exponent, so "1e3k" fails when 'k' is
        // then taken as a name.
        if (j == mantissaEnd && j < s_.size()) {
          double f = unitFactor(static_cast<unsigned char>(s_[j]));
          if (f != 0) {
            v *= f;
            ++j;
          }
        }
        if (!output(v)) return false;
        prev = Prev::Operand;
        i = j;
        continue;
      }
      // A name, or any other single character looked up as one.
      size_t j = i + 1;
      // A letter starts a name of letters and digits. Any other character forms a one-character
      // name, which matches no constant or function and fails.
      if (isLetter(c))
        while (j < s_.size() && (isLetter(static_cast<unsigned char>(s_[j])) || isDigit(static_cast<unsigned char>(s_[j]))))
          ++j;
      if (j - i > formula::kMaxNameLength) return false;
      std::string name = upper(s_.substr(i, j - i));
      i = j;
      // Names are compared after upper(), so "pi" and "Sin" are accepted too.
      if (name == "E" || name == "PI") {
        if (!output(name == "E" ? kE : kPi)) return false;
        prev = Prev::Operand;
        continue;
      }
      Fn fn = name == "SIN" ? Fn::Sin : name == "ASIN" ? Fn::Asin : name == "COS" ? Fn::Cos
            : name == "ACOS" ? Fn::Acos : name == "TAN" ? Fn::Tan : name == "ATAN" ? Fn::Atan
            : name == "LN" ? Fn::Ln : name == "LG" ? Fn::Lg : name == "SGN" ? Fn::Sgn
            : name == "ABS" ? Fn::Abs : name == "DB" ? Fn::Db : Fn::None;
      if (fn == Fn::None) return false;  // unknown name
      Item f;
      f.kind = Item::Function;
      f.fn = fn;
      f.priority = 5 + 10 * depth;
      if (!wait(f)) return false;
      prev = Prev::Function;
    }
    if (depth != 0) return false;
    // A blank expression yields no output; EvaluateExpression then reports it as empty.
    if (prev == Prev::Start) return true;  // empty expression
    if (!(prev == Prev::Operand || prev == Prev::CloseParen)) return false;
    while (!waiting_.empty()) {
      if (!moveToOutput(waiting_.back())) return false;
      waiting_.pop_back();
    }
    return true;
  }

  bool empty() const { return output_.empty(); }

  // Operands are pushed, while negation and functions replace the top value. Binary operators pop
  // two values and push one. Division by zero or any non-finite result fails, and exactly one
  // value must remain.
  bool evaluate(double* result) const {
    std::vector<double> stack;
    for (const Item& item : output_) {
      switch (item.kind) {
        case Item::Operand: stack.push_back(item.value); break;
        case Item::Negate:
          if (stack.empty()) return false;
          stack.back() = -stack.back();
          break;
        case Item::Function:
          if (stack.empty() || !applyFunction(item.fn, stack.back(), &stack.back())) return false;
          break;
        case Item::Binary: {
          if (stack.size() < 2) return false;
          double b = stack.back();
          stack.pop_back();
          double a = stack.back();
          double r = 0;
          switch (item.op) {
            case '+': r = a + b; break;
            case '-': r = a - b; break;
            case '*': r = a * b; break;
            case '/':
              if (b == 0) return false;
              r = a / b;
              break;
            case '^': r = std::pow(a, b); break;
          }
          if (!std::isfinite(r)) return false;
          stack.back() = r;
          break;
        }
      }
    }
    if (stack.size() != 1) return false;
    *result = stack.back();
    return true;
  }

 private:
  // Both lists are counted, and every push checks the total against kMaxPending, so an overlong
  // formula fails instead of growing.
  size_t pending() const { return output_.size() + waiting_.size(); }

  bool output(double v) {
    Item item;
    item.value = v;
    output_.push_back(item);
    return pending() <= formula::kMaxPending;
  }

  // A unary minus that meets a plain operand on output negates it at once.
  bool moveToOutput(const Item& item) {
    // Folds a negation into a literal already on output: "-3" becomes the single operand -3.
    if (item.kind == Item::Negate && !output_.empty() && output_.back().kind == Item::Operand) {
      output_.back().value = -output_.back().value;
      return true;
    }
    output_.push_back(item);
    return pending() <= formula::kMaxPending;
  }

  // An operator first moves every waiting operator of equal or higher priority to the output (so
  // binary operators, "^" included, group from the left), then waits itself. Prefix operators (the
  // unary minus and functions) have nothing on their left and only wait.
  bool wait(const Item& op) {
    if (op.kind == Item::Binary) {
      // Because ">=" also pops equal priorities, "2^3^2" is (2^3)^2 = 64.
      while (!waiting_.empty() && waiting_.back().priority >= op.priority) {
        Item top = waiting_.back();
        waiting_.pop_back();
        if (!moveToOutput(top)) return false;
      }
    }
    waiting_.push_back(op);
    return pending() <= formula::kMaxPending;
  }

  std::string_view s_;
  // Held by reference, so the lookup must outlive the parser. It is tested for being set before
  // each use.
  const FieldOperands& fields_;
  std::vector<Item> output_;
  std::vector<Item> waiting_;
};

}  // namespace

// Leading spaces are skipped. All-space or empty text is Empty, and text that does not start with
// a number is NotANumber. Only a numeric prefix is needed, so text after the number is ignored.
FieldOperand operandFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return {FieldOperand::Empty, 0};
  double v = 0;
  if (readDouble(text.substr(i), &v) == 0) return {FieldOperand::NotANumber, 0};
  return {FieldOperand::Number, v};
}

bool EvaluateExpression(std::string_view expression, const FieldOperands& fields, double* result,
                        bool* emptyField) {
  Parser parser(expression, fields);
  if (!parser.toPostfix(emptyField)) return false;
  if (parser.empty()) {
    *emptyField = true;  // an empty expression shows as spaces, like an empty field
    return false;
  }
  return parser.evaluate(result);
}

// code is "expression[,decimals])" and must end with ")". With F1 = 1.5, "F1*2,2)" at width 8
// gives "    3.00".
std::string EvaluateFormula(std::string_view code, size_t width, const FieldOperands& fields) {
  std::string hashes(width, '#');
  if (code.empty() || code.back() != ')') return hashes;
  code.remove_suffix(1);
  size_t comma = code.find(',');
  std::string_view expression = code.substr(0, comma);
  int decimals = 0;
  if (comma != std::string_view::npos) {
    std::string_view p = code.substr(comma + 1);
    size_t i = 0;
    while (i < p.size() && p[i] == ' ') ++i;
    bool negative = false;
    if (i < p.size() && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    long n = 0;
    while (i < p.size() && isDigit(static_cast<unsigned char>(p[i])) && n < 1000) n = n * 10 + (p[i++] - '0');
    decimals = static_cast<int>(negative ? -n : n);
    if (decimals < -6) decimals = -6;
    if (decimals > 6) decimals = 6;
  }
  double result = 0;
  bool emptyField = false;
  if (!EvaluateExpression(expression, fields, &result, &emptyField))
    return emptyField ? std::string(width, ' ') : hashes;
  // Magnitudes above kMaxMagnitude show as hashes instead of being formatted.
  if (std::fabs(result) > formula::kMaxMagnitude) return hashes;
  std::string text = formatFixed(result, decimals < 0 ? -decimals : decimals);
  // Negative decimals mean up to that many places with trailing zeros trimmed. With -3, 2.5
  // formats as "2.500" and prints "2.5", and 4.0 prints "4".
  if (decimals < 0 && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A result wider than the field is never cut; it shows as hashes.
  if (text.size() > width) return hashes;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace report
