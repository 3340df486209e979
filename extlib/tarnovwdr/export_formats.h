// The export files of the KALORIN M, the ORBELON and the DORANEX4 (XML, ETC and DORA forms): the
// names and limits that the converters and the tester simulator, which writes example exports,
// share. README.md describes the formats.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace drv {

// The header line the program puts in front of an export ("VELMARK;KALORIN M" CR LF ...).
inline constexpr const char* kKalorinMHeader = "VELMARK;KALORIN M";
inline constexpr const char* kOrbelonHeader = "ORBELON";
inline constexpr const char* kDoranex4Header = "DORANEX4";

// Limits of an export (without the header line). A larger file, a deeper tree or more elements
// are refused before anything is built in memory.
inline constexpr std::size_t kMaxExportBytes = 16u * 1024 * 1024;
inline constexpr int kMaxXmlDepth = 16;
inline constexpr std::size_t kMaxXmlElements = 2000000;
inline constexpr std::size_t kMaxExportRecords = 100000;
inline constexpr int kMaxExportField = 550;

// The XML exports: a root, one element per record, one element per field with its number in an
// attribute and the value (UTF-8) as text. The root's "version" attribute carries the data file
// version.
struct XmlShape {
  const char* root;
  const char* record;
  const char* field;
  const char* number;  // the field element's attribute with the field number
};
inline constexpr XmlShape kKalorinMXml = {"KalorinM", "Stromkreis", "Wert", "feld"};
inline constexpr XmlShape kOrbelonXml = {"OrbelonExport", "Pruefung", "Feld", "nr"};
inline constexpr XmlShape kDoranex4Xml = {"Doranex4", "Geraet", "Feld", "nr"};

// The DORANEX4 exchange program's text form: first line "[DORANEX4-ETC]", then "Version=...",
// then per record a line "[Geraet]" followed by "number=value" lines (tester bytes, CR LF).
inline constexpr const char* kEtcFirstLine = "[DORANEX4-ETC]";
inline constexpr const char* kEtcRecordLine = "[Geraet]";
// The tester's own binary form: "DORA", format byte 1, version (length byte, text), record
// count (4 bytes, little-endian); per record its field count (2 bytes), per field its number
// (2 bytes), value length (1 byte) and value (tester bytes).
inline constexpr const char kDoraMagic[4] = {'D', 'O', 'R', 'A'};
inline constexpr unsigned char kDoraFormat = 1;

// Data file versions the exports give.
inline constexpr const char* kKalorinMDefaultVersion = "5.01";
inline constexpr const char* kDoranex4DefaultVersion = "S4_1.0";

// One record: its fields in file order (values in the tester's bytes).
struct ExportRecord {
  std::vector<std::pair<int, std::string>> fields;
};

}  // namespace drv
