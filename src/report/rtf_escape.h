// Values taken from records become RTF text here: braces and backslashes get a backslash, control
// bytes become spaces, bytes from 0x7F up become "\'hh". While the guided test fills its protocol,
// numeric values of some fields are first rebuilt in fixed columns.
#pragma once
#include <string>
#include <string_view>

namespace report {

inline constexpr size_t kMaxEscaped = 500;

// At most 500 bytes; an escape that no longer fits ends the text.
std::string EscapeRtf(std::string_view value);
// The same into out (its earlier content replaced), which keeps its storage for the next value.
// value must not lie in out.
void EscapeRtfInto(std::string_view value, std::string& out);

// The column alignment of the protocol fill, off unless the guided test turns it on.
void setAlignment(bool on);
bool alignmentOn();

// The value rebuilt in columns for a field of the alignment table ("0,35 Ohm" of field 3 becomes
// " 0,35  Ohm "), "mm2" written "mm²" for other fields. Empty values and field 7 values that start
// with ">" stay as they are. Works whatever the switch says; the engine asks alignmentOn().
std::string AlignValue(int field, std::string_view value);

}  // namespace report
