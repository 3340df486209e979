// The least a program can do for the KALORIN 204's memory transfer on a line: the transfer
// command, then each byte echoed the moment it arrives (poll, read, write on the bare descriptor,
// nothing else), then the sum. Timed against the simulator, it shows what the pseudo-terminal's
// own round trips cost on this machine, which the wire time does not count and no program avoids.
#pragma once
#include <string>

namespace benchline {

// Switches the simulated tester to its transfer menu at 9600 baud, then runs one transfer at
// 28800 baud; the seconds the transfer took (from the read command to the sum's answer), or a
// negative value when the line failed.
double bareEchoTransfer(const std::string& devicePath, const std::string& startFrame);

}  // namespace benchline
