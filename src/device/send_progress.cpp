/*
 * Formats and shows the progress of a master-data transfer, and gives the driver library a plain
 * callback for it. The constructor puts the object in one file-level pointer that SendStammPump
 * reads, and the destructor clears that pointer only if it still points at this object. A newer
 * dialog opened before an older one is destroyed therefore stays reachable. SendStammPump acts
 * only while some SendStammInfPrcDlg is alive.
 */
#include "device/send_progress.h"

#include <algorithm>
#include <cstdio>

#include "device/device_messages.h"

namespace device {
namespace {

SendStammInfPrcDlg* g_open = nullptr;

}  // namespace

std::string SendStammDisplayText(bool searching, bool fileFlag, long long position, long long total) {
  char text[64];
  if (searching) {
    std::snprintf(text, sizeof text, "COM%lld", position + 1);
    return text;
  }
  // A zero total becomes 1 so the divisions are defined; the percentage text is not clamped, so a
  // position past the total shows more than 100%.
  const long long t = total == 0 ? 1 : total;
  const long long p = position;
  // Without the file flag, total 10000 and position 2000 give 8000 * 10 / 100 + 1 = 801 seconds.
  // That is shown as "20.0%    (~ 13 Min. 21 Sek. ...)".
  const long long seconds = fileFlag ? (t - p) / 10000 + 1 : (t - p) * 10 / 100 + 1;
  if (t < 5000 || fileFlag) {
    std::snprintf(text, sizeof text, "%lld%%", p * 100 / t);
  } else {
    long long tenths = p * 1000 / t;
    std::snprintf(text, sizeof text, "%lld.%01lld%%", tenths / 10, tenths % 10);
  }
  std::string shown = text;
  if (seconds > 10) {
    long long h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    char estimate[96];
    if (h == 0 && m == 0)
      std::snprintf(estimate, sizeof estimate, "(~ %d %s ...)", static_cast<int>(s), "Sek.");
    else if (h != 0)
      std::snprintf(estimate, sizeof estimate, "(~ %d %s %d %s %02d %s ...)", static_cast<int>(h), "Std.",
                    static_cast<int>(m), "Min.", static_cast<int>(s), "Sek.");
    else
      std::snprintf(estimate, sizeof estimate, "(~ %d %s %02d %s ...)", static_cast<int>(m), "Min.",
                    static_cast<int>(s), "Sek.");
    shown += "    ";
    shown += estimate;
  }
  return shown;
}

SendStammInfPrcDlg::SendStammInfPrcDlg(bool searching, bool fileFlag)
    : searching_(searching),
      fileFlag_(fileFlag),
      progress_(msg::kMasterDataTitle, searching ? msg::kSearchingDevice : "", msg::kCancelReadingQuestion) {
  g_open = this;
}

SendStammInfPrcDlg::~SendStammInfPrcDlg() {
  if (g_open == this) g_open = nullptr;
}

void SendStammInfPrcDlg::update(long long position, long long total) {
  std::string text = SendStammDisplayText(searching_, fileFlag_, position, total);
  if (!searching_) {
    // The bar follows the share; the text below replaces the plain percentage it brings.
    const long long t = total == 0 ? 1 : total;
    // Unlike the text, the bar is clamped to 0..100.
    progress_.setPercent(static_cast<int>(std::clamp(position * 100 / t, 0LL, 100LL)));
  }
  // The line "Gerät wird gesucht" shows only while searching.
  progress_.setText(searching_ ? std::string(msg::kSearchingDevice) + "\n" + text : text);
}

bool SendStammInfPrcDlg::pump() { return progress_.pump(); }

int SendStammPump(int position, int total) {
  // After a cancel it returns 1 without pumping again; a negative total skips the update and only
  // pumps.
  if (!g_open || g_open->cancelled()) return 1;
  if (total >= 0) g_open->update(position, total);
  return g_open->pump() ? 1 : 0;
}

}  // namespace device
