/*
 * Opens and writes the on-line test data files. OpenTestDataFile chooses between appending to an
 * existing file with the matching header, overwriting it, or creating it. It returns a
 * TestDataFile whose appendLine adds one record line per call. makeTestRecordLine turns the record
 * under test into such a line over the fixed field list, after the guided-test clean-up, and
 * WriteTestRecord joins the two.
 */
#include "online/test_data_file.h"

#include <unistd.h>

#include <vector>

#include "app/messages.h"
#include "data/data_writer.h"
#include "data/oem_text.h"
#include "app/msgbox.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace online {

namespace {

// Converts the ANSI path to UTF-8 for the message boxes.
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
  // The folder is joined as given, so it must end with a path separator: serial "AB 12/3" becomes
  // "AB_12_3.pm" in it.
  return dataFolder + name + ".pm";
}

std::string ansiValueToOem(const std::string& ansi) { return data::ansiToOem(ansi); }

bool TestDataFile::appendLine(const std::string& line) {
  if (!data::appendRecordToDataFile(path_, kTestDataCode, kTestDataVersion, line)) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, shownPath(path_).c_str());
    return false;
  }
  // Only successful appends are counted.
  ++written_;
  return true;
}

std::optional<TestDataFile> OpenTestDataFile(const std::string& path, TestFileMode mode, bool quiet) {
  TestDataFile file;
  file.path_ = path;
  // A read target skips all existing-file checks and is always started anew.
  if (mode != TestFileMode::ReadTarget && platform::fileExists(path)) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
      // A file that cannot be read is never offered for overwriting.
      if (!quiet) app::MsgBox(app::kMbError, msg::kCannotOpen, shownPath(path).c_str());
      return std::nullopt;
    }
    // Only a file that starts with "VDE0LX5" is offered for appending. Any other existing file
    // goes straight to the overwrite question, which is asked even when quiet.
    bool ours = bytes->compare(0, 7, "VDE0LX5") == 0;
    if (ours && (mode == TestFileMode::Appliance ||
                 app::MsgBox(app::kMbQuestionYesNo, "Daten an vorhandene Datei %s anhängen?", shownPath(path).c_str()) ==
                     ui::IDYES)) {
      if (::access(path.c_str(), R_OK | W_OK) != 0) {
        if (!quiet) app::MsgBox(app::kMbError, msg::kCannotOpen, shownPath(path).c_str());
        return std::nullopt;
      }
      // A last line without CR or LF is ended first, so the next record starts on its own line.
      if (bytes->back() != '\r' && bytes->back() != '\n' && !platform::writeFileAtomic(path, *bytes + "\r\n")) {
        if (!quiet) app::MsgBox(app::kMbError, msg::kCannotWrite, shownPath(path).c_str());
        return std::nullopt;
      }
      file.appended_ = true;
      return file;
    }
    // Declining the overwrite returns nullopt without a message.
    if (app::MsgBox(app::kMbQuestionYesNo, "Datei %s überschreiben?", shownPath(path).c_str()) != ui::IDYES)
      return std::nullopt;
  }
  // Writing only the header replaces any earlier content.
  if (!platform::writeFileAtomic(path, data::headerLine(kTestDataCode, kTestDataVersion))) {
    if (!quiet) app::MsgBox(app::kMbError, msg::kCannotOpen, shownPath(path).c_str());
    return std::nullopt;
  }
  return file;
}

const std::vector<int>& testRecordFields() {
  // Built once on first use. range includes both ends, so range(240, 256) adds 17 fields.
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
    // Unless field 250 holds "X", the reason fields and fields 301, 302, 307 and 308 are emptied
    // in the record itself.
    if (record.get(250) != "X")
      for (int f : {209, 220, 221, 222, 224, 226, 227, 228, 301, 302, 307, 308}) record.clear(f);
    if (options.touchCurrentStage >= 0) {
      // The worse of the two plug positions is the value of the test. A second position that
      // was never measured leaves the first one's value in place.
      for (auto [first, second] : {std::pair{19, 294}, std::pair{13, 293}, std::pair{340, 343}}) {
        if (!record.hasText(second)) continue;
        auto a = record.number(first), b = record.number(second);
        // The second position's text is taken when it is larger or not numeric: 19 = "0.50" and
        // 294 = "0.80" leave 19 = "0.80". A non-numeric first value with a numeric second one
        // stays as it is.
        if ((a && b && *b > *a) || !b) record.set(first, record.get(second));
      }
    }
  }
  const char separator = options.readTargetNamed ? '\r' : '\0';
  std::string line;
  for (int f : testRecordFields()) {
    if (!record.hasText(f)) continue;
    // Field 3 gets no separator in front of it. When field 3 has no text, the line starts with a
    // separator.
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
