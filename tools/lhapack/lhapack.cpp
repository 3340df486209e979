// lhapack [-0] ARCHIVE DIR NAME...
// Packs the files NAME... (paths relative to DIR, folders written with '\') into a new LHA
// archive with level-1 headers, compressed with "-lh5-" (stored when that does not help, or
// always with -0). Executable files carry their permissions in a Unix extended header.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "setup/lha_writer.h"

int main(int argc, char** argv) {
  int first = 1;
  bool compress = true;
  if (argc > 1 && std::strcmp(argv[1], "-0") == 0) compress = false, ++first;
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: lhapack [-0] ARCHIVE DIR NAME...\n");
    return 2;
  }
  std::string archivePath = argv[first];
  std::string dir = argv[first + 1];
  std::string archive;
  for (int i = first + 2; i < argc; ++i) {
    std::string name = argv[i];
    std::string path = dir + "/" + name;
    auto data = platform::readFile(path);
    struct stat st;
    if (!data || ::stat(path.c_str(), &st) != 0) {
      std::fprintf(stderr, "lhapack: cannot read %s\n", path.c_str());
      return 1;
    }
    std::string stored = name;
    for (auto& c : stored)
      if (c == '/') c = '\\';
    setup::PackedFile f{stored, std::move(*data), setup::dosTimeOf(st.st_mtime),
                        static_cast<std::uint16_t>(st.st_mode & 0111 ? st.st_mode & 0777 : 0)};
    if (!setup::appendFile(archive, f, compress)) {
      std::fprintf(stderr, "lhapack: name too long for the archive: %s\n", name.c_str());
      return 1;
    }
  }
  setup::appendEndMarker(archive);
  if (!platform::writeFileAtomic(archivePath, archive)) {
    std::perror(archivePath.c_str());
    return 1;
  }
  return 0;
}
