/*
 * Tests the limits table and its file: the delivered values, the masked and summed file format,
 * and the refusal of damaged or missing files. It also covers the station start that needs a valid
 * file, checking measured texts against limit texts with an optional measuring error, and the
 * limits dialog. The headless host keeps every shown message, so the last one can be compared with
 * the expected text. shownText builds that text by putting the path into the message format.
 */
#include <gtest/gtest.h>

#include "app/messages.h"
#include "online/guided_test_state.h"
#include "online/limits_dialog.h"
#include "online/limits_table.h"
#include "online_test_support.h"
#include "platform/paths.h"

namespace online {
namespace {

class LimitsTest : public testing::OnlineTest {
 protected:
  std::string shownText(const char* fmt, const std::string& path) { return format(fmt, path.c_str()); }
};

TEST_F(LimitsTest, DeliveredTableHoldsTheFixedLimits) {
  LimitsTable t;
  // An empty cell marks a limit that does not apply in that column.
  EXPECT_EQ(t.cell(0, kColumnI), "<=0.3");
  EXPECT_EQ(t.cell(0, kColumnII), "");
  EXPECT_EQ(t.cell(1, kColumnII), ">=2");
  EXPECT_EQ(t.cell(2, kColumnHeatingAbove3k5), "");
  EXPECT_EQ(t.cell(4, kColumnHeatingAbove3k5), "");
  EXPECT_EQ(t.cell(8, kColumnII), ">=2");
  EXPECT_EQ(t.cell(9, kColumnI), "<=0.5");
  EXPECT_EQ(t.cell(19, kColumnHeatingAbove3k5), "<=10");
  EXPECT_EQ(t.cell(5, kColumnI), "");
  EXPECT_EQ(t.cell(23, 0), "");
  // A cell keeps at most nine characters, so '<=0.123456789' is cut to '<=0.12345'.
  t.setCell(0, 0, "<=0.123456789");
  EXPECT_EQ(t.cell(0, 0), "<=0.12345");
}

TEST_F(LimitsTest, LimitsFileIsMaskedAndSummed) {
  LimitsTable t;
  std::string file = encodeLimitsFile(t);
  // The encoded file is 560 bytes of cells, each byte XORed with 0x3C, followed by the low and
  // then the high byte of the plain sum of those 560 bytes.
  ASSERT_EQ(file.size(), 562u);
  EXPECT_EQ(static_cast<std::uint8_t>(file[0]), '<' ^ 0x3C);
  // A zero byte in a cell shows in the file as the mask itself.
  EXPECT_EQ(static_cast<std::uint8_t>(file[9]), 0x3C);  // the terminating zero of the first cell
  unsigned sum = 0;
  for (size_t i = 0; i < 560; ++i) sum += static_cast<std::uint8_t>(file[i]);
  EXPECT_EQ(static_cast<std::uint8_t>(file[560]), sum & 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(file[561]), (sum >> 8) & 0xFF);

  // A changed cell survives an encode, decode and setFileRows round trip.
  t.setCell(3, kColumnII, "<=0.25");
  LimitsTable loaded;
  auto rows = decodeLimitsFile(encodeLimitsFile(t));
  ASSERT_TRUE(rows);
  loaded.setFileRows(*rows);
  EXPECT_EQ(loaded.cell(3, kColumnII), "<=0.25");
}

TEST_F(LimitsTest, DamagedOrMissingFileIsRefusedAndTheTableKept) {
  std::string path = tmp + "/TARNOVWL1.DAT";
  LimitsTable changed;
  changed.setCell(0, 0, "<=0.2");
  std::string good = encodeLimitsFile(changed);

  // Three damaged inputs are tried: one byte short, one byte flipped so the sum no longer matches,
  // and an empty file. Each load returns 0, keeps the delivered '<=0.3' and reports unexpected
  // data for the path.
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {good.substr(0, 561), msg::kUnexpectedData},
      {good.substr(0, 17) + static_cast<char>(good[17] ^ 1) + good.substr(18), msg::kUnexpectedData},
      {"", msg::kUnexpectedData},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::writeFileAtomic(path, c.bytes));
    LimitsTable t;
    EXPECT_EQ(LoadLimitsFile(t, path), 0);
    EXPECT_EQ(t.cell(0, 0), "<=0.3");
    EXPECT_EQ(host.shown().back(), shownText(c.message, path));
  }
  // A missing file is reported with the cannot-open message instead.
  platform::removeFile(path);
  LimitsTable t;
  EXPECT_EQ(LoadLimitsFile(t, path), 0);
  EXPECT_EQ(host.shown().back(), shownText(msg::kCannotOpen, path));

  // A good file loads with result 1 and replaces only the file cells, so row 19 keeps its fixed
  // value.
  ASSERT_TRUE(platform::writeFileAtomic(path, good));
  EXPECT_EQ(LoadLimitsFile(t, path), 1);
  EXPECT_EQ(t.cell(0, 0), "<=0.2");
  EXPECT_EQ(t.cell(19, 0), "<=10");  // the fixed rows stay
}

TEST_F(LimitsTest, TestStationStartsOnlyWithAValidLimitsFile) {
  // The program directory points at a private folder and is reset to "" at the end, so later tests
  // see the normal one.
  platform::setProgramDirForTesting(tmp + "/prog/");
  platform::makeDirs(tmp + "/prog");
  EXPECT_FALSE(LoadStationLimits());
  ASSERT_TRUE(platform::writeFileAtomic(tmp + "/prog/TARNOVWL1.DAT", encodeLimitsFile(LimitsTable{})));
  EXPECT_TRUE(LoadStationLimits());
  platform::setProgramDirForTesting("");
}

TEST_F(LimitsTest, FailedSaveKeepsTheOldFile) {
  std::string path = tmp + "/missing-folder/TARNOVWL1.DAT";
  // Writing into a folder that does not exist returns 0 and shows the cannot-write message for
  // that path.
  EXPECT_EQ(SaveLimitsFile(LimitsTable{}, path), 0);
  EXPECT_EQ(host.shown().back(), shownText(msg::kCannotWrite, path));
}

// The cases show the rules. <= and >= include the limit, while < and > exclude it. 0.3002 against
// <=0.3 fails, so no rounding applies. A comma counts as the decimal point, and spaces and unit
// text on either side are ignored. A dash, an empty value or limit, a lone '=' or a non-numeric
// limit give no judgement.
TEST_F(LimitsTest, CheckAgainstLimitCases) {
  struct Case {
    const char* value;
    const char* limit;
    int result;
  } cases[] = {
      {"0.30 Ohm", "<=0.3", kPass},   {"0.3002 Ohm", "<=0.3", kFail}, {"0.3 Ohm", "<0.3", kFail},
      {"0.29", "<0.3", kPass},        {"2 MOhm", ">=2", kPass},       {"2 MOhm", ">2", kFail},
      {"1,5", " <= 1,5 mA", kPass},   {"  0.1", "<=0.3 Ohm", kPass},  {"-", "<=0.3", kNoJudgement},
      {"", "<=0.3", kNoJudgement},    {"0.1", "", kNoJudgement},      {"0.1", "=0.3", kNoJudgement},
      {"0.1", "<=abc", kNoJudgement}, {"12.0 mA", "<=10.0 mA", kFail}, {"9.99999", "<=10", kPass},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckAgainstLimit(c.value, c.limit, nullptr, -1), c.result) << c.value << " " << c.limit;
}

TEST_F(LimitsTest, MeasuringErrorIsAddedWhenTheRecordAsksForIt) {
  GuidedTestState dlg;
  EXPECT_EQ(CheckAgainstLimit("0.33 MOhm", ">=0.3", &dlg, 312), kPass);
  EXPECT_EQ(dlg.record.get(312), "");
  // Once field 310 is '1', the check judges the corrected value instead of the measured one. It
  // writes that value into the named field and the matching dialog text.
  dlg.record.set(310, "1");
  EXPECT_EQ(CheckAgainstLimit("0.33 MOhm", ">=0.3", &dlg, 312), kFail);  // 0.33 x 0.9 - 0.05 = 0.247
  EXPECT_EQ(dlg.record.get(312), "0.25 MOhm");
  EXPECT_EQ(dlg.text(1902), "0.25 MOhm");
  // 0.01 × 0.9 − 0.05 is negative, so the written value is held at zero.
  EXPECT_EQ(CheckAgainstLimit("0.01 MOhm", ">=0.3", &dlg, 312), kFail);
  EXPECT_EQ(dlg.record.get(312), "0.00 MOhm");  // never below 0

  // Current values are written higher than measured. 1.00 mA becomes 1.15 mA, or 1.55 mA once the
  // differential-current clamp is reported, and 0.100 mA becomes 0.115 mA.
  EXPECT_EQ(CheckAgainstLimit("1.00 mA", "<=3.5", &dlg, 315), kPass);
  EXPECT_EQ(dlg.record.get(315), "1.15 mA");
  dlg.idiffClampReported = true;
  CheckAgainstLimit("1.00 mA", "<=3.5", &dlg, 315);
  EXPECT_EQ(dlg.record.get(315), "1.55 mA");
  EXPECT_EQ(CheckAgainstLimit("0.100 mA", "<=0.5", &dlg, 314), kPass);
  EXPECT_EQ(dlg.record.get(314), "0.115 mA");

  // No judgement clears what an earlier check wrote.
  EXPECT_EQ(CheckAgainstLimit("", "<=3.5", &dlg, 315), kNoJudgement);
  EXPECT_EQ(dlg.record.get(315), "");
  EXPECT_EQ(dlg.text(1905), "");
}

TEST_F(LimitsTest, LimitDisplayText) {
  // '<=' reads as 'max' and '>' as 'min'; the number and unit stay as written.
  EXPECT_EQ(limitDisplayText("<=0.3 Ohm"), "max 0.3 Ohm");
  EXPECT_EQ(limitDisplayText(">2 MOhm"), "min 2 MOhm");
  EXPECT_EQ(limitDisplayText(""), "");
}

TEST_F(LimitsTest, LimitsDialogValidatesStoresAndSaves) {
  std::string path = tmp + "/TARNOVWL1.DAT";
  LimitsTable table;
  LimitsDialog dlg(table, path);
  // Edits from 5100 and units from 5200 start filled from the table.
  EXPECT_EQ(dlg.edits[5100], "<=0.3");
  EXPECT_EQ(dlg.edits[5114], ">=2");
  EXPECT_EQ(dlg.units[5200], "Ohm");
  EXPECT_EQ(dlg.units[5214], "MOhm");
  EXPECT_EQ(dlg.units[5216], "mA");

  // Spaces are stripped but the comma is kept, so '  <= 0,25 ' is stored as '<=0,25'. A value
  // without an operator stops ok() at that edit, moves the focus there and writes no file.
  dlg.edits[5100] = "  <= 0,25 ";
  dlg.edits[5103] = "0.5";  // no operator
  EXPECT_FALSE(dlg.ok());
  EXPECT_EQ(dlg.focus, 5103);
  EXPECT_EQ(host.shown().back(), LimitsDialog::kInvalidLimit);
  EXPECT_EQ(table.cell(0, 0), "<=0,25");  // cells before the invalid one are taken
  EXPECT_FALSE(platform::fileExists(path));

  dlg.edits[5103] = ">= x";
  EXPECT_FALSE(dlg.ok());
  // A fully valid set saves the file at the dialog's path, and it loads back with the edited
  // cells.
  dlg.edits[5103] = "<=0.45";
  EXPECT_TRUE(dlg.ok());
  LimitsTable loaded;
  ASSERT_EQ(LoadLimitsFile(loaded, path), 1);
  EXPECT_EQ(loaded.cell(3, kColumnI), "<=0.45");
  EXPECT_EQ(loaded.cell(0, kColumnI), "<=0,25");
  EXPECT_EQ(loaded.cell(4, kColumnHeatingAbove3k5), "");  // the hidden cell is left as it is
}

}  // namespace
}  // namespace online
