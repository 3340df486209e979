/*
 * Maps READDEVICETOFILEX device codes and log names to the tester families. Code 0 gives DORANEX
 * and code 1 gives QSM; NANOVEX can be reached only by its name.
 */
#include "tester_family.h"

namespace drv {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

const TesterFamily* familyOfDeviceCode(int deviceCode) {
  if (deviceCode == 0) return &doranexFamily();
  if (deviceCode == 1) return &qsmInterface();
  return nullptr;
}

const TesterFamily* familyNamed(std::string_view name) {
  for (const TesterFamily* f : {&doranexFamily(), &qsmInterface(), &nanovexMemory()})
    if (name == f->name) return f;
  return nullptr;
}

}  // namespace drv
