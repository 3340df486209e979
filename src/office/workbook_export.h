// Spreadsheet workbooks: the selected records go into a new workbook made from the template of
// their kind (WizardExcelRunFun mode 0) or are appended to an existing one (mode 1). The program
// writes the exchange file "tnvtemp.x~~" beside the workbook; the office helper library's macros
// read it into the workbook. Workbooks are Office Open XML spreadsheets (".xlsx").
#pragma once
#include <string>

namespace office {

inline constexpr const char* kWorkbookExtension = ".xlsx";
inline constexpr const char* kExchangeFileName = "tnvtemp.x~~";

struct WorkbookKind {
  const char* templateName;  // "0701.xfr"
  const char* filter;        // "MS Excel Mappe|0701*.xlsx|"
  const char* prefix;        // "0701_"
  const char* marker;        // "##V701"
  const char* olderMarker;   // the marker of the older template generation's entry
};
// The workbook kind of a data kind; nullptr for the kinds that cannot be exported.
const WorkbookKind* WorkbookKindOf(int dataKind);

// Writes the exchange file of the loaded records (all of them) to path; false when it cannot be
// created or was cut short. *stopped is set when the value test was stopped.
bool WriteExchangeFile(const std::string& path, bool* stopped);

// The chosen name of a new workbook: the prefix in front of a file name that lacks it, and every
// character that is not a letter, digit, "_", ".", " " or "-" below 0x80 turned into "_".
std::string NewWorkbookName(const std::string& chosen, const std::string& prefix);

void WizardExcelRunFun(int mode);

// 0 failed or cancelled, 1 usable, 2 not converted, 3 empty workbook moved to the backup,
// 4 converted and all workbooks of the folder are to be converted. Modes: 0 open, 1 append,
// 2 check only, 3 convert without asking. kind -1 for any.
int CheckExcelFileVersion(const std::string& workbook, int dataKind, int mode);

// Opens the current workbook in the spreadsheet program, running the macro when one is named.
int RunExcelWithMacro(const std::string& workbook, const char* macroName);

// Opens an existing workbook after checking it: ask = 1 shows the open dialog, ask = 0 takes the
// workbook at the top of the recent list.
void OpenWorkbook(bool ask);

// Opens the workbook (chosen in the recent list) after checking it, as OpenWorkbook does.
void OpenWorkbookFile(const std::string& workbook);

// Checks and converts every workbook of the folder.
void ConvertFolder(const std::string& workbook);

}  // namespace office
