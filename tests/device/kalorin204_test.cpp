// The KALORIN 204 reader: command frames, stored values and their texts, the firmware state, the
// decoding of memory images built by the simulator's encoder, the protocol's failures over an
// in-memory line with the fake clock, and whole reads from the simulator over a pseudo-terminal.
#include <chrono>
#include <cmath>

#include "app/settings.h"
#include "device/command_frame.h"
#include "device/kalorin204.h"
#include "device/kalorin204_decoder.h"
#include "device/port_selection.h"
#include "device/read_command.h"
#include "device/read_jobs.h"
#include "data/data_model.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tools/testersim/image_encoder.h"

namespace {

using devtest::logHas;

TEST(CommandFrame, TextDollarSumOfTextAndDollarAndCr) {
  // 'I'+'D'+'N'+'0'+'?' = 330, + 0x24 = 366 = 0x16E.
  EXPECT_EQ(device::commandFrame("IDN0?"), "IDN0?$6E\r");
  EXPECT_EQ(device::commandChecksum(""), "24");
  EXPECT_EQ(device::commandChecksum("TASTE0!START"), "84");  // 864 + 36 = 0x384
}

device::Image204 imageWith(long pos, std::string bytes) {
  std::string image(device::k204ImageSize, '\0');
  image.replace(static_cast<size_t>(pos - 1), bytes.size(), bytes);
  return device::Image204(image);
}

TEST(StoredValue, DigitsExponentAndOverRange) {
  struct Case {
    const char* bytes;
    bool limit;
    double value;
    bool noValue, over;
  } cases[] = {
      {"\x12\x34\x83", false, 123.4, false, false},
      {"\x12\x34\xA3", false, 123.4, false, true},  // bit 5 equals bit 7
      {"\x2D\x00\x83", false, 0, true, false},
      {"\x12\x3F\x83", false, 0, true, false},     // a low digit above 9 in a measured value
      {"\x12\x3F\x83", true, 123.0, false, false},  // a limit ignores it
      {"\x1A\x34\x83", false, 0, true, false},
      {"\x50\x00\x7E", false, 0.005, false, false},  // exponent -2: bit 6 stands in for bit 5
      {"\x50\x00\x5E", false, 0.005, false, true},
      {"\x10\x00\x94", false, 1e14, false, true},  // exponent 20 is over range and taken as 15
  };
  for (const auto& c : cases) {
    auto v = device::valconv(imageWith(10, std::string(c.bytes, 3)), 10, c.limit);
    EXPECT_EQ(v.noValue, c.noValue) << c.value;
    EXPECT_EQ(v.overRange, c.over) << c.value;
    if (!c.noValue) {
      EXPECT_NEAR(v.value, c.value, c.value * 1e-12) << c.value;
    }
  }
}

TEST(StoredValue, TheEncoderIsTheInverse) {
  for (double x : {0.0, 0.0123, 0.03, 1.5, 12.5, 230.0, 229.5, 1e6, 2.5e6, 9.999e9, 0.000123}) {
    for (bool over : {false, true}) {
      testersim::ValueSpec spec;
      spec.kind = testersim::ValueSpec::Kind::Number;
      spec.number = x;
      spec.overRange = over;
      auto v = device::valconv(imageWith(1, testersim::encodeValue204(spec)), 1, false);
      EXPECT_FALSE(v.noValue);
      EXPECT_EQ(v.overRange, over) << x;
      EXPECT_NEAR(v.value, x, x * 1e-9) << x;
    }
  }
}

TEST(ValueText, UnitStepsTrailingZerosAndDigitLimits) {
  const device::UnitStep* mOhm = device::valueEntry204(1, 1, true)->step;
  const device::UnitStep three{"", 1, 3, 0, nullptr};
  const device::UnitStep six{"", 1, 6, 0, nullptr};
  const device::UnitStep volts{"V", 1, 2, 0, nullptr};
  struct Case {
    double v;
    bool over;
    const device::UnitStep* step;
    const char* text;
  } cases[] = {
      {0.0123, false, mOhm, "12 mOhm"},  {1.5, false, mOhm, "1.5 Ohm"},      {12.5, false, mOhm, "12.5 Ohm"},
      {0.9995, false, mOhm, "1000 mOhm"},    {123.456, false, &three, "123.45"}, {0.001234, false, &six, "0.0012"},
      {95000, false, &three, ">***"},    {95000, true, &three, ">>***"},     {230, true, &volts, ">230 V"},
      {0, false, &volts, "0 V"},         {90000, false, &volts, "90000 V"},  {12345.678, false, &three, "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(device::formatValue204(c.v, c.over, c.step), c.text) << c.v;
}

TEST(Firmware, TwoLettersAfterTheSecondComma) {
  struct Case {
    const char* id;
    bool isNew;
  } cases[] = {
      {"KALORIN204,V2.01,AS,1", true}, {"KALORIN204,V2.01,AR,1", false}, {"KALORIN204,V2.01,BA,1", true},
      {"KALORIN204,V2.01,ZA,1", false}, {"KALORIN204,V2.01", false},      {"KALORIN204,,AT", true},
      {"x,y,AS KALORIN204,1,AS", true}, {"KALORIN204,V2.01,A", false},    {"", false},
      {"KALORIN204,V2.01,as,1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(device::isNewFirmware204(c.id), c.isNew) << c.id;
}

std::string exampleImage(bool empty = false) {
  std::string error;
  auto desc = testersim::parseDescription(devtest::exampleDescription("kalorin204.txt"), &error);
  EXPECT_TRUE(desc) << error;
  auto image = testersim::encode204Image(*desc, empty, &error);
  EXPECT_TRUE(image) << error;
  return image.value_or("");
}

using Fields = std::map<int, std::string>;

// What the example tester's three records give (new firmware).
std::vector<Fields> expectedExampleRecords(bool newFirmware) {
  Fields r1 = {{3, "1"}, {4, "Verteiler 1"}, {5, "12.03.2005"}, {6, "14:30"}, {7, "1"}, {11, "230 V"},
               {12, "12 mOhm"}, {13, "0.4 s"}, {16, "L1-PE"}, {21, ">1000 MOhm"}, {22, "500 V"}, {23, "1 MOhm"},
               {31, "12.3 mA"}, {32, "230 V"}, {33, "30 mA"}};
  if (newFirmware) r1[17] = "1.5 Ohm";
  else r1[14] = "1.5 V";
  Fields r1b = {{3, "1"}, {4, "Verteiler 1"}, {5, "12.03.2005"}, {6, "14:30"}, {7, "2"},
                {21, "2.5 MOhm"}, {22, "250 V"}, {23, "0.5 MOhm"}, {26, "N-PE"}};
  Fields r2 = {{3, "2"}, {4, "Kueche"}, {5, "01.02.1998"}, {6, "09:05"}, {7, "1"}, {11, "231 V"}, {12, "12.5 Ohm"},
               {13, "0.2 s"}, {41, "229.5 V"}, {42, "50 Hz"}, {43, "0.3 s"}, {44, "0.4 s"}};
  if (newFirmware) r2[17] = "700 mOhm";
  else r2[14] = "0.7 V";
  Fields r3 = {{3, "3"},        {4, "Bad"},     {5, "24.12.2019"}, {6, "23:59"},  {7, "1"},
               {51, "1.5 kV"},  {52, ">***"},   {53, "3 s"},       {54, "1.2 s"}, {55, ">12300 mA"},
               {62, "500 mA"},  {63, "1 s"},    {64, "60 s"},      {65, "1 mA"}};
  return {r1, r1b, r2, r3};
}

TEST(Decode204, TheExampleTestersRecordsWithBothFirmwareStates) {
  std::string image = exampleImage();
  for (bool isNew : {true, false}) {
    auto out = device::decode204Image(device::Image204(image),
                                      isNew ? "KALORIN204,V2.01,AS,004711" : "KALORIN204,V1.90,AR,004711");
    ASSERT_TRUE(out);
    auto file = devtest::parseDataFile(out->bytes());
    EXPECT_TRUE(file.wellFormed);
    EXPECT_EQ(file.header, "VDE0204,2.01");
    EXPECT_EQ(file.records, expectedExampleRecords(isNew));
  }
}

TEST(Decode204, AnEmptyMemoryGivesNoDataFile) {
  EXPECT_FALSE(device::decode204Image(device::Image204(exampleImage(true)), ""));
  EXPECT_FALSE(device::decode204Image(device::Image204(""), ""));
}

TEST(Decode204, TheCenturyFollowsTheYearByte) {
  testersim::TesterDescription d;
  testersim::StoredRecord r;
  r.number = 9;
  r.name = std::string("A\x01" "B", 3);
  r.date[2] = 0x99;
  r.items.push_back({3, {}, ""});
  d.records.push_back(r);
  r.date[2] = 0x05;
  d.records.push_back(r);
  auto image = testersim::encode204Image(d, false, nullptr);
  ASSERT_TRUE(image);
  auto out = device::decode204Image(device::Image204(*image), "");
  ASSERT_TRUE(out);
  auto file = devtest::parseDataFile(out->bytes());
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0][5], "01.01.1999");
  EXPECT_EQ(file.records[1][5], "01.01.2005");
  EXPECT_EQ(file.records[0][4], "A B");  // a control byte in the name becomes a space
  EXPECT_EQ(file.records[0].count(31), 0u);  // no values stored: no value fields
}

TEST(Decode204, PointersAndLengthsBeyondTheImageReadNothingOutside) {
  std::string image(device::k204ImageSize, '\0');
  auto pointerTo = [](long r) { return static_cast<unsigned>(r + 0x83FF) & 0xFFFF; };
  // 1: a record at the very end whose length and name run past the image;
  // 2: a pointer whose address lies outside the image; 3: a record with a huge data length.
  unsigned p1 = pointerTo(device::k204ImageSize - 3), p3 = pointerTo(1000);
  image[0] = static_cast<char>(p1 >> 8), image[1] = static_cast<char>(p1);
  image[2] = static_cast<char>(0x01), image[3] = 0x00;  // (0x0100 + 0x7C01) is 0x7D01, past the end
  image[4] = static_cast<char>(p3 >> 8), image[5] = static_cast<char>(p3);
  image.replace(device::k204ImageSize - 4, 4, "\x05\x7F\xFF\xFF");
  std::string rec("\x06\x7F\xFF\x00\x01\x01\x05\x12\x00", 9);
  // Items of kind 3, each claiming 15 text bytes, over the rest of the image.
  for (int i = 0; i < 3000; ++i) rec += "\x3F\x12\x34\x83\x12\x34\x83\x12\x34\x83";
  image.replace(999, 9, rec.substr(0, 9));
  image.replace(1008, 20000, rec.substr(9, 20000));
  auto out = device::decode204Image(device::Image204(image), "");
  ASSERT_TRUE(out);
  auto file = devtest::parseDataFile(out->bytes());
  EXPECT_TRUE(file.wellFormed);
  // The record at the end has no data area inside the image; the long one ends its item list at
  // the first header without a size: two items of kind 3, two data records.
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0][3], "6");
  EXPECT_EQ(file.records[1][7], "2");
}

// ---- the protocol over an in-memory line, with the fake clock ----

// A 204 on the in-memory line: identification, presence answer, memory transfer with echo.
struct Fake204 {
  std::string id = "KALORIN204,V2.01,AS,1";
  std::string image;
  bool silent = false;
  long dropAt = 0;         // this byte is never sent
  bool wrongSum = false;
  bool noConfirm = false;  // no answer to the sum
  std::string pending;     // bytes of the current command
  std::string readCommand;
  long next = 0;           // the byte sent last (1-based), 0 outside the transfer
  std::uint8_t sum = 0;

  void sendFrom(device::MemoryPort& line, long i) {
    while (i == dropAt) ++i;
    next = i;
    if (i <= static_cast<long>(image.size())) line.feedByte(static_cast<std::uint8_t>(image[i - 1]), 0);
  }

  void onWrite(device::MemoryPort& line, const std::uint8_t* bytes, int n) {
    if (silent) return;
    for (int k = 0; k < n; ++k) {
      std::uint8_t b = bytes[k];
      if (next > 0) {
        if (next <= static_cast<long>(image.size())) {
          sendFrom(line, next + 1);
        } else {  // the sum
          next = 0;
          if (!noConfirm) line.feedByte(b == sum && !wrongSum ? '>' : '?');
        }
        continue;
      }
      if (!readCommand.empty() || b == 0x84) {
        readCommand += static_cast<char>(b);
        if (readCommand.size() == 4) {
          readCommand.clear();
          sum = 0;
          for (char c : image) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
          sendFrom(line, 1);
        }
      } else if (b == 0x00) {
        line.feed(std::string(12, '\x11'), 5);
      } else if (b == '\r') {
        if (pending.rfind("IDN0?", 0) == 0) line.feed(id + "\r", 20);
        pending.clear();
      } else {
        pending += static_cast<char>(b);
      }
    }
  }
};

class Protocol204 : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    useFakeClock();
    line_ = &useMemoryPort();
    tester_.image = exampleImage();
    device::LineSettings before;
    before.baudRate = 1200;
    line_->setLineSettings(before);
    line_->setPeer([this](device::MemoryPort& l, const std::uint8_t* b, int n) { tester_.onWrite(l, b, n); });
    temp_ = tmp_ + "tmp/TNVtest";
    ASSERT_TRUE(platform::writeFileAtomic(temp_, ""));
    box_.entries = {"COM1"};
    box_.selection = 0;
    device::setPortDialogRunner(nullptr);
  }
  // The menu's list with the one port COM1 (the check needs the port list of the driver).
  int read() {
    platform::setProgramDirForTesting(std::string(TNV_FAKE_DRIVER_DIR) + "/");
    setenv("TNV_FAKE_PORTS", "0", 1);
    device::FillPortListBox(box_);
    return device::ReadKalorin204(box_, temp_);
  }
  void TearDown() override {
    unsetenv("TNV_FAKE_PORTS");
    DeviceTest::TearDown();
  }

  device::MemoryPort* line_ = nullptr;
  Fake204 tester_;
  std::string temp_;
  device::PortListBox box_;
};

TEST_F(Protocol204, AReadWritesTheDataFileAndTheImageCopy) {
  EXPECT_EQ(read(), device::k204FilterIndex);
  auto file = devtest::parseDataFile(devtest::readText(temp_));
  EXPECT_EQ(file.records, expectedExampleRecords(true));
  std::string copy = devtest::readText(tmp_ + "data/KALO204.BIN");
  EXPECT_EQ(copy, tester_.image + tester_.id + std::string(1, '\0'));
  EXPECT_TRUE(shown().empty());
  // Identification at 9600 baud, the key commands, then 28800 for the transfer, and the line
  // settings of before at the end.
  const auto& rates = line_->rateHistory();
  ASSERT_GE(rates.size(), 3u);
  EXPECT_EQ(std::vector<int>(rates.end() - 3, rates.end()), (std::vector<int>{9600, 28800, 1200}));
  const std::string& w = line_->written();
  EXPECT_EQ(w.find(device::commandFrame("IDN0?")), 0u);
  EXPECT_NE(w.find(device::commandFrame("SWITCH0!PC") + device::commandFrame("TASTE0!DOWN")), std::string::npos);
  EXPECT_NE(w.find(std::string("\x84\x00\xF8\x00", 4)), std::string::npos);
  EXPECT_EQ(w.substr(w.size() - 4), "\xFF\xFF\xFF\xFF");
  EXPECT_TRUE(logHas("WS:IDN0? $6E\r\r\n"));
  EXPECT_TRUE(logHas(" - YES 11 -----\r\n"));
  EXPECT_TRUE(logHas("--download OK\r\n"));
  EXPECT_TRUE(logHas("data: 12,12 mOhm\r\n"));
}

TEST_F(Protocol204, AMenuReadNamesLoadsAndListsTheNewFile) {
  platform::setProgramDirForTesting(std::string(TNV_FAKE_DRIVER_DIR) + "/");
  setenv("TNV_FAKE_PORTS", "0", 1);
  device::FillPortListBox(box_);
  ASSERT_TRUE(platform::makeDirs(tmp_ + "daten"));
  app::settings().lfnPP[0] = tmp_ + "daten/";
  ASSERT_TRUE(device::RunReadCommand(device::kReadKalorin204, box_, ""));
  const std::string& stored = app::settings().lfnPP[1];
  EXPECT_EQ(platform::dirPart(stored), tmp_ + "daten/");
  EXPECT_EQ(platform::extensionOf(stored), "p2");
  EXPECT_EQ(data::model().currentPath, stored);
  EXPECT_EQ(data::model().recordCount(), 4u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(Protocol204, ASilentTesterGetsTheInstructionThenIsNotRecognised) {
  tester_.silent = true;
  answers({"ok"});
  std::int64_t start = fakeClock().tickMs();
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Wählen Sie am Kalorin den Menüpünkt 'Datenübertragung'.\nBetätigen Sie hier die "
                        "Schaltfläche 'OK'.\nDrücken Sie am Kalorin die 'START'-Taste.");
  EXPECT_EQ(shown()[1], "Gerät nicht erkannt");
  EXPECT_GE(fakeClock().tickMs() - start, 2 * 15000);  // two presence checks of 15 s
  EXPECT_EQ(devtest::logCount(" - NO 11 -----\r\n"), 2);
  EXPECT_EQ(devtest::readText(temp_), "");
}

TEST_F(Protocol204, CancellingTheInstructionEndsTheRead) {
  tester_.silent = true;
  answers({"cancel"});
  EXPECT_EQ(read(), -1);
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(Protocol204, AMissingByteEndsWithTheTestersMessageAndNoDataFile) {
  tester_.dropAt = 5000;
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Can't read KALO data.");
  EXPECT_EQ(shown()[1], "Fehler beim Auslesen");
  EXPECT_EQ(devtest::readText(temp_), "");
  EXPECT_FALSE(platform::fileExists(tmp_ + "data/KALO204.BIN"));
}

TEST_F(Protocol204, AWrongSumIsAChecksumError) {
  tester_.wrongSum = true;
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Checksum error.");
  EXPECT_EQ(shown()[1], "Fehler beim Auslesen");
  EXPECT_EQ(devtest::readText(temp_), "");
}

TEST_F(Protocol204, AMissingConfirmationIsAReadError) {
  tester_.noConfirm = true;
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Fehler beim Auslesen");
  EXPECT_TRUE(logHas("timeout1\r\n"));
}

TEST_F(Protocol204, CancellingTheDownloadAsksAndStops) {
  host().cancelAfterPumps = 30;  // the download pumps every 100 bytes; the presence check too
  answers({"yes"});
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Einlesen abbrechen?");
  EXPECT_EQ(shown()[1], "Fehler beim Auslesen");
  EXPECT_EQ(devtest::readText(temp_), "");
}

TEST_F(Protocol204, AnsweringNoToTheCancelQuestionGoesOn) {
  host().cancelAfterPumps = 30;
  host().stickyCancel = true;  // the pressed dialog stays cancelled: the reader shows a new one
  answers({"no"});
  EXPECT_EQ(read(), device::k204FilterIndex);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(host().openDialogs, 0);
}

TEST_F(Protocol204, AnEmptyMemoryIsReportedAndWritesNoDataFile) {
  tester_.image = exampleImage(true);
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Gerätespeicher leer.");
  EXPECT_EQ(devtest::readText(temp_), "");
}

TEST_F(Protocol204, ADataFileThatCannotBeWrittenIsReported) {
  temp_ = tmp_ + "no-such-folder/TNVx";
  EXPECT_EQ(read(), -1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "No KALO204.DAT file.");
  EXPECT_EQ(shown()[1], "Fehler beim Auslesen");
}

TEST_F(Protocol204, AnIdentificationCommandIsSentLate) {
  std::int64_t start = fakeClock().tickMs();
  device::Send204Command(nullptr, "IDN0?", true);
  EXPECT_EQ(fakeClock().tickMs() - start, 500);
  device::Send204Command(nullptr, "IDN0?", false);
  EXPECT_EQ(fakeClock().tickMs() - start, 500);
}

TEST_F(Protocol204, APortOutsideTheRangeIsNeverOpened) {
  int opens = 0;
  device::setPortOpenerForTesting([&](const std::string&) {
    ++opens;
    return std::make_unique<device::MemoryPort>();
  });
  EXPECT_FALSE(device::Open204Port(256));
  EXPECT_FALSE(device::Open204Port(-1));
  EXPECT_EQ(opens, 0);
}

// ---- whole reads from the simulator over a pseudo-terminal (real time) ----

class Pty204 : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    app::settings().comPortIndex = 0;
  }
  // The reading job of the command line: read, then copy to the target.
  device::AfterReadResult readInto(const std::string& target) {
    std::string temp = device::BeginReadCommand(device::kReadKalorin204);
    EXPECT_FALSE(temp.empty());
    device::PortListBox box;
    device::FillPortListBox(box);
    int filter = device::ReadKalorin204(box, temp);
    if (filter < 0) {
      platform::removeFile(temp);
      return {};
    }
    return device::HandleSuccessfulRead(device::kReadKalorin204, temp, filter, target);
  }
};

TEST_F(Pty204, TheSimulatedTesterIsReadIntoTheTarget) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "read.p2";
  auto result = readInto(target);
  EXPECT_TRUE(result.stored);
  EXPECT_TRUE(result.endProgram);
  auto file = devtest::parseDataFile(devtest::readText(target));
  EXPECT_TRUE(file.wellFormed);
  EXPECT_EQ(file.header, "VDE0204,2.01");
  EXPECT_EQ(file.records, expectedExampleRecords(true));
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(sim.sim().transfersCompleted(), 1);
  EXPECT_EQ(app::settings().lfiPP, 5);
}

TEST_F(Pty204, NoiseAndAnOlderTesterStillReadWithTheOldFieldLayout) {
  testersim::SimOptions opt;
  opt.garbage = true;
  opt.foreignId = "KALORIN204,V1.90,AR,004711";
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "old.p2";
  ASSERT_TRUE(readInto(target).stored);
  auto file = devtest::parseDataFile(devtest::readText(target));
  EXPECT_EQ(file.records, expectedExampleRecords(false));
  // The noise stood in front of the identification in the image copy as well.
  std::string copy = devtest::readText(tmp_ + "data/KALO204.BIN");
  EXPECT_NE(copy.find("#~KALORIN204,V1.90,AR,004711"), std::string::npos);
}

TEST_F(Pty204, ARejectedSumLeavesNoDataFile) {
  testersim::SimOptions opt;
  opt.wrongSum = true;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "never.p2";
  EXPECT_FALSE(readInto(target).stored);
  EXPECT_FALSE(platform::fileExists(target));
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Checksum error.");
  EXPECT_EQ(shown()[1], "Fehler beim Auslesen");
}

// The tester's line goes dead (its process ended, its adapter pulled) while the program waits for
// the identification or for the presence answer: the read ends at once with the messages of a
// silent tester, and the dump log tells of the dead line once instead of on every pass.
TEST_F(Pty204, ALineThatHangsUpEndsTheReadAtOnceAndIsLoggedOnce) {
  struct Case {
    const char* during;
    std::string lastWrite;  // the tester vanishes right after the program wrote this
  } cases[] = {
      {"identification", device::commandFrame("IDN0?")},
      {"presence check", std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.during);
    const size_t before = shown().size();
    devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), {}, app::settings().iniPath);
    ASSERT_TRUE(sim.ok());
    std::chrono::steady_clock::time_point hungUp{};
    devtest::afterWriteOf(c.lastWrite, [&] {
      sim.hangUp();
      hungUp = std::chrono::steady_clock::now();
    });
    devtest::logLines().clear();
    devtest::keepLogLines(5000);
    answers({"ok"});
    EXPECT_FALSE(readInto(tmp_ + "never.p2").stored);
    auto afterHangUp = std::chrono::steady_clock::now() - hungUp;

    ASSERT_NE(hungUp, std::chrono::steady_clock::time_point{}) << "the line never went dead";
    ASSERT_EQ(shown().size(), before + 2);
    EXPECT_EQ(shown()[before].rfind("Wählen Sie am Kalorin den Menüpünkt 'Datenübertragung'.", 0), 0u);
    EXPECT_EQ(shown()[before + 1], "Gerät nicht erkannt");
    EXPECT_EQ(devtest::logCount(" - NO 11 -----\r\n"), 2);
    EXPECT_EQ(devtest::logCountStartingWith("Rd rdError"), 1);
    EXPECT_LT(devtest::loggedLineCount(), 1000);
    // A sanity bound only: waiting for the silent tester would take two presence checks of 15 s.
    EXPECT_LT(afterHangUp, std::chrono::seconds(10));
    device::setPortOpenerForTesting(nullptr);
  }
}

}  // namespace
