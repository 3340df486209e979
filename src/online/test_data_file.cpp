#include "online/test_data_file.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "app/messages.h"
#include "app/msgbox.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace online {

namespace {

std::string shownPath(const std::string& path) { return platform::ansiToUtf8(path); }

}  // namespace

bool replaceUnsafeNameChars(std::string& text) {
  bool replaced = false;
  for (char& c : text)
    if (std::string_view("\\/:*?\"<>| ").find(c) != std::string_view::npos) {
      c = '_';
      replaced = true;
    }
  return replaced;
}

std::string applianceDataFilePath(const std::string& dataFolder, const std::string& serial) {
  // The serial is cut, never the folder: a long data folder must not move the file elsewhere.
  std::string name = serial.substr(0, 96);
  replaceUnsafeNameChars(name);
  return dataFolder + name + ".pm";
}

// Until the data layer's writer is used here, the mirror table of the data files: Windows-1252 to
// the testers' code page 850, with the fixed results the testers rely on.
std::string ansiValueToOem(const std::string& ansi) {
  static const std::array<std::uint8_t, 128> kHigh = {
      0x80, 0x3F, 0x3F, 0x9F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
      0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
      0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
      0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
      0xB0, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0xB2, 0xB1, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
      0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
      0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
      0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98};
  std::string out = ansi;
  for (char& c : out) {
    auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x80) c = static_cast<char>(kHigh[b - 0x80]);
  }
  return out;
}

bool TestDataFile::appendLine(const std::string& line) {
  std::string bytes = platform::readFile(path_).value_or(std::string());
  if (bytes.empty()) bytes = kTestDataHeader;
  if (bytes.back() != '\r' && bytes.back() != '\n') bytes += "\r\n";
  bytes += line;
  if (!platform::writeFileAtomic(path_, bytes)) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, shownPath(path_).c_str());
    return false;
  }
  ++written_;
  return true;
}

std::optional<TestDataFile> OpenTestDataFile(const std::string& path, TestFileMode mode, bool quiet) {
  TestDataFile file;
  file.path_ = path;
  if (mode != TestFileMode::ReadTarget && platform::fileExists(path)) {
    auto bytes = platform::readFile(path);
    bool ours = bytes && bytes->compare(0, 7, "VDE0LX5") == 0;
    if (ours && (mode == TestFileMode::Appliance ||
                 app::MsgBox(app::kMbQuestionYesNo, "Daten an vorhandene Datei %s anhängen?", shownPath(path).c_str()) ==
                     ui::IDYES)) {
      if (::access(path.c_str(), R_OK | W_OK) != 0) {
        if (!quiet) app::MsgBox(app::kMbError, msg::kCannotOpen, shownPath(path).c_str());
        return std::nullopt;
      }
      if (bytes->back() != '\r' && bytes->back() != '\n' && !platform::writeFileAtomic(path, *bytes + "\r\n")) {
        if (!quiet) app::MsgBox(app::kMbError, msg::kCannotWrite, shownPath(path).c_str());
        return std::nullopt;
      }
      file.appended_ = true;
      return file;
    }
    if (app::MsgBox(app::kMbQuestionYesNo, "Datei %s überschreiben?", shownPath(path).c_str()) != ui::IDYES)
      return std::nullopt;
  }
  if (!platform::writeFileAtomic(path, kTestDataHeader)) {
    if (!quiet) app::MsgBox(app::kMbError, msg::kCannotOpen, shownPath(path).c_str());
    return std::nullopt;
  }
  return file;
}

const std::vector<int>& testRecordFields() {
  static const std::vector<int> kFields = [] {
    std::vector<int> f = {3,   4,   7,   8,   11,  12,  13,  14,  19,  20,  22,  27,  86,  87,  110, 112, 113,
                          116, 118, 119, 120, 121, 122, 123, 124, 125, 127, 150, 151, 153, 154, 155, 157, 159,
                          201, 202, 203, 204, 205, 206, 208, 209, 210, 211, 212, 213, 215, 216, 217, 218, 220,
                          221, 222, 223, 224, 225, 226, 227, 228, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239};
    auto range = [&](int a, int b) {
      for (int i = a; i <= b; ++i) f.push_back(i);
    };
    range(240, 256);
    range(259, 288);
    f.push_back(290);
    range(296, 308);
    range(310, 318);
    f.push_back(320);
    f.push_back(321);
    range(323, 327);
    range(330, 338);
    for (int i : {340, 341, 342}) f.push_back(i);
    range(344, 349);
    range(351, 357);
    for (int i : {360, 362, 363}) f.push_back(i);
    return f;
  }();
  return kFields;
}

std::string makeTestRecordLine(TestRecord& record, const RecordWriteOptions& options) {
  if (options.guidedTest) {
    if (record.get(250) != "X")
      for (int f : {209, 220, 221, 222, 224, 226, 227, 228, 301, 302, 307, 308}) record.clear(f);
    if (options.touchCurrentStage >= 0) {
      // The worse of the two plug positions is the value of the test. A second position that
      // was never measured leaves the first one's value in place.
      for (auto [first, second] : {std::pair{19, 294}, std::pair{13, 293}, std::pair{340, 343}}) {
        if (!record.hasText(second)) continue;
        auto a = record.number(first), b = record.number(second);
        if ((a && b && *b > *a) || !b) record.set(first, record.get(second));
      }
    }
  }
  const char separator = options.readTargetNamed ? '\r' : '\0';
  std::string line;
  for (int f : testRecordFields()) {
    if (!record.hasText(f)) continue;
    if (f != 3) line += separator;
    std::string value = ansiValueToOem(record.get(f));
    for (char& c : value)
      if (c == '\r' || c == '\n') c = ' ';
    line += std::to_string(f) + "," + value;
  }
  return line + "\r\n";
}

bool WriteTestRecord(TestDataFile& file, TestRecord& record, const RecordWriteOptions& options) {
  return file.appendLine(makeTestRecordLine(record, options));
}

}  // namespace online
