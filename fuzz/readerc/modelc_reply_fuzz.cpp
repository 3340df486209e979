// Any bytes as what a KALORIN C says on the line: the reply reader (with its kept-back character,
// dropped control bytes and stale lines) and the text mode with its "WERTE0=" lines must end,
// whatever comes, and write either nothing or a data file with the right header. Time is a fake
// clock, so silence costs nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/comport.h"
#include "device/devlog.h"
#include "device/memory_port.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "readerc/modelc_reader.h"
#include "support/private_folder.h"
#include "ui/headless_host.h"

namespace {

void quiet(const std::string&) {}

struct Fixture {
  platform::FakeClock clock;
  ui::HeadlessHost host{std::vector<std::string>{}, nullptr};
  std::string dir;
  Fixture() {
    platform::setClockForTesting(&clock);
    ui::setHost(&host);
    device::setLogSink(&quiet);
    dir = benchsupport::privateFolder("tnv-modelc-fuzz");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Fixture f;
  std::string said(reinterpret_cast<const char*>(bytes), size);
  bool textMode = size > 0 && (bytes[0] & 1);
  device::setPortOpenerForTesting([&](const std::string&) {
    auto line = std::make_unique<device::MemoryPort>();
    // The tester answers the first command (after the lone CR and the frame's CR) with
    // everything it has to say.
    int crs = 0;
    line->setPeer([&, crs](device::MemoryPort& l, const std::uint8_t* b, int n) mutable {
      if (n == 1 && b[0] == '\r' && ++crs == 2) l.feed(said.substr(1), 10);
    });
    return line;
  });
  readerc::ModelCReader reader;
  if (!reader.openPort(0)) return 0;
  reader.dialog().open(readerc::kDialogReading, "fuzz");
  std::string image = f.dir + "/KALOC.BIN", data = f.dir + "/data.pt";
  platform::removeFile(data);
  if (textMode) {
    int r = reader.readTextMode(image, data);
    if (r == 0 && platform::fileExists(data)) {
      auto file = platform::readFile(data);
      if (!file || file->compare(0, 14, "VDE0101,3.01\r\n") != 0) std::abort();
    }
  } else {
    std::string reply;
    device::MemoryPort* line = static_cast<device::MemoryPort*>(reader.port()->line.get());
    line->feed(said);
    for (int i = 0; i < 50 && reader.readReply(reply) == 0; ++i)
      if (reply.size() > 9999) std::abort();
  }
  return 0;
}
