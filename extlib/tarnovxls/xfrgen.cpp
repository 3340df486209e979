// xfrgen: writes the workbook templates of every data kind into a folder (the program directory).
#include <cstdio>
#include <string>

#include "workbook_file.h"

// Writes one record-less workbook per data kind, each with its kind marker and the current
// generation, into the folder given as the only argument. It returns 64 on wrong usage and 1 at
// the first file it cannot write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xfrgen FOLDER\n");
    return 64;
  }
  const struct {
    const char* file;
    const char* marker;
  } kTemplates[] = {{"0701.xfr", "##V701"}, {"0700.xfr", "##V700"}, {"62353.xfr", "##V751"}, {"0601.xfr", "##V601"},
                    {"LX5.xfr", "##VLX5"},  {"DX4.xfr", "##VDX4"},  {"0100.xfr", "##V100"}};
  for (const auto& t : kTemplates) {
    tnvxls::Workbook book;
    book.kind = t.marker;
    book.generation = tnvxls::kCurrentGeneration;
    if (!tnvxls::writeWorkbook(std::string(argv[1]) + "/" + t.file, book)) {
      std::fprintf(stderr, "xfrgen: cannot write %s\n", t.file);
      return 1;
    }
  }
  return 0;
}
