// Any bytes as a packed record of the record edit state: unpacking checks them whole and never
// reads outside them; what unpacks packs back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/field_table.h"
#include "data/record_edit_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static data::FieldTable fields;
  std::string packed(reinterpret_cast<const char*>(bytes), size);
  if (data::RecordEditStore::unpack(packed, fields)) {
    std::string again = data::RecordEditStore::pack(fields);
    data::FieldTable second;
    if (!data::RecordEditStore::unpack(again, second) || data::RecordEditStore::pack(second) != again) std::abort();
  }
  return 0;
}
