// Template faults: the numbers and texts of a bad template, and the one message box that shows a
// fault with the template's (shortened) path, the read position and the bytes around it.
#pragma once
#include <cstdint>
#include <string>

#include "report/template_source.h"

namespace report {

namespace fault {
inline constexpr int kMixedRun = 1;
inline constexpr int kCodeInValueRun = 2;
inline constexpr int kNoBlockEndAfterPageBreak = 3;
inline constexpr int kNoPageBreakEnd = 4;
inline constexpr int kBlockStartPosition = 5;
inline constexpr int kNoBlockEnd = 6;
inline constexpr int kNoAdvanceInBlock = 7;
inline constexpr int kSortBlockEndOutside = 8;
inline constexpr int kTooManySortBlocks = 9;
inline constexpr int kSortBlockStartMisplaced = 10;
inline constexpr int kSortFieldsRepeated = 11;
inline constexpr int kSortBlockNotClosed = 12;
inline constexpr int kSortFieldList = 13;
inline constexpr int kSortFieldMissing = 14;
inline constexpr int kPageBreakInSortBlock = 15;
inline constexpr int kBlockStartInSortBlock = 16;
inline constexpr int kBlockEndInSortBlock = 17;
inline constexpr int kIdentifierOutsideUpdate = 18;
inline constexpr int kConditionNesting = 19;
inline constexpr int kConditionInSortBlock = 20;
inline constexpr int kTooManyRemovals = 21;
inline constexpr int kConditionList = 22;
inline constexpr int kOpenRepeatBlock = 98;
inline constexpr int kDateFormat = 133;
}  // namespace fault

// The text of faults 1 to 18, "E<n>" for the others.
std::string FaultText(int number);

// Drops the folders from the path in a message: "C:\Forme\VDE\test.frm" shows as "C:test.frm",
// "/home/u/Forme/test.frm" as "test.frm".
std::string ShortenPathInMessage(const std::string& text);

// The whole message: "Unzulässige Daten-Datei '<path>' (<position>).", shortened and cut to 70
// characters, the fault text, and, when a template is given, up to 100 of its bytes around the
// position in double quotes (read as OEM text).
std::string FaultMessage(const std::string& templatePath, std::int64_t position, int number,
                         TemplateSource* templateBytes);

// OEM (code page 850) bytes as UTF-8 text.
std::string OemToUtf8(const std::string& oem);

}  // namespace report
