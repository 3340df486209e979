// The installer's own messages (its string table), in UTF-8, and the names it works with.
#pragma once

namespace setup::text {

// Every SetupMsgBox call uses this as the box caption, and so does the agreement button box.
inline constexpr const char* kTitle = "Programm Setup";                                     // 1200
inline constexpr const char* kNoMemory = "Nicht genug Speicher zur Programmausführung.";     // 1201
inline constexpr const char* kFatalError = "Fataler Programmfehler %d.";                    // 1202
// The %c takes a single character; CheckProgramDir passes the first character of the directory.
inline constexpr const char* kNotAHardDisk = "Laufwerk %c: ist keine Festplatte!";           // 1204
// The %s receives the name as the user typed it, before it is trimmed and expanded.
inline constexpr const char* kBadDirectoryName = "Unzulässiger Verzeichnisname '%s'";       // 1205
inline constexpr const char* kCannotCreateDirectory = "Verzeichnis '%s' kann nicht erstellt werden.";  // 1207
inline constexpr const char* kCannotUnpack =
    "Dateien können nicht nach Verzeichnis '%s' ausgepackt werden. Fehler %d.";  // 1210
// SetUpDirs puts the missing first archive's name on the second line.
inline constexpr const char* kWrongDisk = "Falsche Installationsdiskette.\n%s";  // 1211
inline constexpr const char* kInstalled = "Programm erfolgreich installiert.";   // 1212
// The format arguments must match each placeholder because SetupMsgBox formats them printf-style;
// a mismatch is undefined behaviour.
inline constexpr const char* kCannotWriteFile = "Datei '%s' kann nicht geschrieben werden.";  // 1214
inline constexpr const char* kCannotInstallGroup = "Die Programmgruppe kann nicht installiert werden.";  // 1216
inline constexpr const char* kOtherVersionInstalled =
    "Eine andere Programmversion ist bereits im selektierten Verzeichnis installiert. Soll sie "
    "überschrieben werden?";                                                      // 1219
inline constexpr const char* kCannotRun = "%s kann nicht ausgeführt werden.\n%s";  // 1221
inline constexpr const char* kInsertDisk1 = "Bitte Diskette 1 einlegen, dann auf OK klicken.";  // 1318
inline constexpr const char* kInsertNextDisk = "Bitte die nächste Diskette einlegen, dann OK.";  // 1320
inline constexpr const char* kInsertAccessDisk =
    "Wenn Sie ACCESS 97 verwenden, dann die Diskette 'ACCESS 97' einlegen.\nWenn Sie ACCESS 2000 verwenden, "
    "dann die Diskette 'ACCESS 2000' einlegen.";  // 1323

// The unpacker's file error: system error code, its text, the file.
inline constexpr const char* kFileError = "ERR #%X\r\n%s\r\n%s";

// Dialog texts.
inline constexpr const char* kDirPrompt = "Bitte Programmverzeichnis eingeben:";
// The texts below are plain strings, not formats.
inline constexpr const char* kEditorPrompt = "Textverarbeitungsprogramm aussuchen:";
inline constexpr const char* kLicenseTitle = "Lizenzvereinbarung:";
inline constexpr const char* kButtonEnd = "&Ende";
// The answer script compares typed answers with this literal, ampersand included.
inline constexpr const char* kButtonOk = "&OK";
inline constexpr const char* kButtonAccept = "Ich akzeptiere die Lizenzvereinbarung";

inline constexpr const char* kProductName = "TARNOVW";
inline constexpr const char* kProductVersion = "V10.0";
inline constexpr const char* kVariantName = "ZEPRA10";

}  // namespace setup::text
