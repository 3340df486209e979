// The one-time move of the user's files out of the program directory into the data folder chosen
// at the first start: the sample data tree "demodata", then the data files, reports, workbooks and
// tester logs lying in the program directory (never "SETFAX.RTF"). A program directory that cannot
// be written (an installation of the system) keeps its files: they are copied instead.
#pragma once
#include <string>

namespace app {

// Asks before the loose files are moved, before a file is overwritten, and whether to go on after
// a file failed; "No" there stops all moving (what moved stays moved). Nothing happens when the two
// folders are the same.
void MoveDataFiles(const std::string& programDir, const std::string& dataFolder);

}  // namespace app
