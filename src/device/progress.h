// The reading progress dialog: a modeless dialog with a percentage (or a record count) and a
// Cancel button whose question sets the cancel flag. OpenProgress/ProgressPump/CloseProgress are
// the program's one dialog (also used by form filling and the Excel export); ProgressPump is the
// callback handed to the driver library. The dialogs are shown through the UI seam.
#pragma once
#include <memory>
#include <string>

#include "ui/host.h"

namespace device {

// A progress dialog with the cancel question. Each time the user presses Cancel the question is
// asked; any answer but "no" sets the cancel flag for good. After a "no" the dialog is shown
// afresh, so a front end whose dialog stays cancelled once pressed asks only once per press.
class CancellableProgress {
 public:
  // question: "Einlesen abbrechen?" or "Daten vorbereiten abbrechen?".
  CancellableProgress(const std::string& title, const std::string& text, std::string question);
  void setText(const std::string& text);
  // Shows "%d%%" (once per change).
  void setPercent(int percent);
  // Lets the user act; returns the cancel flag.
  bool pump();
  bool cancelled() const { return cancelled_; }
  // A new title replaces the dialog (the model-C reader's retry).
  void retitle(const std::string& title, const std::string& text);

 private:
  std::unique_ptr<ui::Progress> dialog_;
  std::string title_, text_, shownText_;
  std::string question_;
  bool cancelled_ = false;
  int lastPercent_ = -1;
};

// Types: 0 reading a tester (percentage), 1 converting (record count), 2 master data,
// 3 and 4 preparing user data, 5 closes the dialog.
enum ProgressType : int {
  kProgressRead = 0,
  kProgressConvert = 1,
  kProgressMasterData = 2,
  kProgressPrepare = 3,
  kProgressPrepareCount = 4,
  kProgressClose = 5,
};

void OpenProgress(int type, bool handHeld = false);
// Reports the position (a negative one only pumps); returns 1 when the user cancelled or no
// dialog is open, else 0.
extern "C" int ProgressPump(int position, int total);
void CloseProgress();
// Whether a progress dialog is open (tests).
bool ProgressOpen();

}  // namespace device
