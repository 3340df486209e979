// The KALORIN M's export: an installation test, one <Stromkreis> per circuit with its values as
// <Wert feld="n">, converted into a KALORIN C/M data file (.pt) of the version the export names.
#include "error_codes.h"
#include "export_decoders.h"
#include "export_xml.h"

namespace drv {

bool usableVersion(std::string_view version) {
  if (version.empty() || version.size() > 49) return false;
  for (char c : version)
    if (c < 0x21 || c > 0x7E || c == ';') return false;
  return true;
}

int decodeKalorinM(std::string_view body, DecodedExport& out, int* errorDetail) {
  XmlExport xml;
  if (int r = readXmlExport(body, kKalorinMXml, xml, errorDetail); r != kOk) return r;
  // The tester writes the layouts of version 4 and 5; an export without a version is version 5.
  std::string version = xml.version.empty() ? kKalorinMDefaultVersion : xml.version;
  if (!usableVersion(version) || (version.compare(0, 2, "4.") != 0 && version.compare(0, 2, "5.") != 0))
    return kErrExportBadVersion;
  out.code = "VDE0101";
  out.version = version;
  out.fileType = 2;
  out.records = std::move(xml.records);
  return kOk;
}

}  // namespace drv
