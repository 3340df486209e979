// Any bytes as an installer archive: the unpacker must end with a result and a stage, never crash,
// and never write outside its program directory (the harness's folder "prog").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "setup/lha_unpack.h"
#include "support/private_folder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string root = [] {
    const std::string& r = benchsupport::privateFolder("tnv-fuzz-lha");
    fs::create_directories(r + "/kit");
    return r;
  }();
  const std::string prog = root + "/prog/";
  fs::remove_all(prog);
  fs::create_directories(prog);
  if (std::FILE* f = std::fopen((root + "/kit/TARNOVW.001").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  setup::LhaUnpacker unpacker;
  unpacker.setFileErrorHandler([](int, const std::string&) {});
  unpacker.setMemberSizeLimit(1 << 20);
  int result = unpacker.Unpack(root + "/kit/", prog, "TARNOVW.001", size > 0 && (data[0] & 1));
  if (result > 1 || result < -1) std::abort();
  if (result < 1 && (unpacker.stage() < 21 || unpacker.stage() > 30)) std::abort();
  // Nothing but the program directory and the kit may appear below the root.
  for (const auto& e : fs::directory_iterator(root))
    if (e.path().filename() != "prog" && e.path().filename() != "kit") std::abort();
  return 0;
}
