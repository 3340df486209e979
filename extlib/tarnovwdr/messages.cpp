// DEVERRMESSAGEFUN: the German message of every error code of the library, shown through the
// program's message boxes (SET_UI_HOST). The reading codes' texts are here; the export and
// master-data conversions bring their own texts (export_messages.cpp, master_data_messages.cpp),
// and until they are linked in, the fallbacks below leave those codes to the general text.
#include <string>

#include "app/msgbox.h"
#include "driver_log.h"
#include "error_codes.h"
#include "error_texts.h"

namespace drv {

const char* readErrorText(int code) {
  switch (code) {
    case kErrNoAnswer: return "Das Gerät antwortet nicht. Bitte Verbindungskabel, Schnittstelle und Gerät prüfen.";
    case kErrTransmission: return "Übertragungsfehler: die Daten kamen wiederholt gestört an (Prüfsumme).";
    case kErrUnknownDevice: return "An der Schnittstelle antwortet kein Gerät, das hier gelesen werden kann.";
    case kErrLineBrokenOff: return "Die Übertragung wurde unterbrochen. Bitte Verbindung prüfen und erneut lesen.";
    case kErrLogNotWritable: return "Die LOG-Datei kann nicht geschrieben werden.";
    case kErrPortUnusable: return "Die Schnittstelle kann nicht geöffnet werden.";
    case kErrCancelled: return "Das Einlesen wurde abgebrochen.";
    case kErrFileNotCreated: return "Die Ausgabedatei kann nicht angelegt werden.";
    case kErrFileNotWritten: return "Die Ausgabedatei kann nicht geschrieben oder umbenannt werden.";
    case kErrLogNotReadable: return "Die Datei kann nicht gelesen werden.";
    case kErrLogGarbled: return "Die LOG-Datei ist beschädigt oder keine Geräte-LOG-Datei.";
    case kErrUnexpectedKind: return "Die Daten des Geräts passen zu keinem Messdatei-Typ dieses Geräts.";
    case kErrTooLarge: return "Zu viele Daten für eine Messdatei.";
    case kErrNothingStored: return "Gerätespeicher leer.";
    case kErrTargetNotWritable: return "Die Messdatei kann nicht geschrieben werden.";
    default: return nullptr;
  }
}

// Strong definitions in the export and master-data files replace these.
__attribute__((weak)) const char* exportErrorText(int) { return nullptr; }
__attribute__((weak)) const char* masterDataErrorText(int) { return nullptr; }

}  // namespace drv

namespace {

const char* textOfCode(int code) {
  // A hand-held tester's code carries its reason in its last two digits.
  if (code >= 100) code %= 100;
  if (code >= drv::kErrExportFirst && code <= drv::kErrExportLast) return drv::exportErrorText(code);
  if (code >= drv::kErrMasterDataFirst && code <= drv::kErrMasterDataLast) return drv::masterDataErrorText(code);
  return drv::readErrorText(code);
}

}  // namespace

extern "C" int DEVERRMESSAGEFUN(void* /*owner*/, const char* program, int code, const char* text1, const char* text2,
                                int detail) {
  std::string message;
  if (const char* text = textOfCode(code)) message = text;
  else message = "Fehler bei der Geräteübertragung.";
  message += " (Fehler " + std::to_string(code);
  if (detail) message += ", Stelle " + std::to_string(detail);
  message += ")";
  if (text1 && *text1) message += std::string("\n") + text1;
  if (text2 && *text2) message += std::string("\n") + text2;
  drv::log("DEVERRMESSAGEFUN %d detail %d\r\n", code, detail);
  app::MsgBoxCaption(program && *program ? program : "TARNOVW", app::kMbError, "%s", message.c_str());
  return 0;
}
