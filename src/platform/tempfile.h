// Temporary files in the system's temporary folder with a name prefix ("TNV..."), as the readers use.
#pragma once
#include <string>

namespace platform {

// Creates an empty file "<tempDir>/<prefix>XXXXXX" and returns its path; "" on failure.
std::string makeTempFile(const std::string& prefix);

}  // namespace platform
