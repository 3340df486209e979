// Any bytes as the log of a port read (the DORANEX/MIRALEX family, the QSM, the NANOVEX) and as
// the bytes of the line: the log parser, its conversion into a data file (READDEVICEFROMFILE and
// READ_NANOV_FROMFILE) and the frame decoder must survive them; a conversion that succeeds writes
// a data file whose every record line ends with NUL CR LF, and one that fails leaves the target
// as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame_codec.h"
#include "memory_read.h"
#include "platform/files.h"
#include "reader_log.h"
#include "support/private_folder.h"
#include "tester_family.h"

namespace {

const std::string& folder() {
  static const std::string dir = benchsupport::privateFolder("tnv-reader-log-fuzz") + "/";
  return dir;
}

void checkConversion(const drv::TesterFamily* only, const std::string& source) {
  const std::string target = folder() + "target";
  const std::string before = "VDE0701\r\n27,KEEP";
  if (!platform::writeFileAtomic(target, before)) std::abort();
  int detail = 0, type = 0;
  int r = drv::convertLogOf(only, source, target, &detail, &type, nullptr);
  auto after = platform::readFile(target);
  if (!after) std::abort();
  if (r != 0) {
    if (*after != before) std::abort();  // a failed conversion never touches the target
    return;
  }
  if (type < 1 || type > 5) std::abort();
  size_t firstEnd = after->find("\r\n");
  if (firstEnd == std::string::npos) std::abort();
  for (size_t pos = firstEnd + 2; pos < after->size();) {
    size_t end = after->find("\r\n", pos);
    if (end == std::string::npos || end == pos || (*after)[end - 1] != '\0') std::abort();
    pos = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(bytes), size);
  drv::ReaderLog log;
  int line = 0;
  drv::parseReaderLog(input, log, &line);

  const std::string source = folder() + "read.LOG";
  if (!platform::writeFileAtomic(source, input)) std::abort();
  checkConversion(nullptr, source);
  checkConversion(&drv::nanovexMemory(), source);

  drv::frame::Decoder decoder;
  for (unsigned char c : input)
    if (decoder.feed(c) == drv::frame::Decoder::Step::Frame && decoder.payload().size() > drv::frame::kMaxPayload)
      std::abort();
  return 0;
}
