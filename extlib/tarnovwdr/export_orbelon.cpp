// The ORBELON's export: appliance tests after DIN VDE 0701, 0702, 0701-0702 and 0751, one
// <Pruefung> per appliance with its values as <Feld nr="n">; field 2 is the tester's record header
// whose 13th character names the standard. It becomes a DORANEX/MIRALEX data file (.ps).
#include "data/data_kind.h"
#include "error_codes.h"
#include "export_decoders.h"
#include "export_xml.h"

namespace drv {
namespace {

bool orbelonTests(int kind) {
  return kind == data::kDoranex0701 || kind == data::kDoranex0702 || kind == data::kDoranex0701_0702 ||
         kind == data::kDoranex0751;
}

}  // namespace

int decodeOrbelon(std::string_view body, DecodedExport& out, int* errorDetail) {
  XmlExport xml;
  if (int r = readXmlExport(body, kOrbelonXml, xml, errorDetail); r != kOk) return r;
  for (size_t i = 0; i < xml.records.size(); ++i) {
    std::string header;
    for (const auto& [number, value] : xml.records[i].fields)
      if (number == 2) header = value;
    if (!orbelonTests(data::kindOfRecordHeader(header))) {
      if (errorDetail) *errorDetail = static_cast<int>(i) + 1;
      return kErrExportWrongStandard;
    }
  }
  out.code = "VDE0701";
  out.version.clear();
  out.fileType = 3;
  out.records = std::move(xml.records);
  return kOk;
}

}  // namespace drv
