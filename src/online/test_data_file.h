// The data files of the on-line test: one ".pm" file (data type "VDE0LX5", version 2.01) per
// appliance, to which every saved test is appended as one record line, the data file of the simple
// reading dialog and the read target file named on the command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "online/test_record.h"

namespace online {

inline constexpr const char* kTestDataCode = "VDE0LX5";
inline constexpr const char* kTestDataVersion = "2.01";

// How a data file is opened.
enum class TestFileMode : int {
  SimpleDialog = 0,  // asks before appending or overwriting
  Appliance = 1,     // appends without asking
  ReadTarget = 2,    // always new
};

// An open data file: records are appended one line at a time; each append replaces the file
// through a temporary name, so the records already in it are never lost.
class TestDataFile {
 public:
  const std::string& path() const { return path_; }
  bool appendedToExisting() const { return appended_; }
  int recordsWritten() const { return written_; }
  // Appends one record line; false (with the message shown) when the file cannot be written.
  bool appendLine(const std::string& line);

 private:
  friend std::optional<TestDataFile> OpenTestDataFile(const std::string& path, TestFileMode mode, bool quiet);
  std::string path_;
  bool appended_ = false;
  int written_ = 0;
};

// Opens a data file in one of the three modes. quiet suppresses the failure messages (the read
// target file). nullopt when it cannot be opened or the user declined.
std::optional<TestDataFile> OpenTestDataFile(const std::string& path, TestFileMode mode, bool quiet = false);

// How the record under test is written.
struct RecordWriteOptions {
  bool guidedTest = true;
  bool readTargetNamed = false;   // "/x": fields are separated by CR instead of NUL
  int touchCurrentStage = -1;     // the guided test's two-position stage
};

// The fields a record line holds, in ascending order (174 fields).
const std::vector<int>& testRecordFields();

// The record line: "%d,%s" for every listed field with text, each but field 3 preceded by the
// separator, values in OEM with line breaks as blanks, ended by CR LF. In the guided test the
// reasons are cleared unless the test is partial, and the second touch-current position is
// merged into the first (the record is changed accordingly).
std::string makeTestRecordLine(TestRecord& record, const RecordWriteOptions& options);
// Appends the record line to the file.
bool WriteTestRecord(TestDataFile& file, TestRecord& record, const RecordWriteOptions& options);

// The appliance's data file: data folder, serial (cut to 96 characters, unsafe characters
// replaced), ".pm".
std::string applianceDataFilePath(const std::string& dataFolder, const std::string& serial);

// Replaces the characters a file name cannot hold (\ / : * ? " < > | and blank) with "_"; returns
// whether anything was replaced.
bool replaceUnsafeNameChars(std::string& text);

// A field value in the testers' OEM character set (the data files' mirror table).
std::string ansiValueToOem(const std::string& ansi);

}  // namespace online
