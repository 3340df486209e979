// Any bytes as a form template: the scanner must cut them into tokens without reading out of
// bounds, keep every token within 500 bytes and always reach the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/template_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  report::MemoryTemplateSource source(bytes);
  report::TemplateScanner scanner(source);
  std::int64_t last = -1;
  for (std::size_t guard = 0; guard <= size + 1; ++guard) {
    report::Token t = scanner.next();
    if (t.text.size() > report::Token::kMaxBytes) std::abort();
    if (t.kind == report::TokenKind::End) return 0;
    if (t.start <= last) std::abort();  // every token moves on
    last = t.start;
  }
  std::abort();  // more tokens than bytes
}
