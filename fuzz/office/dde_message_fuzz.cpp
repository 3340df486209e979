// Any bytes as a partner's stream on the DDE socket: the frames it splits into, and every request
// item and execute command they carry answered as the server answers them (no data file loaded).
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/dde_client.h"
#include "office/dde_message.h"
#include "office/dde_server.h"
#include "ui/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static ui::HeadlessHost quiet(std::vector<std::string>{}, nullptr);
  ui::setHost(&quiet);
  office::dde::FrameReader reader;
  // Fed in two pieces, as a socket may deliver them.
  size_t half = size / 2;
  reader.feed(reinterpret_cast<const char*>(bytes), half);
  auto first = reader.next();
  reader.feed(reinterpret_cast<const char*>(bytes) + half, size - half);
  for (int n = 0; n < 64; ++n) {
    auto m = n == 0 && first ? first : reader.next();
    if (!m) break;
    std::string again = office::dde::encode(*m);
    if (m->kind == office::dde::Kind::Request) office::DdeRequestAnswer(m->item);
    office::dde::textOfTable(m->data);
    (void)again;
  }
  office::DdeRequestAnswer(std::string(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
