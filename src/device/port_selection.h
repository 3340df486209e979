// Choosing the port: the list of the machine's ports (from the driver library), the port list
// box of the menu and of the port selection dialog, the check of the selected port, and the
// current port, which the settings keep. In LUXATOR 5 mode (pmode 1) the list starts with
// "USB-COM" (search all ports) and only COM1-COM9 count; the current port then holds 0 for
// "USB-COM" and n for COMn, otherwise the zero-based index. -1 means no port is selected.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace device {

inline constexpr int kPortListCapacity = 256;

// The ports found by the last RefreshPortList, as zero-based indices.
const std::vector<int>& PortList();
// Fills PortList through FINDCOMPORTS of the driver library; flag is passed on. Returns the count
// (0 without the library).
int RefreshPortList(int flag);

// The current port, kept by the settings (`comport`).
int CurrentPort();
void SetCurrentPort(int value);

// The state of a port list box (control 1203 of the menu and of the selection dialog).
struct PortListBox {
  std::vector<std::string> entries;
  int selection = -1;
  bool enabled = true;
  void clear() {
    entries.clear();
    selection = -1;
    enabled = true;
  }
};

// Fills the box with the current ports and selects the current one; 1 when a port was added,
// else 0 with the entry "- - -" in a disabled box.
int FillPortListBox(PortListBox& box);
// Turns the selection into the current port; with test the port is opened and closed once.
// 1 on success; 0 after telling the user (the current port is then -1).
int CheckSelectedPort(PortListBox& box, bool test);

// The second line of the port message when the user may not open the device (EACCES): it names
// the device and the group that owns it; "" when access is not the problem.
std::string PortAccessLine(const std::string& devicePath);
std::string PortAccessLine(const std::string& devicePath, int openErrno, const std::string& groupName);

// The logic of the port selection dialog "Schnittstellenauswahl".
class PortSelectionDialog {
 public:
  void open();
  PortListBox& list() { return list_; }
  bool okEnabled() const { return okEnabled_; }
  void ok();      // takes the selection without testing it
  void cancel();  // no port
  bool ended() const { return ended_; }

 private:
  PortListBox list_;
  bool okEnabled_ = false;
  bool ended_ = false;
};

// Shows the dialog and lets the user act until it ends. The desktop front end installs one;
// without it the Host's text question stands in (the answer names the entry, "COM3").
using PortDialogRunner = std::function<void(PortSelectionDialog&)>;
void setPortDialogRunner(PortDialogRunner runner);

// Runs the selection dialog for the menu; on OK the menu's list is filled again with the new
// port selected (1); on cancel the previous port stays (0).
int ChoosePort(PortListBox& menuList);

// What the menu does before an on-line read: check the selected port with test, and while that
// fails offer the selection dialog, until a port works (1) or the user cancels (0).
int EnsureUsablePort(PortListBox& menuList);

}  // namespace device
