// Choosing the files of a fill: the template and report dialogs of the menu command, the checks of
// a template and report given by the caller (batch fill, the guided test's protocol), the default
// report name, and the list of reports deleted when the program ends.
#pragma once
#include <ctime>
#include <string>

#include "report/form_filler.h"

namespace report {

// The template filter of the open dialog for a data kind: "form template" and "report" entries.
std::string TemplateFilterFor(int dataKind);
inline constexpr const char* kReportFilter = "MS-WORD-Messprotokoll |*.rtf|";

// The template must open ("kann nicht geöffnet werden") and start with "{\rtf1" or "{\VMfill"
// ("Keine Formulardatei"). Shows the message and returns false otherwise.
bool CheckTemplateFile(const std::string& path);

// The report must differ from the template (case-insensitive) and be creatable without harming an
// existing file. Shows the not-writable message and returns false otherwise.
bool CheckReportFile(const std::string& reportPath, const std::string& templatePath);

// "<folder>/YYYY_MM_DD_hh_mm_ss.rtf".
std::string DefaultReportName(const std::string& folder, const std::tm& now);

// Reports of the LUXATOR 5 mode are deleted when the program ends (at most 1000 names, 30000
// bytes together).
bool AddFileDeletedAtEnd(const std::string& path);
void RemoveFileDeletedAtEnd(const std::string& path);
void DeleteFilesAtEnd();
size_t FilesDeletedAtEndCount();

// The value test that fills use when the caller names none (the value test part installs it).
void SetValueTestHook(ValueTestHook* hook);
ValueTestHook* InstalledValueTestHook();

struct TranRtfOptions {
  bool chooseFiles = true;     // the menu command: ask for template and report
  std::string templatePath;    // in (batch, guided test) or out (menu)
  std::string givenTemplate;   // menu: taken instead of asking (a form named on the command line)
  std::string reportPath;      // in or out
  bool plainFill = false;
  bool luxatorMode = false;
  ValueTestHook* valueTest = nullptr;  // nullptr: the installed one
};

// TranRtfFile: chooses or checks the files, fills the report inside the progress dialog and tells
// whether it succeeded (the caller then opens or prints options.reportPath).
bool TranRtfFile(RecordSource& source, TranRtfOptions& options);

}  // namespace report
