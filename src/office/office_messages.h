// Texts only the office part shows, beside the shared table in app/messages.h.
#pragma once

namespace msg {

// The topic name fills the one "%s".
inline constexpr const char* kDdeWrongTopic = "DDE - Falsches Thema: '%s'";
inline constexpr const char* kDdeUnknownCommand = "Unbekannter DDE-Befehl";
inline constexpr const char* kDdeSendFailed = "DDE - Datensenden funktionierte nicht";
// The same text as code 3 of StartErrorText; ExecEdit shows it when not even the fallback gives a
// launchable command.
inline constexpr const char* kPathNotFound = "Pfad nicht gefunden.";

}  // namespace msg

namespace msg {

inline constexpr const char* kExcelApostrophe =
    "Ms-Excel Dateiname darf keine Apostrophe enthalten. Benennen Sie bitte den Dateinamen um und wählen selektieren "
    "Sie ihn erneut.";
inline constexpr const char* kExcelStopped = "Erstellung der XLS-Datei wurde beendet.";
// The "%d" receives the verify result, 1 or 2.
inline constexpr const char* kExcelIncompatible = "Eine nicht kompatible Excel-Datei wurde ausgewählt (Fehler %d).";
inline constexpr const char* kExcelOpenAnyway = "Möchten Sie die Datei trotzdem öffnen?";
inline constexpr const char* kExcelOlderAppend =
    "Die ausgewählte Excel Datei wurde mit einer anderen (älteren) Programmversion erstellt. Sie muss in das aktuelle "
    "Datenformat konvertiert werden ehe neue Daten angehängt werden können.";
inline constexpr const char* kExcelOlderOpen =
    "Die ausgewählte Excel Datei wurde mit einer anderen (älteren) Programmversion erstellt und könnte nicht korrekt "
    "funktionieren.\nSoll die Datei in das aktuelle Format konvertiert werden?";
// Label of the check box in the question about an older workbook; ticking it makes
// CheckExcelFileVersion return 4, which starts ConvertFolder.
inline constexpr const char* kExcelConvertAll = "Alle Dateien des aktuellen Verzeichnisses konvertieren";
// Asked for each empty workbook unless a "for all" answer was given earlier in the same run.
inline constexpr const char* kExcelEmpty = "Es wurden keine Datensätze in der Datei gefunden.\nSoll diese leere Datei gelöscht werden?";
// "%s" is the backup path inside the BAK folder.
inline constexpr const char* kExcelBackupExists =
    "Das Backup der ausgewählten Excel Datei existiert bereits:\n%s\nSoll es gelöscht werden?";
inline constexpr const char* kExcelSavedAs = "Die ursprüngliche Excel Datei wurde gespeichert unter '%s'";
inline constexpr const char* kExcelConverted =
    "Die ausgewählte Excel Datei wurde erfolgreich in das aktuelle Datenformat konvertiert.";
// Filled with the written and the read record counts; shown only when they differ.
inline constexpr const char* kExcelRecordsMade = "%d Datensätze von %d wurden erstellt.";
inline constexpr const char* kExcelConversionCancel = "Excel-Dateien konvertierung abbrechen?";

}  // namespace msg
