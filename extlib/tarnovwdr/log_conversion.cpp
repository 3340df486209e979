// Converting the log of a port read into a data file (DORANEX/MIRALEX family, QSM).
#include "converters.h"
#include "error_codes.h"

namespace drv {

int convertReaderLog(const std::string&, const std::string&, int*, int*, ProgressCallback) {
  return kErrLogGarbled;
}

}  // namespace drv
