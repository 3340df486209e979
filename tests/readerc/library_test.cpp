// The model-C reader as the program uses it: the library tarnovwkc loaded by name for each read,
// reading the simulated KALORIN C over a pseudo-terminal, and the program's message for every
// result.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "app/settings.h"
#include "device/kalorin_c_binding.h"
#include "device/port_selection.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Lines the library logged through captureLibraryLine. The list is global, so SetUp clears it for
// each test.
std::vector<std::string> g_libraryLines;

// C linkage and a printf-style signature so it fits the log-function pointer that START_TESCIK
// takes. Each line is formatted into 6000 bytes, and vsnprintf cuts anything longer.
extern "C" void captureLibraryLine(const char* format, ...) {
  char line[6000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_libraryLines.push_back(line);
}

// A line counts only as an exact match, including its trailing CR LF.
bool libraryLogged(const std::string& line) {
  for (const auto& l : g_libraryLines)
    if (l == line) return true;
  return false;
}

class ReaderCLibrary : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Port index 0 selects the first port. The output file is made empty, so each test can check
    // whether a failed read removes it.
    app::settings().comPortIndex = 0;
    temp_ = tmp_ + "tmp/TNVkc";
    ASSERT_TRUE(platform::writeFileAtomic(temp_, ""));
    g_libraryLines.clear();
  }
  // The menu command after its common start: the port check, the library, the messages.
  int readThroughTheProgram() {
    // The port list box is filled as the program fills it, and ReadKalorinC returns
    // kKalorinCFilterIndex on success or -1 after showing a message.
    device::PortListBox box;
    device::FillPortListBox(box);
    return device::ReadKalorinC(box, temp_);
  }
  // The library called directly, with a log function of the test.
  int readDirectly() {
    // RTLD_NOW resolves every symbol at load time, so a library with unresolved imports fails here
    // rather than mid-read.
    void* lib = dlopen((std::string(TNV_BIN_DIR) + "/tarnovwkc.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(lib) << dlerror();
    // If the library does not load, 99 is returned, so an expected 0 or -1 fails too.
    if (!lib) return 99;
    using Start = int (*)(void (*)(const char*, ...));
    using SetHost = void (*)(void*);
    auto start = reinterpret_cast<Start>(dlsym(lib, "START_TESCIK"));
    auto setHost = reinterpret_cast<SetHost>(dlsym(lib, "SET_UI_HOST"));
    auto read = reinterpret_cast<device::ReadKalorinCFn>(dlsym(lib, "READKALORINC"));
    // Pr2InfPrcDlg must be exported even though this test never calls it.
    EXPECT_TRUE(start && setHost && read && dlsym(lib, "Pr2InfPrcDlg"));
    // The log function is handed over first, so the lines of the following read land in
    // g_libraryLines.
    start(&captureLibraryLine);
    setHost(static_cast<ui::Host*>(&host()));
    // The read gets a null window and port index 0, writes the image to KALOC.BIN and the data to
    // temp_.
    int r = read(nullptr, 0, (tmp_ + "data/KALOC.BIN").c_str(), temp_.c_str());
    dlclose(lib);
    return r;
  }
  devtest::DataFile dataFile(const std::string& path) { return devtest::parseDataFile(devtest::readText(path)); }

  std::string temp_;
};

TEST_F(ReaderCLibrary, ReadsTheSimulatedTesterInMemoryMode) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  // Success is reported as the filter index, and nothing is shown.
  EXPECT_EQ(readThroughTheProgram(), device::kKalorinCFilterIndex);
  auto file = dataFile(temp_);
  EXPECT_EQ(file.header, "VDE0101,3.01");
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0][3], "Vertei");
  EXPECT_EQ(file.records[0][21], "230 mOhm");
  EXPECT_EQ(file.records[0][41], "30mA A");
  EXPECT_EQ(file.records[1][35], "21 ms");
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(sim.sim().transfersCompleted(), 1);
  // The library's dialogs came through the program's UI.
  EXPECT_NE(std::find(host().progressTitles.begin(), host().progressTitles.end(), "Kalorin Speicher lesen"),
            host().progressTitles.end());
}

TEST_F(ReaderCLibrary, LogsThroughTheProgramsFunctionWithItsSettingsFile) {
  testersim::SimOptions opt;
  opt.emptyMemory = true;
  // The identification contains a '%', which checks that tester text reaches the log as text and
  // is not taken as a format.
  opt.foreignId = "IDN0=KALORIN C 100%";
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  // With an empty memory the library itself returns 0.
  EXPECT_EQ(readDirectly(), 0);
  EXPECT_TRUE(libraryLogged("TARNOVWKC START v10.0 prof:<" + app::settings().iniPath + ">\r\n"));
  EXPECT_TRUE(libraryLogged("Rd '%' (ret=1)\r\n"));  // a '%' of the tester reaches the log as it is
  EXPECT_TRUE(libraryLogged("Answered: <N0$A2>\r\n"));
  EXPECT_TRUE(libraryLogged("DR Close COM port\r\n"));
}

TEST_F(ReaderCLibrary, AnEmptyMemoryIsReported) {
  testersim::SimOptions opt;
  opt.emptyMemory = true;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  // Through the program the empty memory becomes -1, one message, and the temp file is removed.
  EXPECT_EQ(readThroughTheProgram(), -1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Gerätespeicher leer.");
  EXPECT_FALSE(platform::fileExists(temp_));
}

TEST_F(ReaderCLibrary, ADoranexIsRefusedWithTheProgramsMessage) {
  testersim::SimOptions opt;
  opt.foreignId = "IDN0=doranex 4,V1.0";
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  // The direct call shows nothing. The single message comes from the program's handling of -1.
  EXPECT_EQ(readDirectly(), -1);
  EXPECT_EQ(readThroughTheProgram(), -1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Von der selektierten Schnittstelle kann nicht gelesen werden.");
  EXPECT_FALSE(platform::fileExists(temp_));
}

TEST_F(ReaderCLibrary, ABreakOffFallsBackToTheTextMode) {
  testersim::SimOptions opt;
  // The transfer stops after 300 bytes and garbage is sent, so the reader falls back to the text
  // mode.
  opt.breakOffAfter = 300;
  opt.garbage = true;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(readThroughTheProgram(), device::kKalorinCFilterIndex);
  auto file = dataFile(temp_);
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0][21], "230 mOhm");
  EXPECT_EQ(file.records[0][22], "16.5 A");
  EXPECT_EQ(file.records[1][34].size(), 0u);  // the text mode has no code for it
  EXPECT_EQ(file.records[1][35], "21 ms");
  auto commands = sim.sim().commands();
  ASSERT_FALSE(commands.empty());
  // The last command sent was the text-mode request, framed as the command, then '$' and its
  // checksum.
  EXPECT_EQ(commands.back().substr(0, 8), "WERTE0?$");
}

TEST_F(ReaderCLibrary, ARejectedSumOfAFullMemoryLeavesNoDataFile) {
  // A record repeated 400 times fills the memory, so the full transfer with the sum exchange takes
  // place, and wrongSum makes the tester reject that sum.
  std::string many = "tester C\nrecord 1 \"R\" 01.01.2020 12:00 repeat 400\nitem 6\n";
  testersim::SimOptions opt;
  opt.wrongSum = true;
  devtest::SimulatorRun sim(many, opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(readThroughTheProgram(), -1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Fehler beim Lesen des Kalorin C (-23).");
  EXPECT_FALSE(platform::fileExists(temp_));
}

TEST_F(ReaderCLibrary, WithoutTheLibraryTheReadFails) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  platform::setProgramDirForTesting(std::string(TNV_FAKE_DRIVER_DIR) + "/");
  // The variable is removed after the read so that later tests do not see it. The EXPECT does not
  // return early, so the unsetenv always runs.
  setenv("TNV_FAKE_PORTS", "0", 1);
  EXPECT_EQ(readThroughTheProgram(), -1);
  unsetenv("TNV_FAKE_PORTS");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Von der selektierten Schnittstelle kann nicht gelesen werden.");
}

TEST_F(ReaderCLibrary, EveryResultHasItsMessageAndOnlySuccessKeepsTheFile) {
  struct Case {
    int result;
    std::string message;
  } cases[] = {
      {0, "Gerätespeicher leer."},
      {-1, "Von der selektierten Schnittstelle kann nicht gelesen werden."},
      {-2, "Die Datei 'KALOC.BIN' kann nicht geschrieben werden.\nWahrscheinlich wird die Datei von einer anderen "
           "Anwendung verwendet oder sie ist schreibgeschützt."},
      {-3, "Die Datei '" + temp_ + "' kann nicht geschrieben werden.\nWahrscheinlich wird die Datei von einer "
           "anderen Anwendung verwendet oder sie ist schreibgeschützt."},
      {-4, "Selektierte COM kann nicht verwendet werden"},
      {-9, "Von der selektierten Schnittstelle kann nicht gelesen werden."},
      {-14, "Fehler beim Lesen des Kalorin C (-14)."},
  };
  for (const auto& c : cases) {
    // The file is recreated for each case, so its removal is checked anew every time.
    ASSERT_TRUE(platform::writeFileAtomic(temp_, "x"));
    EXPECT_EQ(device::HandleKalorinCResult(c.result, temp_), -1);
    EXPECT_EQ(shown().back(), c.message) << c.result;
    EXPECT_FALSE(platform::fileExists(temp_));
  }
  ASSERT_TRUE(platform::writeFileAtomic(temp_, "x"));
  size_t before = shown().size();
  // Only 1 keeps the file and returns the filter index, with no new message.
  EXPECT_EQ(device::HandleKalorinCResult(1, temp_), device::kKalorinCFilterIndex);
  EXPECT_EQ(shown().size(), before);
  EXPECT_TRUE(platform::fileExists(temp_));
}

}  // namespace
