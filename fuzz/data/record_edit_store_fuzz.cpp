// Any bytes as a record edit file of record 0 (the name line is given, so the slots are reached).
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/field_table.h"
#include "data/record_edit_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static data::FieldTable fields;
  std::string file = data::recordEditFileName(0) + "\n" + std::string(reinterpret_cast<const char*>(bytes), size);
  data::parseRecordEditFile(file, 0, fields);
  return 0;
}
