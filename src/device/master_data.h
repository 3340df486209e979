// Master data ("Stammdaten", the records of a data file) on their way to a tester, through the
// driver library: to the KALORIN C/M record by record, to the QXN by port or into "getData.mes"
// for its USB stick, to the ORBELON and the DORANEX4 as XML files (or the DORANEX4's stick file)
// that the library writes. The jobs run for a data file named on the command line ("/ms", "/ss",
// "/su", "/us", "/4s", "/5s") and end the program. Each returns true when it did its work.
#pragma once
#include <optional>
#include <string>

namespace device {

// The loaded data file's records to the KALORIN C/M (command 1248).
bool SendKaloMasterData();
// The loaded data file's records to the QXN (command 1250); stick: into "getData.mes" in a folder
// the user chooses.
bool SendQxnMasterData(bool stick);
// The data file's text to the ORBELON as "Orbelon_send.XML" (command 1253).
bool OrbelonMasterDataToXml(const std::string& fileText, const std::string& dataFileName);
// The data file's text to the DORANEX4 as "Doranex4_send.XML" (1257) or "Doranex4_send.dora" (1258).
bool Doranex4MasterDataToXml(const std::string& fileText, const std::string& dataFileName, bool stick);

// The data file read whole for 1253, 1257 and 1258: nullopt after the message when it does not
// open, is below 2 or above 10,000,000 bytes, or cannot be read.
std::optional<std::string> ReadMasterDataFile(const std::string& path);

// Registers the commands 1248, 1250, 1253, 1257 and 1258.
void RegisterMasterDataCommands();

}  // namespace device
