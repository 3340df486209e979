// The German texts that several parts of the program share, held once. Format strings keep their
// "%s", "%d" and "%ld" placeholders. UTF-8.
#pragma once
#include <array>
#include <string>

namespace msg {

inline constexpr const char* kPortUnusable = "Selektierte COM kann nicht verwendet werden";
inline constexpr const char* kInterfaceUnusable = "Selektierte Schnittstelle (%s) kann nicht verwendet werden";
inline constexpr const char* kOutOfMemory = "Nicht genug Speicher vorhanden (%ld Bytes).";
inline constexpr const char* kDeleteFileQuestion = "Datei '%s' löschen?";
inline constexpr const char* kCannotDelete =
    "Die Datei %s kann nicht gelöscht werden.\nWahrscheinlich wird die Datei von einer anderen Anwendung "
    "verwendet oder sie ist schreibgeschützt.";
inline constexpr const char* kCannotOpen = "Die Datei '%s' kann nicht geöffnet werden.";
inline constexpr const char* kCannotRead = "Die Datei '%s' kann nicht gelesen werden.";
inline constexpr const char* kCannotWrite =
    "Die Datei '%s' kann nicht geschrieben werden.\nWahrscheinlich wird die Datei von einer anderen "
    "Anwendung verwendet oder sie ist schreibgeschützt.";
inline constexpr const char* kOverwriteQuestion = "Datei '%s' schon vorhanden. Überschreiben?";
inline constexpr const char* kUnexpectedData = "Die Datei '%s' enthält nicht die erwarteten Daten.";
inline constexpr const char* kAppendToTable = "Daten an %d Datensätze in Datei %s anfügen?";
inline constexpr const char* kOverwriteTable = "Datei  %s überschreiben?";
inline constexpr const char* kOverwriteInvalidTable = "Datei enthält keine gültigen Daten. Überschreiben?";
inline constexpr const char* kInvalidDataFile = "Unzulässige Daten-Datei '%s' (%ld).";
inline constexpr const char* kNoFormFile = "Keine Formulardatei: '%s'.";
inline constexpr const char* kCannotRun = "%s kann nicht ausgeführt werden.\n%s";
inline constexpr const char* kFormTooSmall = "Die Datei '%s' ist zu klein für  %d ausgewählte Geräte/Kreise.";
inline constexpr const char* kFormTooManyRecords = "Die Datei '%s' enthält zu viele Geräte/Kreise.";
inline constexpr const char* kFormTooManyFormulas = "Die Datei '%s' enthält zu viele Formeln.";
inline constexpr const char* kIncompatibleFile = "Nicht kompatible Datei '%s' für  %s Daten.";
inline constexpr const char* kCannotSort = "Datei kann nicht sortiert werden";
inline constexpr const char* kRtfStopped = "Erstellung der RTF-Datei wurde beendet.";
inline constexpr const char* kValuesIncomplete = "Werte wurden nicht vollständig eingegeben.\nWeiter?";
inline constexpr const char* kValuesIncorrectContinue =
    "Werte werden zum Teil als inkorrekt gekennzeichnet.\nWeiter?";
inline constexpr const char* kValuesIncorrect = "Werte werden zum Teil als inkorrekt gekennzeichnet.";
inline constexpr const char* kFunctionMissing = "Die Funktion '%s' fehlt in der Datei '%s'.";
inline constexpr const char* kCommandNotAvailable = "Die Funktion %d ist in dieser Programmversion nicht verfügbar.";
inline constexpr const char* kBatchJobStillRunning =
    "Ein anderer Stapelauftrag läuft nach %ld Sekunden Wartezeit noch. Dieser Auftrag wird nicht ausgeführt.";
inline constexpr const char* kNoRadioData = "Keine Funkdaten gelesen.  'LUXATOR 5 FUNK' anklicken.";

// Column titles of the record list.
inline constexpr const char* kColBuilding = "Gebäude";
inline constexpr const char* kColCircuit = "Stromkreis";
inline constexpr const char* kColAppliance = "Gerät";
inline constexpr const char* kColDate = "Datum";
inline constexpr const char* kColResult = "Result";
inline constexpr const char* kColDistributor = "Verteiler";
inline constexpr const char* kColRcd = "FI";
inline constexpr const char* kColRcdType = "FI-Typ";
inline constexpr const char* kColRcdChar = "FI-Charakt.";
inline constexpr const char* kColCircuitChar = "Strkr-Charakt.";
inline constexpr const char* kColRated = "Inom";
inline constexpr const char* kColPlace = "Ort";
inline constexpr const char* kColId = "Id-Nr";
inline constexpr const char* kColSerial = "Fabr.-Nr.";
inline constexpr const char* kColOrder = "Auftrag-Nr.";
inline constexpr const char* kColSystem = "System";
inline constexpr const char* kColAddr = "Addr";
inline constexpr const char* kColCustomer = "Kunde";
inline constexpr const char* kColRecord = "Datensatz";
inline constexpr const char* kColComment = "Kommentar";
inline constexpr const char* kColMeasureDate = "Messdatum";
inline constexpr const char* kColMeasureTime = "Messzeit";
inline constexpr const char* kColCommand = "Befehl";

// Filters of the form dialogs ("name|pattern|" pairs).
inline constexpr const char* kFilterForms = "MS-WORD-Formularvorlage|*.frm|MS-WORD-Protokollvorlage|*.rtf|";
inline constexpr const char* kFilterReports = "MS-WORD-Messprotokoll |*.rtf|";

// Display names of the 16 data kinds, by kind number.
inline constexpr std::array<const char*, 16> kDataKindNames = {
    "KALORIN 0100S QSM",
    "KALORIN C/0100S QSM-T/M",
    "DORANEX/MIRALEX 0700",
    "DORANEX/MIRALEX 0701S",
    "DORANEX/MIRALEX 0702S",
    "DORANEX/MIRALEX 0701S/0702S",
    "DORANEX/MIRALEX 0751",
    "DORANEX/MIRALEX 601",
    "LX5/NANOVEX",
    "KALORIN 204",
    "DORANEX/MIRALEX 601 (IEC 1010)",
    "DORANEX/MIRALEX 60335 (VDE 700)",
    "DORANEX/MIRALEX 60950 (VDE 805)",
    "DORANEX/MIRALEX 601 (BS)",
    "Doranex QVN-W",
    "Doranex4",
};

// The display name of a kind, "" outside 0..15.
inline std::string dataKindName(int kind) {
  return kind >= 0 && kind < 16 ? kDataKindNames[static_cast<size_t>(kind)] : "";
}

}  // namespace msg
