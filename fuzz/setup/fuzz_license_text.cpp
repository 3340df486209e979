// Any bytes as the kit's agreement (RTF): the reader gives a document, its plain text and its HTML
// are valid UTF-8, and no text of the document can open a tag of its own in the HTML.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup/rtf_html.h"
#include "setup/rtf_reader.h"

namespace {

bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string rtf(reinterpret_cast<const char*>(data), size);
  setup::RtfDocument document = setup::ReadRtf(rtf);
  std::string text = setup::PlainText(document);
  std::string html = setup::ToHtml(document);
  if (!validUtf8(text) || !validUtf8(html)) std::abort();
  for (const auto& p : document.paragraphs)
    for (const auto& r : p.runs)
      if (!validUtf8(r.text) || r.text.empty()) std::abort();
  // Every '<' of the HTML opens a tag the writer makes: the document's own '<' are all escaped.
  static const char* const ours[] = {"<!DOCTYPE html>", "<html>", "<head>", "<meta ", "</head>", "<body>", "</body>",
                                     "</html>", "<p ", "</p>", "<span ", "</span>", "<br />"};
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    bool known = false;
    for (const char* t : ours) known = known || html.compare(at, std::char_traits<char>::length(t), t) == 0;
    if (!known) std::abort();
  }
  return 0;
}
