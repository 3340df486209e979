// The LUXATOR 5 and NANOVEX records (kind 8) and the DORANEX4 records (kind 15): their results
// are already "OK"/"F" texts; the forms want "1" flags for the failed groups of tests.
#include <cstdio>

#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {
namespace {

// "1" when any of the fields holds "F", else empty.
std::string_view failedFlag(const Fields& f, std::initializer_list<int> results) {
  for (int n : results)
    if (f.equals(n, kFailed)) return kOne;
  return "";
}

}  // namespace

void ProduceLx5(data::FieldTable& table, const ProducerContext& context) {
  Fields f(table);
  if (!f.hasText(1)) {
    f.set(126, failedFlag(f, {125}));
    f.set(160, failedFlag(f, {151}));
    f.set(161, failedFlag(f, {153, 154, 155, 157}));
    f.set(162, failedFlag(f, {150}));
    f.set(163, failedFlag(f, {159}));
    f.set(164, kOne);
    f.set(179, "LUXATOR 5 /5F");
  }
  if (context.luxatorMode) {
    // The guided test's protocol: the power values are printed when the user asked for them.
    f.clear(291);
    f.clear(292);
    if (context.printWithPower) f.set(f.hasText(272) ? 291 : 292, kCrossed);  // 272: a record of the RZT
    char date[32];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", context.today.tm_mday, context.today.tm_mon + 1,
                  context.today.tm_year + 1900);
    f.set(295, date);
  } else {
    // Outside the guided test the order's test interval and the testers' "@" suffixes go.
    f.clear(312);
    for (int n : {3, 5, 7, 9, 13, 19}) {
      const std::string_view v = f.view(n);
      const size_t at = v.find('@');
      if (at != std::string_view::npos) f.set(n, v.substr(0, at));  // the table moves bytes within a slot
    }
  }
}

void ProduceDoranex4(data::FieldTable& table) {
  Fields f(table);
  f.set(126, failedFlag(f, {125}));
  if (f.equals(153, kFailed)) f.set(161, kOne);
  if (f.equals(150, kFailed)) f.set(162, kOne);
  if (f.equals(159, kFailed)) f.set(163, kOne);
  f.set(164, kOne);
}

}  // namespace report::producers
