// Any bytes as a data file image: split, every record's kind and fields (the one-pass reading of
// a line's fields against its tokens), numbers and dates of the field texts, the list's date
// reading, the sort key, and a write-back into the first record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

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
    // The one-pass reading of a line's fields gives what its tokens give.
    std::vector<std::tuple<int, std::string, bool>> byTokens, inOnePass;
    data::forEachToken(m.recordLine(i), [&](std::string_view token, bool ascii) {
      if (auto t = data::parseToken(token)) byTokens.emplace_back(t->number, std::string(t->value), ascii);
    });
    data::forEachField(m.recordLine(i), [&](int number, std::string_view value, bool ascii) {
      inOnePass.emplace_back(number, std::string(value), ascii);
    });
    if (byTokens != inOnePass) std::abort();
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
