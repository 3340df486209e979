// The files exchanged with the order management program AMS: an order result file per order
// number after each saved test, and the current order that AMS offers for the next test.
//
// AMS keeps its files in the folder "C:\Programme\AMS\VDE" of its Windows installation. Here that
// folder is "AMS/VDE" below the data folder (amsFolder()), where a partner installation or a
// synchronised share can pick the files up.
#pragma once
#include <string>

#include "online/guided_test_state.h"

namespace online {

// "<data folder>AMS/VDE/"
std::string amsFolder(const std::string& dataFolder);

// Writes "<order number>.vde" with the result of the record under test (the order number's
// unsafe characters are replaced in the record too). 1, or 0 after the failure message.
int WriteAmsOrderFile(TestRecord& record, const std::string& remarks, const std::string& folder);

// Reads "CurrentOrder.vde" into order number, type and serial (fields 217, 211, 27 and the
// dialog's controls). 1 when a key was found.
int ReadAmsCurrentOrder(GuidedTestState& dlg, const std::string& folder);

}  // namespace online
