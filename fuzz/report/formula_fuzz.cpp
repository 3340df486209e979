// Any bytes as a formula code text, with field texts taken from the input as well: the evaluator
// must always return exactly the width of the value run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/date_code.h"
#include "report/formula.h"
#include "report/identifier_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = bytes.find('\n');
  std::string code = bytes.substr(0, cut);
  std::string fieldText = cut == std::string::npos ? "" : bytes.substr(cut + 1);
  size_t width = size % 40;
  auto fields = [&](int n) { return report::operandFromText(n % 2 ? fieldText : std::string()); };
  std::string out = report::EvaluateFormula(code, width, fields);
  if (out.size() != width) std::abort();
  report::DateFields dates{[&](int) { return fieldText; }, [&](int) { return fieldText; }};
  if (report::DateValue(code, "dd.mm.yyyy", dates).empty()) std::abort();
  report::IdentifierFields ids{[&](int) { return fieldText; }, [&](int) { return fieldText; }};
  if (report::IdentifierValue(code, ids).empty()) std::abort();
  return 0;
}
