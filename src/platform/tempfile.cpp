/*
 * Creates an empty, uniquely named file in the temporary folder with mkstemp, closes it and
 * returns its path.
 */
#include "platform/tempfile.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace platform {

std::string makeTempFile(const std::string& prefix) {
  std::string tmpl = joinPath(tempDir(), prefix + "XXXXXX");
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {};
  ::close(fd);
  return tmpl;
}

}  // namespace platform
