// The German texts that only the measurement data part of the program shows (UTF-8).
#pragma once

namespace msg {

inline constexpr const char* kSaveChangedData = "Möchten Sie die geänderten Daten in eine Datei speichern?";
inline constexpr const char* kDataKeptIn = "Daten werden in der Datei %s gespeichert.";
inline constexpr const char* kRecordsDropped =
    "Die Datei '%s' enthält mehr als %ld Datensätze: %ld Datensätze wurden nicht geladen.";
inline constexpr const char* kNoMachineText = "Selektierung nicht möglich, keine Maschinenbeschreibung";
inline constexpr const char* kNoCustomerText = "Selektierung nicht möglich, keine Kundebeschreibung";
inline constexpr const char* kNoBuildingText = "Selektierung nicht möglich, keine Gebädebeschreibung";

// Titles of the two dialogs and their buttons.
inline constexpr const char* kRecordListTitle = "Protokolle auswählen";
inline constexpr const char* kKindChoiceTitle = "Datentyp wählen";
inline constexpr const char* kButtonAll = "Al&le";
inline constexpr const char* kButtonCancel = "&Abbrechen";
inline constexpr const char* kLabelFile = "Datei:";
inline constexpr const char* kLabelType = "Type:";

}  // namespace msg
