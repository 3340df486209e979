/*
 * Keeps the machine's port list from the driver library's FINDCOMPORTS and maps it to and from the
 * entries of a port list box, with the current port held in the settings. In pmode 1 the box
 * starts with an extra "USB-COM" entry and stored values are shifted by one, so entryValues and
 * fillEntries must build the same order for a selection position to mean the same port.
 * CheckSelectedPort turns a selection into the current port, optionally opening the port once;
 * ChoosePort runs the selection dialog through an installed presenter or a text question, and
 * EnsureUsablePort repeats both until a port opens or the user cancels.
 */
#include "device/port_selection.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/messages.h"
#include "app/msgbox.h"
#include "app/program.h"
#include "app/settings.h"
#include "device/comport.h"
#include "device/device_messages.h"
#include "device/driver_library.h"
#include "device/port_table.h"
#include "platform/inifile.h"
#include "ui/host.h"

namespace device {
namespace {

// Zero-based indices, replaced on each RefreshPortList.
std::vector<int> g_portList;

bool luxatorMode() { return app::settings().pmode == 1; }

// The port values behind the list entries, in list order.
std::vector<int> entryValues() {
  std::vector<int> table;
  if (luxatorMode()) {
    table.push_back(0);  // "USB-COM"
    for (int index : g_portList) {
      // RefreshPortList already stops at index 9 in this mode, so at most nine ports follow
      // "USB-COM" and the cap of ten does not cut any.
      if (table.size() >= 10) break;
      // Shifted by one: index 2 (COM3) is stored as 3, leaving 0 for "USB-COM".
      table.push_back(index + 1);
    }
  } else {
    table = g_portList;
  }
  return table;
}

void fillEntries(PortListBox& box, int* selected, int* first) {
  *selected = -1;
  *first = -1;
  if (luxatorMode()) {
    box.entries.push_back(msg::kUsbComEntry);
    *first = 0;
    if (CurrentPort() == 0) *selected = 0;
  }
  for (int index : g_portList) {
    int position = static_cast<int>(box.entries.size());
    box.entries.push_back(portName(index));
    // The first listed entry is the fallback selection when the current port is not among the
    // entries.
    if (*first < 0) *first = position;
    bool isCurrent = luxatorMode() ? index + 1 == CurrentPort() : index == CurrentPort();
    // Only the first match is taken.
    if (*selected < 0 && isCurrent) *selected = position;
  }
}

// Without a front end: the Host's text question names the entry to take.
void askForPort(PortSelectionDialog& dialog) {
  PortListBox& list = dialog.list();
  // A selection outside the entries offers an empty answer.
  std::string initial =
      list.selection >= 0 && list.selection < static_cast<int>(list.entries.size()) ? list.entries[list.selection] : "";
  auto answer = ui::host().askText(msg::kPortDialogTitle, msg::kPortDialogLabel, initial);
  // The answer must equal an entry apart from case; no answer, no match or a disabled OK ends in
  // cancel, which sets the current port to -1.
  if (answer && dialog.okEnabled()) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
      if (platform::equalsNoCase(list.entries[i], *answer)) {
        list.selection = static_cast<int>(i);
        dialog.ok();
        return;
      }
    }
  }
  dialog.cancel();
}

}  // namespace

std::string PortAccessLine(const std::string& devicePath, int openErrno, const std::string& groupName) {
  // Only a refused open (EACCES) gets a line; an unknown owning group is named as "dialout".
  if (openErrno != EACCES || devicePath.empty()) return {};
  char line[512];
  std::snprintf(line, sizeof line, msg::kPortAccessDenied, devicePath.c_str(),
                groupName.empty() ? "dialout" : groupName.c_str());
  return line;
}

std::string PortAccessLine(const std::string& devicePath) {
  // errno is saved right after access fails, before stat and getgrgid can overwrite it.
  if (devicePath.empty() || ::access(devicePath.c_str(), R_OK | W_OK) == 0) return {};
  int err = errno;
  struct stat st {};
  std::string groupName;
  if (::stat(devicePath.c_str(), &st) == 0)
    if (const struct group* g = ::getgrgid(st.st_gid)) groupName = g->gr_name;
  return PortAccessLine(devicePath, err, groupName);
}

const std::vector<int>& PortList() { return g_portList; }

int RefreshPortList(int flag) {
  g_portList.clear();
  DriverLibrary lib;
  if (!lib.bind()) return 0;
  auto find = lib.function<FindComPortsFn>("FINDCOMPORTS");
  if (!find) return 0;
  int ports[kPortListCapacity] = {};
  int count = find(flag, ports, kPortListCapacity);
  // FINDCOMPORTS may report more ports than the buffer holds; only the buffered ones are read.
  if (count > kPortListCapacity) count = kPortListCapacity;
  for (int i = 0; i < count; ++i) {
    // With pmode 1 only COM1-COM9 count: the list ends at the first port beyond.
    if (luxatorMode() && ports[i] >= 9) break;
    // Indices outside 0..kMaxPorts-1 are dropped silently.
    if (ports[i] >= 0 && ports[i] < kMaxPorts) g_portList.push_back(ports[i]);
  }
  return static_cast<int>(g_portList.size());
}

int CurrentPort() { return app::settings().comPortIndex; }
void SetCurrentPort(int value) { app::settings().comPortIndex = value; }

int FillPortListBox(PortListBox& box) {
  RefreshPortList(0);
  box.clear();
  int selected, first;
  fillEntries(box, &selected, &first);
  // No ports: a single placeholder in a disabled box, and 0 so the dialog keeps OK disabled.
  if (box.entries.empty()) {
    box.entries.push_back(msg::kNoPortEntry);
    box.selection = 0;
    box.enabled = false;
    return 0;
  }
  // Selection falls back from the current port to the first entry, then to 0.
  box.selection = selected >= 0 ? selected : first >= 0 ? first : 0;
  return 1;
}

int CheckSelectedPort(PortListBox& box, bool test) {
  std::vector<int> table = entryValues();
  int sel = box.selection;
  bool inTable = sel >= 0 && sel < static_cast<int>(table.size());
  if (test) {
    // With test, a selection outside the table resets the box to the first entry and clears the
    // current port.
    if (!inTable) {
      box.selection = 0;
      app::MsgBox(app::kMbExclamation, "%s", msg::kPortUnusable);
      SetCurrentPort(-1);
      return 0;
    }
    // "USB-COM" is taken without opening anything, since it names no single port.
    if (luxatorMode() && table[sel] == 0) {
      SetCurrentPort(0);
      return 1;
    }
    // In pmode 1 a table value of 3 gives index 2, opened as "COM3".
    int index = luxatorMode() ? table[sel] - 1 : table[sel];
    std::string name = portName(index);
    auto port = OpenComm32("\\\\.\\" + name);
    if (!port) {
      // The second message line appears only when the device exists but access was refused.
      std::string access = PortAccessLine(devicePathForPort(portIniPath(), index));
      if (access.empty()) {
        app::MsgBox(app::kMbExclamation, msg::kInterfaceUnusable, name.c_str());
      } else {
        const std::string twoLines = std::string(msg::kInterfaceUnusable) + "\n%s";
        app::MsgBox(app::kMbExclamation, twoLines.c_str(), name.c_str(), access.c_str());
      }
      SetCurrentPort(-1);
      return 0;
    }
    PortClose(port);
  } else if (table.empty()) {
    SetCurrentPort(0);
    return 1;
  }
  if (!inTable) return 0;  // only entries of the table are ever taken
  SetCurrentPort(table[sel]);
  return 1;
}

void PortSelectionDialog::open() {
  ended_ = false;
  // OK is possible only when at least one real port was listed.
  okEnabled_ = FillPortListBox(list_) == 1;
}

void PortSelectionDialog::ok() {
  if (!okEnabled_) return;
  // The selection is not tested here; EnsureUsablePort's next check opens it.
  CheckSelectedPort(list_, false);
  ended_ = true;
}

void PortSelectionDialog::cancel() {
  SetCurrentPort(-1);
  ended_ = true;
}

void setPortDialogRunner(PortDialogRunner runner) { app::presenters().install<PortSelectionDialog>(std::move(runner)); }

int ChoosePort(PortListBox& menuList) {
  int remembered = CurrentPort();
  PortSelectionDialog dialog;
  dialog.open();
  // Without an installed presenter the Host's text question picks the entry.
  if (!app::presenters().show(dialog)) askForPort(dialog);
  // A runner that returns without OK or cancel counts as cancel.
  if (!dialog.ended()) dialog.cancel();
  // Cancel left -1; the port held before the dialog is put back.
  if (CurrentPort() < 0) {
    SetCurrentPort(remembered);
    return 0;
  }
  menuList.clear();
  int selected, first;
  fillEntries(menuList, &selected, &first);
  if (menuList.entries.empty()) {
    menuList.entries.push_back(msg::kNoPortEntry);
    menuList.enabled = false;
  }
  // Unlike FillPortListBox, a current port absent from the list selects the first entry position 0
  // directly.
  menuList.selection = selected >= 0 ? selected : 0;
  return 1;
}

int EnsureUsablePort(PortListBox& menuList) {
  // A failed check has already set the current port to -1, so when ChoosePort is then cancelled
  // the restored port is that -1.
  while (!CheckSelectedPort(menuList, true))
    if (!ChoosePort(menuList)) return 0;
  return 1;
}

}  // namespace device
