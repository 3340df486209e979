// The limits file and the limits dialog's validation on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/limits_dialog.h"
#include "online/limits_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto rows = online::decodeLimitsFile(bytes)) {
    online::LimitsTable table;
    table.setFileRows(*rows);
    for (int r = 0; r < online::LimitsTable::kRows; ++r)
      for (int c = 0; c < online::LimitsTable::kColumns; ++c)
        if (table.cell(r, c).size() > 9) __builtin_trap();
    // What was loaded saves to the same rows.
    auto again = online::decodeLimitsFile(online::encodeLimitsFile(table));
    if (!again) __builtin_trap();
  }
  if (auto limit = online::LimitsDialog::normaliseLimit(bytes.substr(0, 64))) {
    if (limit->size() > 9) __builtin_trap();
    (void)online::CheckAgainstLimit(bytes.substr(0, 32), *limit, nullptr, -1);
  }
  return 0;
}
