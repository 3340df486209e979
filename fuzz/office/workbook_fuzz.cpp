// Any bytes as a workbook (a zip of XML parts, or anything else a user may pick) and as an exchange
// file: the stand-in's readers must refuse or read them, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/private_folder.h"
#include "workbook_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string path = benchsupport::privateFolder("tnv-workbook-fuzz") + "/fuzz.xlsx";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(bytes, 1, size, f);
  std::fclose(f);
  int error = 0;
  tnvxls::readWorkbook(path, &error);
  tnvxls::readExchangeFile(path);
  return 0;
}
