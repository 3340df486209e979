/*
 * Saves a finished guided test. The serial in field 27 is trimmed and made fit for a file name,
 * and the record is appended to the appliance's data file. It then goes either to the read target
 * file or, when there is none, into an order file. Only the appliance write decides the result.
 */
#include "online/test_storage.h"

#include "online/ams_files.h"
#include "online/test_data_file.h"

namespace online {

int SaveGuidedTestRecord(GuidedTestState& dlg, const SaveTargets& targets) {
  // The serial names the appliance's file: trimmed, with the characters a name cannot hold replaced.
  std::string serial = dlg.record.get(27);
  size_t b = serial.find_first_not_of(' '), e = serial.find_last_not_of(' ');
  // When the serial is all blanks, b is npos and the serial becomes empty; "  A1 " gives b=2, e=3
  // and so "A1".
  serial = b == std::string::npos ? std::string() : serial.substr(b, e - b + 1);
  if (serial.empty()) return 0;
  replaceUnsafeNameChars(serial);
  // The cleaned serial is stored back, so the saved record matches the file name it is saved
  // under.
  dlg.record.set(27, serial);
  RecordWriteOptions options;
  options.guidedTest = true;
  options.readTargetNamed = !targets.readTargetPath.empty();
  options.touchCurrentStage = dlg.touchCurrentStage;

  auto file = OpenTestDataFile(applianceDataFilePath(targets.dataFolder, dlg.record.get(27)), TestFileMode::Appliance);
  if (!file || !WriteTestRecord(*file, dlg.record, options)) return 0;
  if (!targets.readTargetPath.empty()) {
    if (auto target = OpenTestDataFile(targets.readTargetPath, TestFileMode::ReadTarget, true))
      WriteTestRecord(*target, dlg.record, options);
  } else {
    WriteAmsOrderFile(dlg.record, dlg.remarks, amsFolder(targets.dataFolder));
  }
  return 1;
}

}  // namespace online
