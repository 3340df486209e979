// The batch form fill of the command line ("/a", "/p", "/w", "/W", "/c"): fill the form from the
// records of the data file without any dialog, then hand the report on: copy it to a ".rtf" target,
// or print it through Word by the office helper library.
#pragma once
#include <string>

#include "report/record_source.h"

namespace report {

// Word print modes of the command line.
inline constexpr int kNoPrint = 0;
inline constexpr int kPrint = 1;         // "/w", "/c"
inline constexpr int kPrintMode2 = 2;    // "/W"

// Fills formPath into reportPath from every record of the source. False when the fill failed (its
// message has been shown; no report was written).
bool RunBatchFill(RecordSource& source, const std::string& formPath, const std::string& reportPath, bool plainFill);

// Loads dataFile (all records, fields up to 550, as a batch job does) and fills as above. False
// when the data file could not be loaded or the fill failed.
bool RunBatchFill(const std::string& dataFile, const std::string& formPath, const std::string& reportPath,
                  bool plainFill);

// The menu command "Formularvorlage füllen" (1204) on the loaded data file: asks for template and
// report, fills, and gives the report's path for the editor. False when cancelled or failed. A
// given form (named on the command line) is taken instead of asking for the template.
bool FillFormFromMenu(std::string* reportPath, const std::string& givenForm = std::string());

// What a batch job does with its report afterwards. Returns false, and sets the session's batch
// failure flag, when the copy to the target or the Word print failed (the result file then says
// "ERR"):
// - a target ending in ".rtf" (either case) receives a copy of the report (unless it is the report);
// - otherwise, with a print mode, MSWordDialogPrint of the office helper library prints it (and
//   the report is deleted when a target was given); a missing library shows its message.
// Opening the report in an editor is the office part's, not done here.
bool HandOnBatchReport(const std::string& reportPath, int printMode, const std::string& target);

}  // namespace report
