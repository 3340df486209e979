#include "export_xml.h"

#include <cstring>
#include <pugixml.hpp>

#include "error_codes.h"
#include "export_text.h"

namespace drv {
namespace {

std::string_view withoutBom(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool nameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Walks the markup once, before the parser builds a tree: refuses a document type declaration,
// a tree deeper than kMaxXmlDepth or with more than kMaxXmlElements elements, and markup that
// breaks off (an unclosed tag, comment, section or element).
int scanMarkup(std::string_view xml) {
  size_t i = 0;
  int depth = 0;
  size_t elements = 0;
  auto skipPast = [&](std::string_view end) {
    size_t at = xml.find(end, i);
    if (at == std::string_view::npos) return false;
    i = at + end.size();
    return true;
  };
  while (true) {
    size_t lt = xml.find('<', i);
    if (lt == std::string_view::npos) break;
    i = lt;
    std::string_view rest = xml.substr(i);
    if (rest.substr(0, 4) == "<!--") {
      i += 4;
      if (!skipPast("-->")) return kErrExportTruncated;
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      i += 9;
      if (!skipPast("]]>")) return kErrExportTruncated;
    } else if (rest.substr(0, 2) == "<?") {
      i += 2;
      if (!skipPast("?>")) return kErrExportTruncated;
    } else if (rest.substr(0, 2) == "<!") {
      return kErrExportDoctype;  // <!DOCTYPE, <!ENTITY and the like
    } else {
      bool closing = rest.size() > 1 && rest[1] == '/';
      // A tag starts with a name: a letter, '_', ':' or a character beyond ASCII.
      size_t nameAt = closing ? 2 : 1;
      if (nameAt >= rest.size()) return kErrExportTruncated;
      if (!nameStart(rest[nameAt])) return kErrExportNotXml;
      // The tag runs to the next '>' outside quoted attribute values.
      char quote = 0;
      size_t j = i + 1;
      for (; j < xml.size(); ++j) {
        char c = xml[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (j >= xml.size()) return kErrExportTruncated;
      if (closing) {
        --depth;
      } else if (xml[j - 1] != '/') {
        if (++depth > kMaxXmlDepth) return kErrExportTooDeep;
      }
      if (!closing && ++elements > kMaxXmlElements) return kErrExportTooDeep;
      i = j + 1;
    }
  }
  return depth > 0 ? kErrExportTruncated : kOk;
}

// A field number: decimal digits only, 1..kMaxExportField.
int fieldNumber(const char* text) {
  size_t n = std::strlen(text);
  if (n == 0 || n > 3) return 0;
  int v = 0;
  for (size_t k = 0; k < n; ++k) {
    if (text[k] < '0' || text[k] > '9') return 0;
    v = v * 10 + (text[k] - '0');
  }
  return v >= 1 && v <= kMaxExportField ? v : 0;
}

}  // namespace

bool looksLikeXml(std::string_view bytes) {
  bytes = withoutBom(bytes);
  size_t k = 0;
  while (k < bytes.size() && blank(bytes[k])) ++k;
  return k < bytes.size() && bytes[k] == '<';
}

int readXmlExport(std::string_view xml, const XmlShape& shape, XmlExport& out, int* errorDetail) {
  if (xml.size() > kMaxExportBytes) return kErrExportTooLarge;
  if (!looksLikeXml(xml)) return kErrExportNotXml;
  if (int r = scanMarkup(withoutBom(xml)); r != kOk) return r;

  pugi::xml_document doc;
  // No parse_doctype: a declaration would be skipped, never read (and the scan refused it).
  unsigned options = pugi::parse_default | pugi::parse_embed_pcdata;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto);
  if (!parsed) {
    return parsed.status == pugi::status_end_element_mismatch || parsed.status == pugi::status_bad_end_element
               ? kErrExportTruncated
               : kErrExportNotXml;
  }
  pugi::xml_node root = doc.document_element();
  if (!root || std::strcmp(root.name(), shape.root) != 0) return kErrExportWrongRoot;
  out.version = root.attribute("version").as_string();
  out.records.clear();
  for (pugi::xml_node record = root.child(shape.record); record; record = record.next_sibling(shape.record)) {
    if (out.records.size() >= kMaxExportRecords) return kErrExportTooManyRecords;
    ExportRecord r;
    for (pugi::xml_node field = record.child(shape.field); field; field = field.next_sibling(shape.field)) {
      int n = fieldNumber(field.attribute(shape.number).as_string());
      if (n == 0) {
        if (errorDetail) *errorDetail = static_cast<int>(out.records.size()) + 1;
        return kErrExportBadField;
      }
      r.fields.emplace_back(n, utf8ToTesterText(field.text().get()));
    }
    out.records.push_back(std::move(r));
  }
  if (out.records.empty()) return kErrExportNoRecords;
  return kOk;
}

}  // namespace drv
