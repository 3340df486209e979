// The packet matcher and the record unpacking on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/plugin_record.h"
#include "online/record_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string record;
  int kind = online::MatchRecord(data, size, &record);
  if (kind > 0) {
    if (auto r = online::unpackPluginRecord(record)) {
      volatile int sink = r->serial() + r->type() + r->temperature(2);
      (void)sink;
      if (online::encodePluginRecord(*r).size() != record.size()) __builtin_trap();
    }
    (void)online::serialOfRecord(record, kind);
  }
  // Whatever the header, unpacking a prefix must stay inside the bytes.
  (void)online::unpackPluginRecord(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
