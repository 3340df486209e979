// The decoders of the three testers' exports: each reads the export's own bytes (the program's
// header line already taken off) into the records and the header of the data file to write.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "export_formats.h"

namespace drv {

struct DecodedExport {
  std::string code;     // data type code of the header ("VDE0101", "VDE0701")
  std::string version;  // "" for none
  int fileType = 0;     // filter index 2 (.pt) or 3 (.ps)
  std::vector<ExportRecord> records;
};

// Each returns 0 or an export error code; errorDetail may name the record or line at fault.
int decodeKalorinM(std::string_view body, DecodedExport& out, int* errorDetail);
int decodeOrbelon(std::string_view body, DecodedExport& out, int* errorDetail);
int decodeDoranex4(std::string_view body, DecodedExport& out, int* errorDetail);

// A version that may stand in a data file header: printable ASCII, at most 49 characters.
bool usableVersion(std::string_view version);

}  // namespace drv
