// The texts of the export conversion's error codes (40..59).
#include "error_codes.h"
#include "error_texts.h"
#include "export_formats.h"

namespace drv {

// Maps an export error code to its German text. Any other code gives nullptr, so callers must
// check before printing.
const char* exportErrorText(int code) {
  switch (code) {
    case kErrExportNotXml: return "Die Exportdatei ist keine XML-Datei.";
    case kErrExportTruncated: return "Die Exportdatei ist unvollständig (sie bricht vorzeitig ab).";
    case kErrExportWrongRoot: return "Die XML-Datei ist keine Exportdatei dieses Gerätes.";
    // "16 MB" has to match kMaxExportBytes (16 × 1024 × 1024).
    case kErrExportTooLarge: return "Die Exportdatei ist zu groß (höchstens 16 MB).";
    case kErrExportDoctype:
      return "Die Exportdatei enthält eine Dokumenttyp-Deklaration (DTD). Solche Dateien werden nicht gelesen.";
    // One text serves two limits, because scanMarkup returns kErrExportTooDeep both for depth
    // beyond kMaxXmlDepth and for more than kMaxXmlElements elements.
    case kErrExportTooDeep: return "Die Exportdatei ist zu tief verschachtelt oder enthält zu viele Elemente.";
    case kErrExportBadField: return "Die Exportdatei enthält ein Feld ohne gültige Feldnummer.";
    case kErrExportNoRecords: return "Die Exportdatei enthält keine Messungen.";
    case kErrExportBadVersion: return "Die Version der Exportdatei wird nicht unterstützt.";
    case kErrExportUnknownForm: return "Die Datei ist weder eine XML-, ETC- noch DORA-Datei des DORANEX4.";
    case kErrExportWrongStandard:
      return "Die Exportdatei enthält eine Prüfung nach einer Norm, die das Gerät nicht kennt.";
    // The number has to match kMaxExportRecords.
    case kErrExportTooManyRecords: return "Die Exportdatei enthält mehr als 100000 Messungen.";
    case kErrExportDamaged: return "Die Exportdatei ist beschädigt.";
    default: return nullptr;
  }
}

}  // namespace drv
