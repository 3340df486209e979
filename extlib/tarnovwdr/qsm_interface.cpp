// The QSM interface of the KALORIN 0100S installation tester (device code 1). It sends circuit
// records: "VDE0100" for the 0100S QSM, "VDE0101" with a version for the QSM-T. It talks at
// 19200 baud.
#include "tester_family.h"

namespace drv {
namespace {

bool identifies(std::string_view id) { return startsWith(id, "KALORIN QSM"); }

bool holds(std::string_view type) { return startsWith(type, "VDE0100") || startsWith(type, "VDE0101"); }

bool sendsDataFile(std::string_view) { return false; }

}  // namespace

const TesterFamily& qsmInterface() {
  static const TesterFamily family{"QSM", 19200, &identifies, &holds, &sendsDataFile};
  return family;
}

}  // namespace drv
