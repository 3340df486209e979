/*
 * Turns the bytes of a data file into one of five export forms a tester sends. readDataFile splits
 * the file with data::splitImage, keeps the header version, and keeps each record's numbered
 * fields in their order. makeExport then picks the version each form carries. It hands the fields
 * to the XML writer for three shapes, to the ETC key=value text, or to the binary DORA form.
 * exportFormByName maps the names given on a command line to those forms.
 */
#include "tools/testersim/export_writer.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "data/file_layout.h"
#include "export_formats.h"
#include "export_text.h"

namespace testersim {
namespace {

using Record = std::vector<std::pair<int, std::string>>;

// version comes from the header line. Each record is its fields as (number, value) pairs, in file
// order.
struct Source {
  std::string version;
  std::vector<Record> records;
};

std::optional<Source> readDataFile(const std::string& bytes, std::string* error) {
  data::SplitImage split = data::splitImage(bytes);
  // Fails only when no header is found; error must be non-null, which makeExport ensures.
  if (!split.header) {
    *error = "not a data file (no data type code in the first line)";
    return std::nullopt;
  }
  Source s;
  s.version = split.header->version;
  for (const data::LineSpan& span : split.records) {
    Record r;
    data::forEachToken(std::string_view(bytes).substr(span.offset, span.length), [&](std::string_view token) {
      auto t = data::parseToken(token);
      // Tokens that fail to parse, or whose number is outside 1..kMaxExportField, are dropped. A
      // record left with no fields still appears, empty.
      if (t && t->number >= 1 && t->number <= drv::kMaxExportField) r.emplace_back(t->number, std::string(t->value));
    });
    s.records.push_back(std::move(r));
  }
  return s;
}

std::string xmlEscaped(const std::string& oem) {
  std::string out;
  // The text is converted to UTF-8 first, so the escaping works on the converted bytes.
  // Apostrophes stay, since every attribute is written in double quotes.
  for (char c : drv::testerTextToUtf8(oem)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string xmlExport(const drv::XmlShape& shape, const std::string& version, const Source& s) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<";
  out += shape.root;
  // The version attribute is left out when empty, which is always the case for Orbelon.
  if (!version.empty()) out += " version=\"" + xmlEscaped(version) + "\"";
  out += ">\r\n";
  for (const Record& r : s.records) {
    out += std::string("  <") + shape.record + ">\r\n";
    // Each field becomes one line, its number as the attribute named by shape.number.
    for (const auto& [number, value] : r)
      out += std::string("    <") + shape.field + " " + shape.number + "=\"" + std::to_string(number) + "\">" +
             xmlEscaped(value) + "</" + shape.field + ">\r\n";
    out += std::string("  </") + shape.record + ">\r\n";
  }
  out += std::string("</") + shape.root + ">\r\n";
  return out;
}

std::string etcExport(const std::string& version, const Source& s) {
  // Unlike the XML forms, the version and values are written unescaped. Each field is a
  // "number=value" line, and lines end in CRLF.
  std::string out = std::string(drv::kEtcFirstLine) + "\r\nVersion=" + version + "\r\n";
  for (const Record& r : s.records) {
    out += std::string(drv::kEtcRecordLine) + "\r\n";
    for (const auto& [number, value] : r) out += std::to_string(number) + "=" + value + "\r\n";
  }
  return out;
}

// Little-endian, with values cut to 16 bits: 0x1234 is written as 0x34 then 0x12.
void put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Layout: four magic bytes, a format byte, a version-length byte and the version. A 32-bit
// little-endian record count follows. Each record then has a 16-bit field count, and each field a
// 16-bit number, a length byte and the value.
std::string doraExport(const std::string& version, const Source& s) {
  std::string out(drv::kDoraMagic, 4);
  out += static_cast<char>(drv::kDoraFormat);
  out += static_cast<char>(version.size());
  out += version;
  auto count = static_cast<std::uint32_t>(s.records.size());
  for (int k = 0; k < 4; ++k) out += static_cast<char>((count >> (8 * k)) & 0xFF);
  for (const Record& r : s.records) {
    put16(out, static_cast<unsigned>(r.size()));
    for (const auto& [number, value] : r) {
      put16(out, static_cast<unsigned>(number));
      // Cut to 255 bytes so the length fits in its single byte.
      std::string v = value.substr(0, 255);
      out += static_cast<char>(v.size());
      out += v;
    }
  }
  return out;
}

// rfind at position 0 can only match at the start, so this tests the prefix alone.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::optional<ExportForm> exportFormByName(const std::string& name) {
  if (name == "kalorin-m") return ExportForm::KalorinM;
  if (name == "orbelon") return ExportForm::Orbelon;
  if (name == "doranex4-xml") return ExportForm::Doranex4Xml;
  if (name == "doranex4-etc") return ExportForm::Doranex4Etc;
  if (name == "doranex4-dora") return ExportForm::Doranex4Dora;
  return std::nullopt;
}

std::optional<std::string> makeExport(ExportForm form, const std::string& dataFileBytes, std::string* error) {
  std::string ignored;
  // ignored lets readDataFile write its message even when the caller passed no error string.
  auto source = readDataFile(dataFileBytes, error ? error : &ignored);
  if (!source) return std::nullopt;
  // The tester keeps the version of the records it was given where its exports know it.
  std::string kaloVersion = startsWith(source->version, "4.") || startsWith(source->version, "5.")
                                ? source->version
                                : drv::kKalorinMDefaultVersion;
  std::string doraVersion = startsWith(source->version, "S4_1.") && source->version.size() <= 49
                                ? source->version
                                : drv::kDoranex4DefaultVersion;
  switch (form) {
    case ExportForm::KalorinM: return xmlExport(drv::kKalorinMXml, kaloVersion, *source);
    case ExportForm::Orbelon: return xmlExport(drv::kOrbelonXml, "", *source);
    case ExportForm::Doranex4Xml: return xmlExport(drv::kDoranex4Xml, doraVersion, *source);
    case ExportForm::Doranex4Etc: return etcExport(doraVersion, *source);
    case ExportForm::Doranex4Dora: return doraExport(doraVersion, *source);
  }
  // Reached only for a value outside the five named forms.
  return std::nullopt;
}

}  // namespace testersim
