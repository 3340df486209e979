/*
 * Maps each kind in kinds_ to its display name, in the same order.
 */
#include "data/kind_choice.h"

#include "data/data_kind.h"

namespace data {

std::vector<std::string> KindChoice::names() const {
  std::vector<std::string> out;
  for (int k : kinds_) out.push_back(kindName(k));
  return out;
}

}  // namespace data
