// Random field tables through every producer: the first bytes choose the data kind, the version,
// the layout and the context; the rest is cut at NUL bytes into field texts, each preceded by a
// byte giving its field number (0..511 with the text's position). Producers must never fail, never write outside 1..500 and never
// leave a text longer than a slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/field_table.h"
#include "report/producers/producers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  data::ParsedRecord record;
  record.index = 0;
  record.kind = data[0] % 16;
  record.kaloVersion = (data[1] & 3) == 0 ? 0 : (data[1] & 3) + 2;  // 0, 3, 4, 5
  const char* versions[] = {"", "4.0", "3.1", "S4_1.0"};
  report::producers::ProducerContext context;
  context.barcodes = data[1] & 4;
  context.luxatorMode = data[1] & 8;
  context.printWithPower = data[1] & 16;
  context.today.tm_mday = data[2] % 40;
  context.today.tm_mon = data[2] % 13;
  context.today.tm_year = data[2];

  data::FieldTable table;
  std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\0', at + 1);
    if (end == std::string::npos) end = bytes.size();
    const int field = static_cast<unsigned char>(bytes[at]) * 2 + static_cast<int>(at & 1);  // 0..511
    table.set(field, bytes.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  data::FieldTable before = table;
  report::producers::RunProducers(table, record, versions[(data[1] >> 5) & 3], context);
  for (int n = 0; n < data::kFieldSlots; ++n) {
    if (table.get(n).size() > data::kMaxValueLength) std::abort();
    if ((n < 1 || n > 500) && table.get(n) != before.get(n)) std::abort();
  }
  return 0;
}
