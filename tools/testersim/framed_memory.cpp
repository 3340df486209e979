/*
 * Turns a framed-tester description into a FramedMemory whose records use the NUL-ended
 * "number,value" tokens the tester sends. parseFramedDescription reads the statements line by
 * line. A memory statement calls loadMemoryFile, which replaces the records and type line with a
 * data file's, while record and field statements append. Defaults for identification and type are
 * filled in only after the last line.
 */
#include "tools/testersim/framed_memory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/file_layout.h"
#include "tools/testersim/description.h"

namespace testersim {

const FramedFamily* framedFamilyNamed(const std::string& name) {
  // Returns the family object itself, so callers may compare by address, as the LX5 check does.
  for (const FramedFamily* f : {&doranexTester(), &qsmTester(), &nanovexTester()})
    if (name == f->name) return f;
  return nullptr;
}

bool isFramedDescription(const std::string& text) {
  std::istringstream in(text);
  std::string line, error;
  std::vector<std::string> words;
  while (std::getline(in, line)) {
    if (!splitWords(line, words, &error) || words.empty()) continue;
    // Only the first tester statement decides, even if a later one would match.
    if (words[0] == "tester") return words.size() == 2 && framedFamilyNamed(words[1]) != nullptr;
  }
  return false;
}

bool loadMemoryFile(const std::string& path, FramedMemory& memory, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Stream-buffer iterators set no stream flags, so this catches a file that could not be opened.
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  data::SplitImage split = data::splitImage(image);
  if (!split.header) {
    *error = path + " is no data file";
    return false;
  }
  memory.typeLine = image.substr(0, image.find_first_of("\r\n"));
  memory.records.clear();
  for (const auto& span : split.records) {
    std::string record;
    data::forEachToken(std::string_view(image).substr(span.offset, span.length), [&](std::string_view token) {
      record.append(token);
      record += '\0';
    });
    // A span without tokens is dropped, so the header count covers only records holding fields.
    if (!record.empty()) memory.records.push_back(record);
  }
  return true;
}

std::optional<FramedMemory> parseFramedDescription(const std::string& text, const std::string& baseDir,
                                                   std::string* error) {
  FramedMemory memory;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> words;
  int lineNo = 0;
  bool recordOpen = false;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!splitWords(line, words, error)) return fail(*error);
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    if (cmd == "tester") {
      // An unknown name leaves family null here; a later tester statement replaces an earlier one.
      if (words.size() != 2 || !(memory.family = framedFamilyNamed(words[1])))
        return fail("tester needs doranex, qsm or nanovex");
    } else if (cmd == "id" && words.size() == 2) {
      memory.id = unquoted(words[1]);
    } else if (cmd == "type" && words.size() == 2) {
      memory.typeLine = unquoted(words[1]);
    } else if (cmd == "memory" && words.size() == 2) {
      std::string path = unquoted(words[1]);
      if (!path.empty() && path[0] != '/') path = baseDir + path;
      // Records and type line are replaced, so record or type statements before the memory
      // statement are lost.
      if (!loadMemoryFile(path, memory, error)) return fail(*error);
    } else if (cmd == "record" && words.size() == 1) {
      memory.records.emplace_back();
      recordOpen = true;
    } else if (cmd == "field" && words.size() == 3) {
      if (!recordOpen) return fail("field before record");
      // atoi gives 0 for a non-number, which the range check rejects; the number is kept as
      // written, so field 27 "WZ-0815" appends "27,WZ-0815" and a NUL.
      int number = std::atoi(words[1].c_str());
      if (number < 1 || number > 550) return fail("field number outside 1..550");
      memory.records.back() += words[1] + "," + unquoted(words[2]) + '\0';
    } else {
      return fail("unknown statement '" + cmd + "'");
    }
  }
  if (!memory.family) {
    *error = "no tester statement";
    return std::nullopt;
  }
  // An LX5 memory on the DORANEX interface is a LUXATOR 5.
  bool lx5 = memory.family == &doranexTester() && memory.typeLine.rfind("VDE0LX5", 0) == 0;
  if (memory.id.empty()) memory.id = lx5 ? "LUXATOR 5,V1.40,SN 000007" : memory.family->defaultId;
  if (memory.typeLine.empty()) memory.typeLine = memory.family->defaultType;
  return memory;
}

}  // namespace testersim
