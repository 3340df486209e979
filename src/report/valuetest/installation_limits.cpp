#include "report/valuetest/installation_limits.h"

#include <string>

#include "data/values.h"

namespace report::valuetest {
namespace {

constexpr double kTolerance = 1e-30;

// A field's value read as a number the way the data file reads numbers; without touching the
// field, so that ">500 MOhm" keeps its sign in the report.
std::optional<double> valueOf(const data::FieldTable& fields, int n) {
  data::NumericValue v = data::readNumberOf(fields.get(n));
  if (data::isNoValue(v.value)) return std::nullopt;
  return v.value;
}

bool above(double a, double b) { return a > b + kTolerance; }
bool atLeast(double a, double b) { return a >= b - kTolerance; }

void mark(data::FieldTable& fields, int n) { fields.setMark(n, fields.mark(n) | data::kMarkValueTest); }

bool startsWithEitherCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// The short-circuit current measured in currentField, or the mains voltage over the impedance.
std::optional<double> shortCircuitCurrent(const data::FieldTable& f, int currentField, int impedanceField) {
  if (auto ik = valueOf(f, currentField)) return ik;
  auto un = valueOf(f, 107), z = valueOf(f, impedanceField);
  if (un && z && *un > 0 && *z > 0) return *un / *z;
  return std::nullopt;
}

}  // namespace

const DisconnectionRow kDisconnectionTable[6] = {
    {"gL5", {9.2, 14.1, 19, 27, 37, 47, 56, 65, 85, 110, 150, 173, 190, 260, 320, 440, 580, 750, 930}},
    {"gL04", {16, 24, 32, 47, 65, 82, 98, 107, 145, 180, 265, 295, 310, 460, 550, -1, -1, -1, -1}},
    {"B", {10, 15, 20, 30, 40, 50, 65, 80, 100, 125, 160, 175, 200, 250, 315, -1, -1, -1, -1}},
    {"C", {20, 30, 40, 60, 80, 100, 130, 160, 200, 250, 320, 350, 400, 500, 630, -1, -1, -1, -1}},
    {"D", {40, 60, 80, 120, 160, 200, 260, 320, 400, 500, 640, 700, 800, 1000, 1260, -1, -1, -1, -1}},
    {"K", {24, 36, 48, 72, 96, 120, 156, 192, 240, 300, 384, 420, 480, 600, 756, 960, 1200, 1440, 1920}},
};

std::optional<double> AllowedRating(std::string_view fuseType, double ik) {
  for (const DisconnectionRow& row : kDisconnectionTable) {
    if (fuseType != row.type) continue;
    double allowed = 0;
    for (int i = 0; i < 19; ++i)
      if (row.current[i] > 0 && row.current[i] < ik) allowed = kRatingsA[i];
    return allowed;
  }
  return std::nullopt;
}

double LargestRatingForCable(double crossSection) {
  size_t row = 0;
  for (size_t i = 1; i < std::size(kCableTable); ++i)
    if (atLeast(crossSection, kCableTable[i].crossSection)) row = i;
  return kCableTable[row].largestRating;
}

Outcome CheckInstallationLimits(data::FieldTable& f) {
  bool failed = false;
  auto fail = [&](std::initializer_list<int> marked) {
    for (int n : marked) mark(f, n);
    failed = true;
  };
  const auto rating = valueOf(f, 506);

  // Cable: the fuse must not be larger than the cross-section allows.
  if (startsWithEitherCase(f.get(502), "NYM")) {
    auto section = valueOf(f, 504);
    if (section && rating && above(*rating, LargestRatingForCable(*section))) fail({506});
  }

  // Loop and line: the fuse must disconnect at the short-circuit current.
  auto fuseBlows = [&](int currentField, int impedanceField) {
    auto ik = shortCircuitCurrent(f, currentField, impedanceField);
    if (!ik || !(*ik > 0) || !rating || !(*rating > 0)) return true;
    auto allowed = AllowedRating(f.get(505), *ik);
    return !allowed || !above(*rating, *allowed);
  };
  if (!fuseBlows(110, 109)) fail({109, 110});
  if (!fuseBlows(128, 111)) fail({111, 128});

  // Insulation of at least 0.5 MOhm.
  if (auto riso = valueOf(f, 112); riso && *riso < 500000 - kTolerance) fail({112});

  // Touch voltage below the agreed limit UL.
  auto ul = valueOf(f, 117);
  if (ul && *ul > 0) {
    for (int n : {103, 105})
      if (auto u = valueOf(f, n); u && *u > 0 && atLeast(*u, *ul)) fail({n});
  }

  // The residual current device trips below its rated current...
  auto idn = valueOf(f, 102), id = valueOf(f, 106);
  if (idn && id && *idn > 0 && *id > 0 && atLeast(*id, *idn)) fail({106});

  // ...and in time: 0.2 s for a normal one, 0.2 to 0.5 s for a selective one.
  if (auto ta = valueOf(f, 104)) {
    const std::string type(f.get(101));
    const char first = type.empty() ? '\0' : type[0];
    if ((first == 'N' || first == 'O') && atLeast(*ta, 0.2)) fail({104});
    if (first == 'S' && (atLeast(*ta, 0.5) || !above(*ta, 0.2))) fail({104});
  }
  return failed ? Outcome::Failed : Outcome::Passed;
}

Outcome CheckTesterResults(data::FieldTable& f) {
  static const int kPairs[][2] = {{103, 327}, {104, 328}, {105, 330}, {106, 331}, {109, 332},
                                  {110, 333}, {111, 334}, {128, 335}, {112, 342}, {113, 343}};
  bool any = false, failed = false;
  for (const auto& [value, result] : kPairs) {
    if (f.isEmpty(value)) continue;
    any = true;
    if (!f.isEmpty(result) && f.get(result) != "OK") {
      mark(f, value);
      failed = true;
    }
  }
  if (!any) return Outcome::NotTested;
  return failed ? Outcome::Failed : Outcome::Passed;
}

Outcome CheckAnythingMeasured(const data::FieldTable& f) {
  for (int n : {107, 108, 103, 104, 115, 105, 106, 109, 110, 111, 128, 114, 112, 113})
    if (!f.isEmpty(n)) return Outcome::Passed;
  return Outcome::NotTested;
}

}  // namespace report::valuetest
