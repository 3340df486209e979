// The German texts of the master-data jobs (UTF-8).
#pragma once

namespace msg {

inline constexpr const char* kKaloDeviceName = "KALORIN C/0100S QSM-T/M";
inline constexpr const char* kQxnDeviceName = "LX5/NANOVEX";
inline constexpr const char* kMasterDataSent = "Die Stammdaten erfolgreich übertragen%s.";
inline constexpr const char* kQxnRecordsSent = "%d Stammdaten wurden erfolgreich übertragen.%s";
inline constexpr const char* kUsbStickFolderTitle = "Pfad für USB-Stick wählen";
inline constexpr const char* kNoDataSaved = "Keine Daten gespeichert.";
inline constexpr const char* kOpenDeviceXmlQuestion =
    "Bitte öffnen Sie die Geräte-XML-Datei, um die Stammdaten zu ergänzen, ehe Sie die Daten übertragen.";
inline constexpr const char* kCannotReadFile = "Die Datei '%s' kann nicht gelesen werden.";
inline constexpr const char* kDeviceXmlFilterName = "Geräte XML-Datei";

}  // namespace msg
