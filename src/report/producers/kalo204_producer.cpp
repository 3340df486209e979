// The KALORIN 204's records: five measurements, each judged against the limit the tester stored
// beside it; a failed one is copied into the fields the report's fault list shows.
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {
namespace {

enum class Passes { Below, Above };
enum class Special { None, Passes, Fails };  // a value written with ">"

struct Check {
  int value;
  int limit;
  int fallbackLimit;  // 0: none
  Special special;
  Passes passes;
  int result;
  std::initializer_list<int> copied;  // fields n copied to 100 + n when the check fails
};

const Check kChecks[] = {
    {12, 17, 14, Special::None, Passes::Below, 101, {11, 12, 13, 14, 16, 17}},  // protective conductor
    {21, 23, 0, Special::Passes, Passes::Above, 102, {21, 22, 23, 26}},         // insulation
    {31, 33, 0, Special::Fails, Passes::Below, 103, {31, 32, 33, 36}},          // leakage current
    {43, 44, 0, Special::Fails, Passes::Below, 104, {41, 42, 43, 44, 46}},
    {52, 55, 0, Special::Fails, Passes::Below, 105, {51, 52, 53, 54, 55, 56}},
};

}  // namespace

void ProduceKalo204(data::FieldTable& table) {
  Fields f(table);
  if (f.hasText(1)) return;  // not a measurement record
  for (const Check& c : kChecks) {
    int limitField = c.limit;
    if (c.fallbackLimit && !isNumber(f.view(limitField))) limitField = c.fallbackLimit;
    const std::string value = f.get(c.value), limit = f.get(limitField);
    const bool numbers = isNumber(value) && isNumber(limit);
    bool pass;
    if (c.special != Special::None && value.find('>') != std::string::npos) {
      pass = c.special == Special::Passes;  // "> 999 MOhm" is above any limit, "> 20 mA" too
    } else if (numbers) {
      pass = c.passes == Passes::Below ? less(value, limit) : less(limit, value);
    } else {
      continue;  // nothing to judge: the result field stays as it is
    }
    f.set(c.result, pass ? kOk : kFailed);
    if (!pass && numbers)
      for (int n : c.copied) f.copy(100 + n, n);
  }
  bool failed = false;
  for (int n = 101; n <= 105; ++n) failed |= f.equals(n, kFailed);
  f.set(106, failed ? kNotFulfilled : kFulfilled);
}

}  // namespace report::producers
