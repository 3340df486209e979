// The log of a port read: what the tester sent, as text lines ending in CR LF, so that it can be
// read in an editor and converted later (READDEVICEFROMFILE, READ_NANOV_FROMFILE):
//
//   TARNOVWDR READ LOG 1
//   DEVICE DORANEX                      (DORANEX, QSM or NANOVEX)
//   ID DORANEX 0701S,V3.20,SN 4711      (the tester's identification)
//   TYPE VDE0701                        (the header line of its memory)
//   COUNT 12                            (the records it announced)
//   R 2,0610...\00 5,04.02.2019\00      (one line per record as sent: "number,value" tokens, each
//   ...                                  followed by a NUL)
//   END 12                              (the transfer ended with this many records)
//
// In ID, TYPE and R lines every byte below 0x20, the byte 0x7F and the backslash are written as a
// backslash and two hex digits ("\00", "\5C"); all other bytes are the tester's own (OEM).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace drv {

inline constexpr const char* kReaderLogMagic = "TARNOVWDR READ LOG 1";

struct ReaderLog {
  std::string device;
  std::string identification;
  std::string typeLine;
  std::vector<std::string> records;  // as sent: tokens, each followed by a NUL
};

std::string escapeLogText(std::string_view bytes);
std::string formatReaderLog(const ReaderLog& log);

// kOk with the log, or kErrLogGarbled with *errorLine set to the 1-based line at fault (a missing
// END or a count that does not match names the line after the last).
int parseReaderLog(std::string_view text, ReaderLog& out, int* errorLine);

}  // namespace drv
