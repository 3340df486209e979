// Until the log-file conversion loop is linked in, a read that ends in it stores nothing.
#include "device/file_conversion.h"

namespace device {

bool RunLogFileConversion(int, const std::string&, const std::string&) { return false; }

}  // namespace device
