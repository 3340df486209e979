// ORBELON_STATICDATA_TO_XML and DORANEX4_STATICDATA_TO_XML, and the files they write.
#include "master_data_xml.h"

#include <pugixml.hpp>

#include "data/data_kind.h"
#include "data/file_layout.h"
#include "data/oem_text.h"
#include "driver_log.h"
#include "master_data_protocol.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace drv::masterdata {
namespace {

// Field numbers of one data-file layout; 0 means the layout has no such field, which yields an
// empty text.
struct Layout {
  int id, idFallback, designation, manufacturer, type, customer, street, zip, city, order;
};
constexpr Layout kApplianceLayout{27, 60, 57, 58, 59, 61, 62, 63, 64, 301};
// VDE0LX5 has no fallback identifier and no manufacturer, type or address fields, so these stay
// empty.
constexpr Layout kLx5Layout{27, 0, 24, 0, 0, 28, 0, 0, 0, 217};

struct Attribute {
  const char* name;
  std::string Appliance::*member;
};
// The order here fixes both the XML attribute order and the nine columns of the stick file.
const Attribute kAttributes[] = {
    {"id", &Appliance::id},           {"designation", &Appliance::designation},
    {"manufacturer", &Appliance::manufacturer}, {"type", &Appliance::type},
    {"customer", &Appliance::customer}, {"street", &Appliance::street},
    {"zip", &Appliance::zip},         {"city", &Appliance::city},
    {"order", &Appliance::order},
};

// Strips spaces only, not tabs; a text of spaces alone becomes empty.
std::string trimmed(std::string s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// UTF-8 text as an attribute value: markup characters as references, control characters
// (which XML 1.0 cannot hold) as spaces.
std::string attributeText(std::string_view utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Apostrophes pass unchanged because every value is written inside double quotes. Bytes 0x80
      // and above also pass unchanged, as parts of UTF-8 sequences.
      default: out.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
    }
  }
  return out;
}

std::string appliancesXml(const std::vector<Appliance>& appliances) {
  std::string out;
  for (const Appliance& a : appliances) {
    out += "  <Appliance";
    for (const auto& attr : kAttributes) {
      const std::string& value = a.*(attr.member);
      if (value.empty()) continue;
      // Each value is converted from Windows-1252 to UTF-8 before escaping, matching the UTF-8
      // declaration; empty values are left out.
      out += std::string(" ") + attr.name + "=\"" + attributeText(platform::ansiToUtf8(value)) + "\"";
    }
    out += "/>\n";
  }
  return out;
}

}  // namespace

std::string_view dataFileTextOf(const char* buffer) {
  if (!buffer) return {};
  size_t n = 0;
  while (buffer[n] != '\0' || (n > 0 && buffer[n - 1] != '\r' && buffer[n - 1] != '\n')) ++n;
  return std::string_view(buffer, n);
}

std::vector<Appliance> appliancesOf(std::string_view text) {
  std::vector<Appliance> out;
  data::SplitImage split = data::splitImage(text);
  // Without a header naming the file type, there are no appliances.
  if (!split.header || !split.header->type) return out;
  std::string_view code = split.header->type->code;
  // Only these two type codes map to a layout; any other file yields an empty list.
  const Layout* layout = code == "VDE0701" ? &kApplianceLayout : code == "VDE0LX5" ? &kLx5Layout : nullptr;
  if (!layout) return out;
  for (const auto& span : split.records) {
    // Indexed by field number, with slot 0 unused. Numbers outside 1..kExtendedFieldLimit are
    // dropped, and a later token with the same number overwrites an earlier one.
    std::string fields[data::kExtendedFieldLimit + 1];
    data::forEachToken(text.substr(span.offset, span.length), [&](std::string_view token) {
      auto t = data::parseToken(token);
      if (t && t->number >= 1 && t->number <= data::kExtendedFieldLimit)
        fields[t->number] = data::oemValueToAnsi(t->value).substr(0, 250);
    });
    auto field = [&](int n) { return n > 0 ? trimmed(fields[n]) : std::string(); };
    Appliance a;
    a.id = field(layout->id);
    // Field 60 stands in for an empty identifier under VDE0701; a record with neither is skipped.
    if (a.id.empty()) a.id = field(layout->idFallback);
    if (a.id.empty()) continue;
    a.designation = field(layout->designation);
    a.manufacturer = field(layout->manufacturer);
    a.type = field(layout->type);
    a.customer = field(layout->customer);
    a.street = field(layout->street);
    a.zip = field(layout->zip);
    a.city = field(layout->city);
    a.order = field(layout->order);
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<DeviceDescription> readDeviceXml(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxDeviceXmlBytes) return std::nullopt;
  pugi::xml_document doc;
  // Only the plain elements and attributes: no entity of a document type is ever expanded.
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8))
    return std::nullopt;
  pugi::xml_node root = doc.document_element();
  // Any other root element refuses the file. model may be empty, but a missing or empty sequence
  // also refuses it.
  if (std::string_view(root.name()) != "OrbelonDevice") return std::nullopt;
  DeviceDescription d;
  d.model = root.attribute("model").as_string();
  d.sequence = root.attribute("sequence").as_string();
  if (d.sequence.empty()) return std::nullopt;
  return d;
}

std::string orbelonXml(const std::vector<Appliance>& appliances, const DeviceDescription& device,
                       std::string_view dataFileName) {
  // The file name goes into source as given, in UTF-8: it is escaped but not converted.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrbelonMasterData version=\"1\" source=\"" +
         attributeText(dataFileName) + "\" model=\"" + attributeText(device.model) + "\" sequence=\"" +
         attributeText(device.sequence) + "\">\n" + appliancesXml(appliances) + "</OrbelonMasterData>\n";
}

std::string doranex4Xml(const std::vector<Appliance>& appliances, std::string_view dataFileName) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doranex4MasterData version=\"1\" source=\"" +
         attributeText(dataFileName) + "\">\n" + appliancesXml(appliances) + "</Doranex4MasterData>\n";
}

std::string doranex4StickFile(const std::vector<Appliance>& appliances, std::string_view dataFileName) {
  // The name is converted to Windows-1252 before escaping, because the whole stick file is
  // Windows-1252.
  std::string out = "DORA-STAMM;1;" + escapeValue(platform::utf8ToAnsi(std::string(dataFileName))) + "\r\n";
  for (const Appliance& a : appliances) {
    bool first = true;
    // All nine values are written, empty ones too, so every line has eight separators and each
    // column keeps its place.
    for (const auto& attr : kAttributes) {
      if (!first) out += ';';
      first = false;
      out += escapeValue(a.*(attr.member));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace drv::masterdata

namespace {

namespace md = drv::masterdata;

// Writes the file through a temporary name; the number of appliances, or 0 when there are none
// or it cannot be written (nothing is left behind then).
int writeAppliances(const char* output, const std::string& bytes, size_t count, const char* what) {
  // An empty list writes nothing, so any existing output file is not replaced.
  if (count == 0) {
    drv::log("%s: no appliances\r\n", what);
    return 0;
  }
  if (!platform::writeFileAtomic(output, bytes)) {
    drv::log("%s: cannot write <%s>\r\n", what, output);
    return 0;
  }
  drv::log("%s: %zu appliance(s) -> <%s>\r\n", what, count, output);
  return static_cast<int>(count);
}

const char* nameOr(const char* name) { return name ? name : ""; }

}  // namespace

extern "C" {

int ORBELON_STATICDATA_TO_XML(const char* text, const char* output, const char* deviceXml, const char* dataFileName) {
  // A missing text, output path or device file name gives -1 before anything is read.
  if (!text || !output || !*output || !deviceXml) return -1;
  // Reading one byte past the limit lets readDeviceXml see an oversized file and refuse it.
  auto bytes = platform::readFile(deviceXml, md::kMaxDeviceXmlBytes + 1);
  auto device = bytes ? md::readDeviceXml(*bytes) : std::nullopt;
  if (!device) {
    drv::log("ORBELON_STATICDATA_TO_XML: device file <%s> unusable\r\n", deviceXml);
    // 10000 reports an unreadable or unusable device description; otherwise the result is 0 for no
    // appliances or a failed write, else the appliance count.
    return 10000;
  }
  auto appliances = md::appliancesOf(md::dataFileTextOf(text));
  return writeAppliances(output, md::orbelonXml(appliances, *device, nameOr(dataFileName)), appliances.size(),
                         "ORBELON_STATICDATA_TO_XML");
}

int DORANEX4_STATICDATA_TO_XML(const char* text, const char* output, const char* dataFileName, int stick) {
  if (!text || !output || !*output) return -1;
  auto appliances = md::appliancesOf(md::dataFileTextOf(text));
  // stick chooses the ".dora" text file instead of the XML; both list the same appliances.
  std::string bytes = stick ? md::doranex4StickFile(appliances, nameOr(dataFileName))
                            : md::doranex4Xml(appliances, nameOr(dataFileName));
  return writeAppliances(output, bytes, appliances.size(), "DORANEX4_STATICDATA_TO_XML");
}

}  // extern "C"
