// A DORANEX/MIRALEX appliance tester on the driver library's framed interface. Given the memory of
// an LX5 data file it plays a LUXATOR 5 memory instead, which sends its records as a finished file.
#include "tools/testersim/framed_memory.h"

namespace testersim {

const FramedFamily& doranexTester() {
  static const FramedFamily family{"doranex", "DORANEX 0701S,V3.20,SN 004711", "VDE0701", 9600};
  return family;
}

}  // namespace testersim
