/*
 * Keeps the company header lines as string values under kHeaderKey of the current user, one value
 * per line. Reading leaves a line empty when its value is missing or not a plain string; writing
 * tries every line even after one fails, and the result is then false.
 */
#include "report/company_header.h"

#include "platform/registry.h"

namespace report {
namespace {
std::string valueName(int line) { return "Firma" + std::to_string(line); }
}  // namespace

CompanyHeader ReadCompanyHeader() {
  CompanyHeader lines;
  for (int i = 0; i < kHeaderLines; ++i) {
    platform::RegValue value;
    if (platform::registry().queryValue(platform::RegRoot::CurrentUser, kHeaderKey, valueName(i), value) ==
            platform::kErrorSuccess &&
        value.type == platform::kRegSz)
      lines[static_cast<size_t>(i)] = value.data.substr(0, kHeaderLineLength);
  }
  return lines;
}

bool WriteCompanyHeader(const CompanyHeader& lines) {
  bool ok = true;
  for (int i = 0; i < kHeaderLines; ++i)
    ok &= platform::registry().setString(platform::RegRoot::CurrentUser, kHeaderKey, valueName(i),
                                         lines[static_cast<size_t>(i)].substr(0, kHeaderLineLength)) ==
          platform::kErrorSuccess;
  return ok;
}

}  // namespace report
