// The texts of the master-data codes (60..79).
#include "error_codes.h"
#include "error_texts.h"

namespace drv {

// Maps the master-data codes to their German texts. Any other code gives nullptr, and
// DEVERRMESSAGEFUN then shows its general text instead.
const char* masterDataErrorText(int code) {
  switch (code) {
    case kErrMdNoAnswer: return "Das Prüfgerät antwortet nicht. Die Stammdaten wurden nicht vollständig übertragen.";
    case kErrMdRefused: return "Das Prüfgerät hat die Stammdaten nicht angenommen.";
    case kErrMdLineErrors: return "Übertragungsfehler beim Senden der Stammdaten.";
    case kErrMdPortUnusable: return "Die Schnittstelle für die Stammdaten kann nicht geöffnet werden.";
    case kErrMdWrongDevice: return "An der Schnittstelle antwortet kein Prüfgerät, das Stammdaten annimmt.";
    case kErrMdBadCall: return "Ungültiger Aufruf der Stammdaten-Übertragung.";
    case kErrMdNotStarted: return "Die Stammdaten-Übertragung wurde nicht begonnen.";
    // Codes in the master-data range that have no text of their own also end here.
    default: return nullptr;
  }
}

}  // namespace drv
