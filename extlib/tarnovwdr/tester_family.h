// The tester families read through a port by this library. They share the frames and the
// conversation of tester_link.h; each family has a file of its own with what sets it apart: the
// line speed, how it identifies itself, and which data type codes its memory may hold (the header
// line it sends before its records).
#pragma once
#include <string>
#include <string_view>

namespace drv {

struct TesterFamily {
  const char* name;  // as the log names the family: "DORANEX", "QSM", "NANOVEX"
  int baudRate;
  // Whether an identification text comes from a tester of this family.
  bool (*identifies)(std::string_view identification);
  // Whether the family's memory may hold records of this header line ("VDE0701,4.10").
  bool (*holds)(std::string_view typeLine);
  // Whether a memory of this header line is sent as a finished data file (READDEVICETOFILEX
  // then answers 17 and the program takes the file as it is).
  bool (*sendsDataFile)(std::string_view typeLine);
};

const TesterFamily& doranexFamily();  // device code 0: DORANEX/MIRALEX and the LX5 memory
const TesterFamily& qsmInterface();   // device code 1: KALORIN 0100S QSM and QSM-T
const TesterFamily& nanovexMemory();  // the hand-held NANOVEX

// The family of a device code of READDEVICETOFILEX; nullptr for an unknown code.
const TesterFamily* familyOfDeviceCode(int deviceCode);
// The family a log names; nullptr when none.
const TesterFamily* familyNamed(std::string_view name);

// Helpers for the family files.
bool startsWith(std::string_view text, std::string_view prefix);

}  // namespace drv
