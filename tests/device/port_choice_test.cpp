// Port names and their devices, the ports of the machine, the port list box, the check of the
// selected port and the selection dialog.
#include <cerrno>
#include <cstdlib>

#include "app/settings.h"
#include "device/comport.h"
#include "device/port_selection.h"
#include "device/port_table.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// portName turns the zero-based index into "COM" plus index + 1, so 9 gives "COM10".
// portDeviceName puts the "\\.\" prefix before that name. portIndexOfName goes the other way. It
// ignores case and accepts the prefix. Only COM1 to COM256 map, to 0 to 255. A zero, a leading
// zero, missing or trailing characters, another prefix or a number too long for any port all give
// -1.
TEST(PortNames, IndexAndNameGoTogether) {
  EXPECT_EQ(device::portName(0), "COM1");
  EXPECT_EQ(device::portName(9), "COM10");
  EXPECT_EQ(device::portDeviceName(9), "\\\\.\\COM10");
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"COM1", 0},      {"com3", 2},   {"\\\\.\\COM10", 9}, {"COM256", 255}, {"COM257", -1},
               {"COM0", -1},     {"COM01", -1}, {"COM", -1},         {"COM1x", -1},   {"LPT1", -1},
               {"COM99999999999", -1}};
  for (const auto& c : cases) EXPECT_EQ(device::portIndexOfName(c.name), c.index) << c.name;
}

class PortTable : public devtest::DeviceTest {};

// Entries in [PORTS] win over the built-in default paths. Unmapped indexes fall back to default
// device names: 0 gives ttyS0, 16 gives the first USB adapter ttyUSB0, and 33 gives ttyACM1.
// Indexes 100 and 256 get no path at all. With no ini file, index 2 still gets its default
// /dev/ttyS2.
TEST_F(PortTable, MappedPortsOpenTheirDeviceOthersTheDefault) {
  // The second key is lower case, has spaces around '=' and a quoted value with a space in it. The
  // reader must fold the case, trim the spaces and drop the quotes.
  writeIni("[TARNOVW]\nTNVDUMP=1\n[PORTS]\nCOM3=/dev/pts/7\ncom20 = \"/dev/my tty\"\n");
  const std::string ini = app::settings().iniPath;
  EXPECT_EQ(device::devicePathForPort(ini, 2), "/dev/pts/7");
  EXPECT_EQ(device::devicePathForPort(ini, 19), "/dev/my tty");
  EXPECT_EQ(device::devicePathForPort(ini, 0), "/dev/ttyS0");
  EXPECT_EQ(device::devicePathForPort(ini, 16), "/dev/ttyUSB0");
  EXPECT_EQ(device::devicePathForPort(ini, 33), "/dev/ttyACM1");
  EXPECT_EQ(device::devicePathForPort(ini, 100), "");
  EXPECT_EQ(device::devicePathForPort(ini, 256), "");
  EXPECT_EQ(device::devicePathForPort("", 2), "/dev/ttyS2");
}

TEST_F(PortTable, TheMachinesPortsAndTheMappedOnesAreListed) {
  // A fake /dev and /sys: two UART slots of which one has a UART, a USB adapter, a modem.
  std::string dev = tmp_ + "dev", sys = tmp_ + "sys";
  // The type files say which of the two UART slots holds a UART. ttyS0's type is 4 and ttyS1's is
  // 0, so only ttyS0 is listed.
  ASSERT_TRUE(platform::makeDirs(dev) && platform::makeDirs(sys + "/ttyS0") && platform::makeDirs(sys + "/ttyS1"));
  for (const char* d : {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1", "ttyACM2"})
    ASSERT_TRUE(platform::writeFileAtomic(dev + "/" + d, ""));
  ASSERT_TRUE(platform::writeFileAtomic(sys + "/ttyS0/type", "4\n"));
  ASSERT_TRUE(platform::writeFileAtomic(sys + "/ttyS1/type", "0\n"));
  // ttyUSB1 is mapped to COM3, so it is not listed again as COM18; COM200 is listed unseen.
  writeIni("[PORTS]\nCOM3=" + dev + "/ttyUSB1\nCOM200=/dev/pts/99\nCOM9=\nLPT1=/dev/lp0\n");
  auto ports = device::findSerialPorts(app::settings().iniPath, {dev, sys});
  // 0 is ttyS0, the slot with a UART. 2 is COM3, mapped to ttyUSB1. 16 is ttyUSB0. 34 is ttyACM2.
  // 199 is COM200, listed although its device is absent. The empty COM9 entry and the LPT1 entry
  // add nothing.
  EXPECT_EQ(ports, (std::vector<int>{0, 2, 16, 34, 199}));
}

// With the fake driver library in the program directory.
class PortList : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    platform::setProgramDirForTesting(std::string(TNV_FAKE_DRIVER_DIR) + "/");
  }
  // Clearing the variable keeps the list of this test out of the tests that follow.
  void TearDown() override {
    unsetenv("TNV_FAKE_PORTS");
    DeviceTest::TearDown();
  }
  // The list holds zero-based port indexes, separated by commas, in the order the fake library
  // reports them.
  void ports(const char* list) { setenv("TNV_FAKE_PORTS", list, 1); }
};

// The entries keep the library's order: 2, 11, 3 gives COM3, COM12, COM4. The function returns 1
// when ports exist, and the selection is the position of comPortIndex in the list.
TEST_F(PortList, ListsThePortsAndSelectsTheCurrentOne) {
  ports("2,11,3");
  app::settings().comPortIndex = 11;
  device::PortListBox box;
  EXPECT_EQ(device::FillPortListBox(box), 1);
  EXPECT_EQ(box.entries, (std::vector<std::string>{"COM3", "COM12", "COM4"}));
  EXPECT_EQ(box.selection, 1);
  EXPECT_TRUE(box.enabled);

  app::settings().comPortIndex = 7;  // not there: the first entry
  device::FillPortListBox(box);
  EXPECT_EQ(box.selection, 0);
}

// In this mode, USB-COM comes first and the list stops at the first port from COM10 up. COM12 ends
// it, so COM4, which follows it, is dropped as well. comPortIndex counts from one here: 3 selects
// COM3, and 0 selects USB-COM.
TEST_F(PortList, LuxatorModeStartsWithUsbComAndEndsBeforeCom10) {
  ports("2,11,3");
  app::settings().pmode = 1;
  app::settings().comPortIndex = 3;  // COM3
  device::PortListBox box;
  EXPECT_EQ(device::FillPortListBox(box), 1);
  EXPECT_EQ(box.entries, (std::vector<std::string>{"USB-COM", "COM3"}));
  EXPECT_EQ(box.selection, 1);
  app::settings().comPortIndex = 0;
  device::FillPortListBox(box);
  EXPECT_EQ(box.selection, 0);
}

// An empty list still gets one placeholder entry. FillPortListBox returns 0, and both the box and
// the dialog's OK button are disabled.
TEST_F(PortList, WithoutPortsTheBoxShowsDashesAndIsDisabled) {
  ports("");
  device::PortListBox box;
  EXPECT_EQ(device::FillPortListBox(box), 0);
  EXPECT_EQ(box.entries, (std::vector<std::string>{"- - -"}));
  EXPECT_FALSE(box.enabled);
  device::PortSelectionDialog dialog;
  dialog.open();
  EXPECT_FALSE(dialog.okEnabled());
}

// The program directory points at the temporary folder, where there is no driver library, so the
// environment list is never read.
TEST_F(PortList, WithoutTheDriverLibraryNoPortIsListed) {
  platform::setProgramDirForTesting(tmp_);
  ports("2,3");
  EXPECT_EQ(device::RefreshPortList(0), 0);
  device::PortListBox box;
  EXPECT_EQ(device::FillPortListBox(box), 0);
}

// Whatever count an unreadable answer yields, it never exceeds the list capacity, and every index
// stays inside 0 to kMaxPorts - 1.
TEST_F(PortList, AnUnreasonableAnswerOfTheLibraryIsCutToValidPorts) {
  ports("bad");
  int n = device::RefreshPortList(0);
  EXPECT_LE(n, device::kPortListCapacity);
  for (int index : device::PortList()) {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, device::kMaxPorts);
  }
}

// The opener records each path it is asked for. It fails /dev/ttyS2 (COM3) with EBUSY and hands
// out memory ports for every other path.
TEST_F(PortList, CheckingWithTestOpensTheSelectedPortOnce) {
  ports("0,2");
  std::vector<std::string> opened;
  device::setPortOpenerForTesting([&](const std::string& path) -> std::unique_ptr<device::Port> {
    opened.push_back(path);
    if (path == "/dev/ttyS2") {
      errno = EBUSY;
      return nullptr;
    }
    return std::make_unique<device::MemoryPort>();
  });
  device::PortListBox box;
  device::FillPortListBox(box);
  box.selection = 0;
  EXPECT_EQ(device::CheckSelectedPort(box, true), 1);
  EXPECT_EQ(device::CurrentPort(), 0);
  EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyS0"}));

  box.selection = 1;  // COM3 is busy
  EXPECT_EQ(device::CheckSelectedPort(box, true), 0);
  EXPECT_EQ(device::CurrentPort(), -1);
  EXPECT_EQ(shown().back(), "Selektierte Schnittstelle (COM3) kann nicht verwendet werden");

  box.selection = 5;  // outside the list
  // A selection beyond the entries is reset to 0 and reported with the general message that names
  // no port.
  EXPECT_EQ(device::CheckSelectedPort(box, true), 0);
  EXPECT_EQ(box.selection, 0);
  EXPECT_EQ(device::CurrentPort(), -1);
  EXPECT_EQ(shown().back(), "Selektierte COM kann nicht verwendet werden");

  box.selection = 1;  // without test the port is taken as it is
  EXPECT_EQ(device::CheckSelectedPort(box, false), 1);
  EXPECT_EQ(device::CurrentPort(), 2);
  // The two paths are ttyS0 and the busy ttyS2. The check of the out-of-range selection and the
  // check without test opened nothing.
  EXPECT_EQ(opened.size(), 2u);
}

// With ports 0 and 4 in this mode, the entries are USB-COM, COM1 and COM5. USB-COM is taken
// without opening anything, and COM5 is stored as 5, not 4.
TEST_F(PortList, UsbComNeedsNoCheckAndLuxatorPortsCountFromOne) {
  ports("0,4");
  app::settings().pmode = 1;
  int opens = 0;
  device::setPortOpenerForTesting([&](const std::string&) {
    ++opens;
    return std::make_unique<device::MemoryPort>();
  });
  device::PortListBox box;
  device::FillPortListBox(box);
  box.selection = 0;
  EXPECT_EQ(device::CheckSelectedPort(box, true), 1);
  EXPECT_EQ(device::CurrentPort(), 0);
  EXPECT_EQ(opens, 0);
  box.selection = 2;  // COM5
  EXPECT_EQ(device::CheckSelectedPort(box, true), 1);
  EXPECT_EQ(device::CurrentPort(), 5);
  EXPECT_EQ(opens, 1);
}

// A scripted answer picks COM4. The current port becomes 3, and the menu box is refilled with COM4
// selected. Cancel returns 0 and leaves port 3 in place.
TEST_F(PortList, ChoosingAPortFillsTheMenuListOrKeepsThePreviousPort) {
  ports("0,2,3");
  app::settings().comPortIndex = 0;
  device::PortListBox menu;
  device::FillPortListBox(menu);

  answers({"COM4"});
  EXPECT_EQ(device::ChoosePort(menu), 1);
  EXPECT_EQ(device::CurrentPort(), 3);
  EXPECT_EQ(menu.entries, (std::vector<std::string>{"COM1", "COM3", "COM4"}));
  EXPECT_EQ(menu.selection, 2);

  answers({"cancel"});
  EXPECT_EQ(device::ChoosePort(menu), 0);
  EXPECT_EQ(device::CurrentPort(), 3);

  // A front end's dialog: the user picks the second entry and presses OK.
  device::setPortDialogRunner([](device::PortSelectionDialog& d) {
    d.list().selection = 1;
    d.ok();
  });
  EXPECT_EQ(device::ChoosePort(menu), 1);
  EXPECT_EQ(device::CurrentPort(), 2);
  device::setPortDialogRunner(nullptr);
}

// COM1 (ttyS0) cannot be opened, so the dialog is offered. COM3 opens, so the call returns 1 with
// port 2 current. Cancelling the dialog returns 0.
TEST_F(PortList, AnOnlineReadOffersTheDialogUntilAPortWorks) {
  ports("0,2");
  device::setPortOpenerForTesting([&](const std::string& path) -> std::unique_ptr<device::Port> {
    if (path == "/dev/ttyS0") return nullptr;
    return std::make_unique<device::MemoryPort>();
  });
  device::PortListBox menu;
  app::settings().comPortIndex = 0;
  device::FillPortListBox(menu);
  answers({"COM3"});
  EXPECT_EQ(device::EnsureUsablePort(menu), 1);
  EXPECT_EQ(device::CurrentPort(), 2);

  app::settings().comPortIndex = 0;
  device::FillPortListBox(menu);
  answers({"cancel"});
  EXPECT_EQ(device::EnsureUsablePort(menu), 0);
}

// The driver library in the binary directory reports the ports mapped in the ini, so COM201 shows
// up as index 200.
TEST_F(PortList, TheStandInDriverListsTheMappedPorts) {
  platform::setProgramDirForTesting(std::string(TNV_BIN_DIR) + "/");
  writeIni("[PORTS]\nCOM201=/dev/pts/77\n");
  device::RefreshPortList(0);
  const auto& list = device::PortList();
  EXPECT_NE(std::find(list.begin(), list.end(), 200), list.end());
}

}  // namespace

namespace {

// Only EACCES produces the line, and an empty group is reported as 'dialout'. The one-argument
// form checks the device itself. /dev/null opens, and an empty path names no device, so neither
// gets a line.
TEST(PortAccess, ASecondLineNamesTheDeviceAndItsGroupOnlyWhenAccessIsDenied) {
  EXPECT_EQ(device::PortAccessLine("/dev/ttyUSB0", EACCES, "dialout"),
            "Keine Berechtigung f\xc3\xbcr /dev/ttyUSB0: Zugriff hat die Gruppe 'dialout' (Benutzer zur Gruppe "
            "hinzuf\xc3\xbcgen und neu anmelden).");
  EXPECT_NE(device::PortAccessLine("/dev/ttyACM0", EACCES, "uucp").find("'uucp'"), std::string::npos);
  EXPECT_NE(device::PortAccessLine("/dev/ttyS0", EACCES, "").find("'dialout'"), std::string::npos);
  EXPECT_EQ(device::PortAccessLine("/dev/ttyUSB0", ENOENT, "dialout"), "");
  EXPECT_EQ(device::PortAccessLine("/dev/ttyUSB0", EBUSY, "dialout"), "");
  // A device that is there and may be opened, or none at all: no second line.
  EXPECT_EQ(device::PortAccessLine("/dev/null"), "");
  EXPECT_EQ(device::PortAccessLine(""), "");
}

}  // namespace
