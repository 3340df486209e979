// The agreement page shows the kit's license, an RTF document. Where formatting cannot be shown,
// its text is taken out: paragraphs, tabs, special characters and Unicode escapes become text,
// control words, font and colour tables, pictures and hidden destinations are left out.
#pragma once
#include <string>

namespace setup {

// The text of an RTF document in UTF-8 (line breaks as "\n"). Survives any bytes.
std::string RtfToText(const std::string& rtf);

}  // namespace setup
