// Any bytes as a data file image: split, every record's kind and fields, numbers and dates of the
// field texts, the list's date reading, the sort key, and a write-back into the first record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/session.h"
#include "data/data_model.h"
#include "data/record_list.h"
#include "data/record_sort.h"
#include "data/saving.h"
#include "data/values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Plain fill: no automatic numbers, so the settings store is never written.
  app::session().options.plainFill = true;
  app::session().options.batchDataFile = size % 2 ? "batch" : "";
  data::DataModel& m = data::model();
  std::string image(reinterpret_cast<const char*>(bytes), size);
  int filter = size > 0 ? 1 + bytes[0] % 5 : 3;
  if (m.setImage(image, filter) == data::DataModel::ImageResult::InvalidHeader) return 0;
  const size_t count = m.recordCount() < 64 ? m.recordCount() : 64;
  for (size_t i = 0; i < count; ++i) {
    m.recordKind(i);
    m.parseRecord(i);
    for (int n : {2, 22, 27, 304, 322, 501}) {
      std::string text(m.fields().get(n));
      data::readNumber(text);
      data::dateOrNumber(text);
      data::listDate(text);
      data::sortKey(text);
    }
    m.getNumber(static_cast<long>(i + 1), 22);
  }
  if (m.recordCount() > 0) {
    m.parseRecord(0);
    m.fields().set(401, "Wert;mit\0Trenner");
    data::WriteBackRecord({{401, 22}, {0, 27}, {401, 499}});
    m.forgetCurrentRecord();
    m.parseRecord(0);
  }
  return 0;
}
