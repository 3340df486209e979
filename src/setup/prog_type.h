// Which program is already installed in a directory: the executables there are looked up in the
// table of the maker's programs, and a program with signatures is searched for them to tell its
// edition. This system's own program is type 10.
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace setup {

inline constexpr int kOurProgramType = 10;

struct Signature {
  std::string bytes;  // empty: the end of the list; its type is the entry's default type
  int type = 0;
};

struct KnownProgram {
  const char* name;  // as installed; matched without regard to case, also with ".exe"
  std::vector<Signature> signatures;
};

// The 8 programs of the maker that an installation directory may hold.
const std::vector<KnownProgram>& KnownPrograms();

// The type of the program in the stream: the type of the first signature completed while reading
// (all are searched at once, byte by byte), else the entry's default type.
int ProgramTypeOf(std::istream& in, const KnownProgram& program, bool* found = nullptr);

// 1 when the directory holds this system's program or none of the known ones, 0 when it holds
// only another of the maker's programs (or another edition).
int CheckExistingProgType(const std::string& programDir);

}  // namespace setup
