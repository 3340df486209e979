// Saving a finished guided test: the record is appended to the appliance's ".pm" file and, for the
// order management program, written as an order result file (or, when the program was started
// with a read target file, appended there instead).
#pragma once
#include <string>

#include "online/guided_test_state.h"

namespace online {

struct SaveTargets {
  std::string dataFolder;        // with trailing '/'
  std::string readTargetPath;    // the "/x" file of the command line; "" none
};

// 1 when the appliance's file was written; 0 when the serial is blank or writing failed (the
// message was shown and the record stays in the dialog).
int SaveGuidedTestRecord(GuidedTestState& dlg, const SaveTargets& targets);

}  // namespace online
