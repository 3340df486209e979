// INI files with the semantics of the Windows profile functions: sections and keys match without
// regard to case, values are trimmed and lose one pair of enclosing quotes, a missing key reads as
// the default, and writing keeps every other line of the file as it was. A file is read once and
// again only when it changed; writes go under the settings lock, inside a SettingsChangeSet once at
// its end. A file that exists but cannot be read is never written (it would lose its other lines).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.h"

namespace platform {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // GetPrivateProfileString: the value, or def when the file, section or key is missing.
  std::string readString(const std::string& section, const std::string& key,
                         const std::string& def = "") const;
  // GetPrivateProfileInt: the leading decimal integer of the value (with sign); def when missing,
  // 0 when the value starts with no digit.
  long readInt(const std::string& section, const std::string& key, long def = 0) const;
  std::vector<std::string> keys(const std::string& section) const;

  // WritePrivateProfileString. A null value deletes the key. Written atomically. False on failure
  // (errno tells why), also when the file exists but cannot be read.
  bool writeString(const std::string& section, const std::string& key,
                   const std::optional<std::string>& value);

 private:
  std::string path_;
};

}  // namespace platform
