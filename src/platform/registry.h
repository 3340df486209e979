// The registry of this platform: a file-backed key tree with the paths, value names and value types
// of the Windows registry. HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are two files in the config
// folder ("HKCU.keys", "HKLM.keys"). Key and value names match without regard to case and keep
// the case they were created with. Results are Windows error codes so that the log lines read as
// they always did. A file is read once and read again only when another process changed it (the
// installer and the program share it); a change is written under the settings lock through a
// temporary file, at once or, inside a SettingsChangeSet, once at its end on the file as it is then.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class RegRoot { CurrentUser, LocalMachine };

// Windows error codes used by the registry functions.
constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorInvalidData = 13;
constexpr long kErrorCantWrite = 1013;

// Value types.
constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

struct RegValue {
  std::string name;  // "" is the key's default value
  std::uint32_t type = kRegSz;
  std::string data;  // bytes; REG_SZ without terminator, REG_DWORD as 4 little-endian bytes
};

class Registry {
 public:
  // The key tree files live in configDir(), or in the folder given (tests).
  explicit Registry(std::string folder = "");

  std::string filePath(RegRoot root) const;
  static const char* rootName(RegRoot root) { return root == RegRoot::LocalMachine ? "HKLM" : "HKCU"; }

  bool keyExists(RegRoot root, const std::string& key) const;
  long createKey(RegRoot root, const std::string& key);
  long setValue(RegRoot root, const std::string& key, const std::string& name, std::uint32_t type,
                const std::string& data);  // creates the key when missing
  long setString(RegRoot root, const std::string& key, const std::string& name, const std::string& text) {
    return setValue(root, key, name, kRegSz, text);
  }
  // kErrorFileNotFound when the key or the value is missing.
  long queryValue(RegRoot root, const std::string& key, const std::string& name, RegValue& out) const;
  long subkeys(RegRoot root, const std::string& key, std::vector<std::string>& names) const;
  long values(RegRoot root, const std::string& key, std::vector<RegValue>& out) const;
  // Deletes a key without subkeys (kErrorAccessDenied when it has some, as Windows does).
  long deleteKey(RegRoot root, const std::string& key);
  long deleteValue(RegRoot root, const std::string& key, const std::string& name);

 private:
  struct Files;  // what was read of each file and the changes not yet written
  struct Tree;
  const Tree* current(RegRoot root) const;
  long change(RegRoot root, std::function<long(Tree&)> op);

  std::string folder_;
  std::shared_ptr<Files> files_;
};

// The registry the program uses (the config folder unless a test set another folder).
Registry& registry();
void setRegistryFolderForTesting(const std::string& folder);

}  // namespace platform
