// The DORANEX/MIRALEX appliance testers (device code 0). Their memory holds records of the 0701
// family: field 2 carries the tester's record header, whose 13th character names the standard the
// appliance was tested by. A LUXATOR 5 memory on the same interface keeps its records as a finished
// LX5 data file, which it sends as such.
#include "tester_family.h"

namespace drv {
namespace {

bool identifies(std::string_view id) {
  return startsWith(id, "DORANEX") || startsWith(id, "MIRALEX") || startsWith(id, "LUXATOR 5");
}

bool holds(std::string_view type) { return startsWith(type, "VDE0701") || startsWith(type, "VDE0LX5"); }

bool sendsDataFile(std::string_view type) { return startsWith(type, "VDE0LX5"); }

}  // namespace

const TesterFamily& doranexFamily() {
  static const TesterFamily family{"DORANEX", 9600, &identifies, &holds, &sendsDataFile};
  return family;
}

}  // namespace drv
