// Naming and storing a data file that was just read from a tester: the reader leaves a temporary
// file; it is copied to a name made of the local date and time in the folder of the recent data
// files, and the reader's log file moves next to it with the extension ".LOG".
#pragma once
#include <ctime>
#include <string>

namespace data {

// "<folder of lastDataFile>YYYY_MM_DD_hh_mm_ss.<extension of filter n>".
std::string proposedDataFileName(const std::string& lastDataFile, int filterIndex, const std::tm& now);

// The path with its extension replaced by ".LOG" (a last point followed by at most four
// characters and no folder separator), or ".LOG" appended.
std::string logFileNameFor(const std::string& dataFile);

// Name new data file: proposes the name (entry 0 of the recent data files, the filter index of
// lfi_PP, the clock's local time), asks for it in the save dialog when ASKFNAME is on, otherwise
// makes it safe and moves it to the data folder when its folder does not exist. Then moves the log
// file (if one is given and exists), copies the temporary file to the name, deletes the temporary
// file and adds the name to the recent data files. Returns the name; "" when the user cancelled
// the name (*cancelled set; the temporary file stays for the caller) or the copy failed (reported,
// the temporary file kept, see StoreReadFile).
// With reducedData an existing file of that name is replaced only after a yes (see
// MayReplaceWithReducedData).
std::string NameNewDataFile(const std::string& tempFile, const std::string& logFile = "", bool* cancelled = nullptr,
                            bool reducedData = false);

// Reduced data (a read that broke off and fell back to fewer values) may replace an existing file
// only after a yes to the overwrite question (No by default, so a script keeps the file). On a no
// the temporary file stays and its path is shown.
bool MayReplaceWithReducedData(const std::string& tempFile, const std::string& name);

// Copies a file just read from a tester to its name and deletes the temporary file. When the copy
// fails the temporary file holds the only copy of what was read: it stays, and its path is shown
// after the write failure.
bool StoreReadFile(const std::string& tempFile, const std::string& name);

}  // namespace data
