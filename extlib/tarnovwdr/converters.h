// The converters behind READDEVICEFROMFILE. The program hands over either the log of a port read
// (written by READDEVICETOFILEX) or an export file of a tester with a one-line header in front
// ("VELMARK;KALORIN M", "ORBELON", "DORANEX4"); the first line decides which converter runs.
// Each writes the data file target (to a temporary name, moved into place), sets the file-type
// index (1 .pp, 2 .pt, 3 .ps, 4 .pm, 5 .p2) and returns 0, or an error code (error_codes.h)
// and leaves target untouched. errorDetail may be filled with a number that helps the message
// (a line or record number).
#pragma once
#include <string>

namespace drv {

typedef int (*ProgressCallback)(int position, int total);

enum class ExportKind { KalorinM, Orbelon, Doranex4 };

int convertReaderLog(const std::string& source, const std::string& target, int* errorDetail,
                     int* fileType, ProgressCallback progress);

// source starts with the header line; the export's own bytes follow it unchanged.
int convertExportFile(ExportKind kind, const std::string& source, const std::string& target,
                      int* errorDetail, int* fileType, ProgressCallback progress);

}  // namespace drv
