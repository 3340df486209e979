// The identifier check of the setting BARCODES: the 0701 testers read the appliance's barcode
// label into field 27. A label of 23 characters carries the identifier (10 characters), the order
// (11 characters) and, as a check, characters 9 and 10 again at its end.
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {

void CheckIdentifier(data::FieldTable& table) {
  Fields f(table);
  std::string label;
  const std::string_view raw = f.view(27).substr(0, 1000);
  for (char c : raw)
    if (static_cast<unsigned char>(c) > 0x20) label.push_back(c);
  if (label.size() == 23 && label.substr(21, 2) == label.substr(8, 2)) {
    f.set(51, label.substr(10, 11));
    f.set(27, label.substr(0, 10));
  } else {
    // A bad label stays visible in the report; the record is kept.
    f.set(27, "! " + label.substr(0, 97));
    f.set(51, "-");
  }
}

}  // namespace report::producers
