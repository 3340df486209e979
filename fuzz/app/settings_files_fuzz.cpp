// Arbitrary bytes as a settings file, a key tree file, a command line and a request of a second
// start: nothing may crash, a value written back reads back the same, and a request taken names
// only an absolute path without control characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "support/private_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::string& dir = benchsupport::privateFolder("tnv-settings-fuzz");
  std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string iniPath = dir + "/TARNOVW.INI";
  platform::writeFileAtomic(iniPath, bytes);
  platform::IniFile ini(iniPath);
  ini.readString("TARNOVW", "TNVDUMP");
  ini.readInt("PORTS", "COM3", 0);
  ini.writeString("TARNOVW", "pmode", std::string("1"));
  if (ini.readString("TARNOVW", "pmode") != "1") std::abort();

  platform::Registry reg(dir);
  platform::writeFileAtomic(reg.filePath(platform::RegRoot::CurrentUser), bytes);
  std::vector<std::string> names;
  reg.subkeys(platform::RegRoot::CurrentUser, "Software", names);
  reg.setString(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "k", bytes.substr(0, 64));
  platform::RegValue v;
  if (reg.queryValue(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "k", v) != 0 ||
      v.data != bytes.substr(0, 64))
    std::abort();

  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i)
    if (i == bytes.size() || bytes[i] == '\0') {
      args.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  app::ParseCommandLine(args);

  if (auto request = platform::ParseInstanceRequest(bytes)) {
    const std::string& path = request->path;
    if (request->kind == platform::InstanceRequest::Kind::Open) {
      if (path.empty() || path[0] != '/' || path.size() > platform::kMaxRequestPath) std::abort();
      for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) std::abort();
    } else if (!path.empty()) {
      std::abort();
    }
  }
  return 0;
}
