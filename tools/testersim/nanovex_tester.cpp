// The hand-held NANOVEX with its memory of LX5/NANOVEX appliance records.
#include "tools/testersim/framed_memory.h"

namespace testersim {

const FramedFamily& nanovexTester() {
  static const FramedFamily family{"nanovex", "NANOVEX,V2.00,SN 000042", "VDE0LX5,2.10", 9600};
  return family;
}

}  // namespace testersim
