// The simple reading dialog's line reader on arbitrary bytes: the first byte picks the layout and
// the NANOVEX mode, the rest arrives in reads of varying size; every line also goes through the
// NANOVEX line decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/simple_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  online::SimpleLineReader reader;
  reader.layout = static_cast<online::SimpleLayout>(data[0] % 3);
  online::SimpleReadingState state;
  state.nanovex = (data[0] & 4) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t chunk = 1 + data[0] % 17;
  bool purge = false;
  for (size_t at = 0; at < bytes.size(); at += chunk) reader.takeBytes(state, bytes.substr(at, chunk), &purge);
  online::SimpleLineReader::ParseNanovexLine(state, bytes);
  return 0;
}
