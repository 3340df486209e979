// The memory of a tester that the driver library reads by port in frames: the DORANEX/MIRALEX
// family (and the LUXATOR 5 memory on its interface), the QSM interface of the KALORIN 0100S and
// the hand-held NANOVEX. Its description:
//
//   tester doranex                  (doranex, qsm or nanovex)
//   id "DORANEX 0701S,V3.20,SN 4711"   (optional; each family has a default)
//   memory Doranex_Werkstatt.ps     (the records of a data file, its header line as the type;
//                                    a relative path is taken from the description's folder)
// or records described one by one:
//   type "VDE0701"
//   record
//   field 2 "0610000000003501000000000000000021070000"
//   field 27 "WZ-0815"
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testersim {

struct FramedFamily {
  const char* name;       // "doranex"
  const char* defaultId;  // the identification when the description names none
  const char* defaultType;
  int baudRate;
};

const FramedFamily& doranexTester();
const FramedFamily& qsmTester();
const FramedFamily& nanovexTester();
const FramedFamily* framedFamilyNamed(const std::string& name);

struct FramedMemory {
  const FramedFamily* family = nullptr;
  std::string id;
  std::string typeLine;
  // Each record as the tester sends it: "number,value" tokens, each followed by a NUL.
  std::vector<std::string> records;
};

// Whether a description is one of these testers (its tester statement names a framed family).
bool isFramedDescription(const std::string& text);
// Parses it; baseDir is where a relative memory file is looked for. nullopt with *error.
std::optional<FramedMemory> parseFramedDescription(const std::string& text, const std::string& baseDir,
                                                   std::string* error);
// The records and header line of a data file; false with *error when it is none.
bool loadMemoryFile(const std::string& path, FramedMemory& memory, std::string* error);

}  // namespace testersim
