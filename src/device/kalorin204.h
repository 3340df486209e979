// Reading the KALORIN 204 installation tester straight over its port, without the driver
// library. At 9600 baud the tester is identified ("IDN0?") and walked into its transfer menu by
// key commands; at 28800 baud it answers a presence query with XON bytes and then sends its
// memory image byte by byte, each byte echoed back, followed by an 8-bit sum that it confirms
// with ">". The image is kept as "KALO204.BIN" in the data folder and decoded into a data file.
#pragma once
#include <memory>
#include <string>

#include "device/comport.h"
#include "device/port_selection.h"

namespace device {

inline constexpr const char* k204ImageFileName = "KALO204.BIN";
inline constexpr int k204FilterIndex = 5;  // .p2

// Writes the command frame byte by byte; with wait it first pauses 500 ms.
void Send204Command(ComPort* port, const std::string& text, bool wait);

// Opens the port (index 0..255), identifies the tester, presses the keys that start the
// transfer and switches to 28800 baud. nullptr when the index is invalid or the port does not
// open; a silent tester is found out by Check204Present.
std::unique_ptr<ComPort> Open204Port(int portIndex);

// 1 when the tester answers the presence query with 12 XON bytes in a row (within 15 s).
int Check204Present(ComPort* port);

// Downloads and decodes the memory. 1 data file written; 0 no test record stored; -1 no memory;
// -2 transfer failed, cancelled or wrong sum; -3 data file not writable.
int Read204Memory(ComPort* port, const std::string& imagePath, const std::string& dataPath);

// The identification reply of the last Open204Port.
const std::string& Kalorin204IdReply();

// The menu command "Kalorin 204" after the common start: checks the selected port, reads the
// tester into the temporary data file and tells the user what went wrong. Returns the filter
// index 5 when the data file was written, else -1.
int ReadKalorin204(PortListBox& portList, const std::string& tempDataFile);

}  // namespace device
