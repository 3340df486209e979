// The German texts of the device readers (UTF-8). The texts shared with other subsystems live in
// app/messages.h.
#pragma once

namespace msg {

inline constexpr const char* kDeviceNotRecognised = "Gerät nicht erkannt";
inline constexpr const char* kDeviceMemoryEmpty = "Gerätespeicher leer.";
inline constexpr const char* kCannotReadFromPort = "Von der selektierten Schnittstelle kann nicht gelesen werden.";
inline constexpr const char* kReadError = "Fehler beim Auslesen";
inline constexpr const char* kReadingKalorinCFailed = "Fehler beim Lesen des Kalorin C (%d).";
// The memory transfer broke off; the text mode read only the tester's current values.
inline constexpr const char* kKalorinCTextModeOnly =
    "Die Speicherübertragung wurde abgebrochen. Es konnten nur die reduzierten Daten des Textmodus "
    "(aktuelle Messwerte) gelesen werden.";
// Reading through the driver library.
inline constexpr const char* kOpenLogQuestion = "LOG-Datei öffnen?";
inline constexpr const char* kSaveLogQuestion = "LOG-Datei speichern?";
inline constexpr const char* kClearMemoryQuestion = "Gerätespeicher löschen?";
inline constexpr const char* kDeviceReadingProceeds = "Device reading will proceed now";
inline constexpr const char* kCancelReadingQuestion = "Einlesen abbrechen?";
inline constexpr const char* kCancelPreparingQuestion = "Daten vorbereiten abbrechen?";
inline constexpr const char* kKalorin204Instruction =
    "Wählen Sie am Kalorin den Menüpünkt 'Datenübertragung'.\nBetätigen Sie hier die Schaltfläche "
    "'OK'.\nDrücken Sie am Kalorin die 'START'-Taste.";
inline constexpr const char* kNoPortEntry = "- - -";
inline constexpr const char* kUsbComEntry = "USB-COM";
inline constexpr const char* kPortDialogTitle = "Schnittstellenauswahl";
inline constexpr const char* kPortDialogLabel = "Schnittstelle";
// The second line under "Selektierte Schnittstelle (%s) kann nicht verwendet werden" when the
// device exists but this user may not open it.
inline constexpr const char* kPortAccessDenied =
    "Keine Berechtigung für %s: Zugriff hat die Gruppe '%s' (Benutzer zur Gruppe hinzufügen und neu anmelden).";

// Progress dialog titles and lines.
inline constexpr const char* kReadMemoryTitle = "Speicher lesen";
inline constexpr const char* kReadNanovexTitle = "NANOVEX Speicher lesen";
inline constexpr const char* kMasterDataTitle = "Stammdaten-Übertragung";
inline constexpr const char* kPrepareUserDataTitle = "Anwenderdaten präparieren";
inline constexpr const char* kKalorinReadTitle = "Kalorin Speicher lesen";
inline constexpr const char* kKalorinReadAgainTitle = "Kalorin Speicher lesen - Wiederholung";
inline constexpr const char* kSearchingDevice = "Gerät wird gesucht";

// The system message boxes of the 204 reader (caption "KALO"); the tester's maker wrote them in
// English.
inline constexpr const char* kKaloCaption = "KALO";
inline constexpr const char* kCantReadKaloData = "Can't read KALO data.";
inline constexpr const char* kKaloChecksumError = "Checksum error.";
inline constexpr const char* kNoKalo204DatFile = "No KALO204.DAT file.";

}  // namespace msg
