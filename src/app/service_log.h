// The service functions behind the hidden service button: switching the dump log on and off,
// opening the log folder, and mailing the last log with the settings and the files that describe
// the installation as one password-protected archive.
#pragma once
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kServiceArchiveName = "tnvdump.zip";
inline constexpr const char* kServiceArchivePassword = "QXRT584";
inline constexpr size_t kMaxServiceFiles = 30;

// The recipient of the service mail, fixed when the program is built.
std::string ServiceMailRecipient();

// The whole service button: the dump switch questions, then the offer to open the log folder or to
// mail the last log.
void RunServiceFunctions();

// Packs the log, the settings and the installation's files into "tnvdump.zip" beside the log and
// hands it to the mail program. The files collected are returned (tests).
std::vector<std::string> SendDumpMail();

// Logs a folder's entries: "DIR <label> <folder>", then one line per entry.
void LogDirectoryListing(const std::string& label, const std::string& folder);

}  // namespace app
