#include "data/record_sort.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "data/data_model.h"
#include "data/file_layout.h"
#include "data/values.h"

namespace data {

double sortKey(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  unsigned char lead = 0;
  if (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) {
    lead = static_cast<unsigned char>(text[i]);
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
  }
  double value = dateOrNumber(text.substr(i));
  if (isNoValue(value)) value = 0;
  return lead * 1000000.0 + value;
}

void SortRecords(DataModel& model, const std::vector<SortField>& keys) {
  const size_t count = std::min(model.recordCount(), kMaxRecords);
  if (count < 2 || keys.empty()) {
    model.forgetCurrentRecord();
    return;
  }
  const size_t width = keys.size();
  std::vector<double> table(count * width);
  // Only the key fields are read from each record where that gives what a parse would; the others
  // (producers running, an automatic number due) are parsed whole, in record order as before.
  std::vector<int> numbers;
  for (const auto& k : keys) numbers.push_back(k.field);
  std::vector<std::string> texts;
  bool lastParsed = false;
  const DataModel::FieldsToExtract wanted = model.fieldsToExtract(numbers);
  for (size_t r = 0; r < count; ++r) {
    lastParsed = !wanted.anyKindReadable || !model.extractFields(r, wanted, texts);
    if (lastParsed) {
      model.parseRecord(r);
      for (size_t k = 0; k < width; ++k) table[r * width + k] = sortKey(model.fields().get(keys[k].field));
    } else {
      for (size_t k = 0; k < width; ++k) table[r * width + k] = sortKey(texts[k]);
    }
  }
  // The field table ends holding the last record, as after parsing them all.
  if (!lastParsed) model.parseRecord(count - 1);
  // Equal keys never change places, so a stable sort gives exactly the order of the neighbour
  // exchanges, in n log n instead of n squared.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (size_t k = 0; k < width; ++k) {
      double ka = table[a * width + k], kb = table[b * width + k];
      if (ka == kb) continue;
      return keys[k].direction < 0 ? ka > kb : ka < kb;
    }
    return false;
  });
  for (size_t r = count; r < model.recordCount(); ++r) order.push_back(r);
  model.reorderRecords(order);
  model.forgetCurrentRecord();
}

}  // namespace data
