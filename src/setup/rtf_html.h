// The agreement as HTML for the desktop's read-only text view: one paragraph element per RTF
// paragraph with its alignment, indents and spacing, spans for bold, italic, underlined, struck
// through and sized text. Every character of the text is escaped; font sizes are kept between 4
// and 72 points so that no document can make the page unreadable.
#pragma once
#include <string>

#include "setup/rtf_reader.h"

namespace setup {

std::string ToHtml(const RtfDocument& document);

// ToHtml(ReadRtf(rtf)).
std::string RtfToHtml(const std::string& rtf);

}  // namespace setup
