// The QSM interface of a KALORIN 0100S (or QSM-T), on the driver library's framed interface at
// 19200 baud.
#include "tools/testersim/framed_memory.h"

namespace testersim {

const FramedFamily& qsmTester() {
  static const FramedFamily family{"qsm", "KALORIN QSM,V1.10,SN 000815", "VDE0100", 19200};
  return family;
}

}  // namespace testersim
