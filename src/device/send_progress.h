// The transfer dialog of master data, SendStammInfPrcDlg ("Stammdaten-Übertragung"): while the
// port search runs it shows "Gerät wird gesucht" and the port being tried, during the transfer the
// share sent with an estimate of the time left. Its Cancel button asks "Einlesen abbrechen?".
// SendStammPump is the callback the driver library receives for both.
#pragma once
#include <string>

#include "device/progress.h"

namespace device {

// The text of the dialog's display for a position and total: "COM%d" (position + 1) while
// searching; otherwise the percentage ("%d%%", or "%d.%01d%%" from 5000 on without the file
// flag), followed by four spaces and "(~ ...)" when more than 10 seconds are left. The seconds
// left are (total - position) / 10000 + 1 when a file is written, else
// (total - position) * 10 / 100 + 1. A total of 0 counts as 1.
std::string SendStammDisplayText(bool searching, bool fileFlag, long long position, long long total);

// The dialog while it is open (one at a time): it opens with the transfer state set (cancel flag
// clear) and closes when the object goes.
class SendStammInfPrcDlg {
 public:
  SendStammInfPrcDlg(bool searching, bool fileFlag);
  ~SendStammInfPrcDlg();
  SendStammInfPrcDlg(const SendStammInfPrcDlg&) = delete;
  SendStammInfPrcDlg& operator=(const SendStammInfPrcDlg&) = delete;

  // The update command: writes the display text for position and total.
  void update(long long position, long long total);
  // Lets the user act; the cancel flag.
  bool pump();
  bool cancelled() const { return progress_.cancelled(); }

 private:
  bool searching_, fileFlag_;
  CancellableProgress progress_;
};

// 1 when no transfer dialog is open or it was cancelled; otherwise shows position and total (a
// total of 0 or more) and returns the cancel flag after letting the user act.
extern "C" int SendStammPump(int position, int total);

}  // namespace device
