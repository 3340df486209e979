// Stand-in for the office helper library: ZipFiles packs files into one password-protected ZIP
// archive (traditional PKWARE encryption, which every unzip tool opens given the password). The
// archive is written under a temporary name and moved into place only when it is complete (libzip
// does so when the archive is closed), so an earlier archive stays whole until then.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <set>
#include <string>

#include "tarnovxls_log.h"

namespace {

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readableFile(const char* path) {
  struct stat st {};
  return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, R_OK) == 0;
}

// "tnvdump.txt", then "2_tnvdump.txt" for a second file of that name from another folder.
std::string uniqueName(const std::string& name, std::set<std::string>& taken) {
  std::string candidate = name;
  for (int n = 2; !taken.insert(candidate).second; ++n) candidate = std::to_string(n) + "_" + name;
  return candidate;
}

}  // namespace

extern "C" {

// The number of files packed (1 or more), 0 when there was nothing to pack, -1 when the archive
// could not be written.
__attribute__((visibility("default"))) int ZipFiles(const char* archive, const char* const* files, int count,
                                                    const char* password) {
  if (!archive || !*archive || count < 0 || (count > 0 && !files)) return -1;
  tarnovxls::log("ZipFiles <%s> %d files\r\n", archive, count);
  int error = 0;
  zip_t* zip = zip_open(archive, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    tarnovxls::log("ZipFiles open err %d\r\n", error);
    return -1;
  }
  std::set<std::string> names;
  int packed = 0;
  for (int i = 0; i < count; ++i) {
    if (!readableFile(files[i])) {
      tarnovxls::log("ZipFiles skip <%s>\r\n", files[i] ? files[i] : "");
      continue;
    }
    zip_source_t* source = zip_source_file(zip, files[i], 0, -1);
    if (!source) continue;
    std::string name = uniqueName(baseName(files[i]), names);
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      continue;
    }
    if (password && *password && zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                                         password) != 0) {
      zip_discard(zip);
      return -1;
    }
    ++packed;
  }
  if (packed == 0) {
    zip_discard(zip);
    return 0;
  }
  if (zip_close(zip) != 0) {
    tarnovxls::log("ZipFiles close err <%s>\r\n", zip_strerror(zip));
    zip_discard(zip);
    return -1;
  }
  tarnovxls::log("ZipFiles OK %d\r\n", packed);
  return packed;
}

}  // extern "C"
