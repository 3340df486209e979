// Converting the export files of the KALORIN M, the ORBELON and the DORANEX4 into data files.
#include "converters.h"
#include "error_codes.h"

namespace drv {

int convertExportFile(ExportKind, const std::string&, const std::string&, int*, int*, ProgressCallback) {
  return kErrExportFirst;
}

}  // namespace drv
