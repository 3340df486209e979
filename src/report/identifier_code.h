// The identifier code "#@($": the appliance identifier as "PM01-" text, or as the text for a
// Code 128 barcode font (start character 0x9A, check character, stop character 0x9C).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace report {

struct IdentifierFields {
  std::function<std::string(int field)> current;  // the field text of the current record
  std::function<std::string(int field)> nearest;  // nearest non-empty text, from the record before
};

// The text for the code text after "#@($" ("k;n,w)"), "****" when it cannot be built or is longer
// than w. The result is RTF already: braces and backslashes of the identifier are escaped.
std::string IdentifierValue(std::string_view code, const IdentifierFields& fields);

// The Code 128 check character (start code B) over the bytes after the start character.
unsigned char Code128CheckCharacter(std::string_view text);

}  // namespace report
