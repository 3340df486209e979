// The menu command "Kalorin C": the KALORIN C is read by the program's own library tarnovwkc,
// loaded from the program directory for this one read and freed afterwards.
#pragma once
#include <string>

#include "device/driver_library.h"
#include "device/port_selection.h"

namespace device {

inline constexpr const char* kReaderCLibrary = "tarnovwkc.dll";
inline constexpr const char* kImageCFileName = "KALOC.BIN";
inline constexpr int kKalorinCFilterIndex = 2;  // .pt

extern "C" {
typedef int (*ReadKalorinCFn)(void* owner, int portIndex, const char* imageFile, const char* dataFile);
typedef int (*LastReadTextModeFn)();
}

// Checks the selected port, reads the tester into the temporary data file and tells the user
// what went wrong. Returns the filter index 2 when the data file was written; otherwise -1, and
// the temporary data file is gone. *reduced tells (after a warning to the user) that the memory
// transfer broke off and only the text mode's current values were read.
int ReadKalorinC(PortListBox& portList, const std::string& tempDataFile, bool* reduced = nullptr);

// The library's result as the user sees it (the message for each code); the temporary data file
// is deleted for every result but 1. Returns the filter index or -1.
int HandleKalorinCResult(int result, const std::string& tempDataFile);

}  // namespace device
