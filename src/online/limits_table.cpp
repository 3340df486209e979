/*
 * Holds the limit texts of the on-line test in a fixed grid of zero-terminated cells, fills it
 * with the delivered values, and moves its first eight rows to and from a masked, checksummed
 * file. LoadLimitsFile reads the bytes, decodeLimitsFile unmasks and checks them, and setFileRows
 * copies them into the table; SaveLimitsFile goes the other way through fileRows and
 * encodeLimitsFile. CheckAgainstLimit parses a limit text and judges a value against it, first
 * adding the tester's measuring error from measuringErrorFor when the dialog's record asks for it.
 */
#include "online/limits_table.h"

#include <cstring>

#include "app/messages.h"
#include "app/msgbox.h"
#include "online/guided_test_state.h"
#include "online/test_record.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace online {

// Rows missing from the list keep the zeroed cells_, so cell() gives "" for them, and only columns
// 0..3 are filled. Row 19 lies beyond the eight file rows, so a loaded file never replaces it and
// a save never writes it.
LimitsTable::LimitsTable() {
  struct Row {
    int row;
    const char* cells[4];
  };
  static const Row kDelivered[] = {
      {0, {"<=0.3", "<=0.3", "<=0.3", ""}},
      {1, {">=0.3", ">=0.3", ">=0.3", ">=2"}},
      {2, {"<=3.5", "<=3.5", "", ""}},
      {3, {"<=0.5", "<=0.5", "<=0.5", "<=0.5"}},
      {4, {"<=3.5", "<=3.5", "", "<=3.5"}},
      {8, {">=2", ">=2", ">=2", ">=2"}},
      {9, {"<=0.5", "<=0.5", "<=0.5", "<=0.5"}},
      {19, {"<=10", "<=10", "<=10", "<=10"}},
  };
  for (const auto& r : kDelivered)
    for (int c = 0; c < 4; ++c) setCell(r.row, c, r.cells[c]);
}

std::string LimitsTable::cell(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  const auto& c = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  // strnlen stops at 9 characters, so the text ends there even when the zero in the tenth byte is
  // absent.
  return std::string(c.data(), strnlen(c.data(), kCellSize - 1));
}

void LimitsTable::setCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  auto& c = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  // Zeroing first means a shorter text leaves no tail of the old one: "<=0.3" overwritten by "<=1"
  // reads "<=1". The copy stops at 9 bytes, so byte 9 stays 0.
  c.fill(0);
  std::memcpy(c.data(), text.data(), std::min(text.size(), static_cast<size_t>(kCellSize - 1)));
}

// Each cell is copied whole, zeros included, row by row and column by column, so cell (r, c)
// starts at byte (r x 7 + c) x 10 and 8 x 7 x 10 = 560 bytes come out.
std::array<std::uint8_t, LimitsTable::kFileBytes> LimitsTable::fileRows() const {
  std::array<std::uint8_t, kFileBytes> out{};
  size_t i = 0;
  for (int r = 0; r < kFileRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      for (char ch : cells_[static_cast<size_t>(r)][static_cast<size_t>(c)]) out[i++] = static_cast<std::uint8_t>(ch);
  return out;
}

// Only rows 0..7 are replaced; rows 8..22 keep what they held.
void LimitsTable::setFileRows(const std::array<std::uint8_t, kFileBytes>& rows) {
  size_t i = 0;
  for (int r = 0; r < kFileRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      auto& cell = cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      for (auto& ch : cell) ch = static_cast<char>(rows[i++]);
      cell[kCellSize - 1] = 0;  // a damaged cell never runs into the next one
    }
}

LimitsTable& limitsTable() {
  // Built on the first call, so it holds the delivered values until setFileRows replaces rows
  // 0..7.
  static LimitsTable table;
  return table;
}

std::optional<std::array<std::uint8_t, LimitsTable::kFileBytes>> decodeLimitsFile(std::string_view bytes) {
  // Bytes after the first 562 are ignored.
  if (bytes.size() < kLimitsFileSize) return std::nullopt;
  unsigned sum = 0;
  std::array<std::uint8_t, LimitsTable::kFileBytes> rows{};
  for (size_t i = 0; i < LimitsTable::kFileBytes; ++i) {
    auto stored = static_cast<std::uint8_t>(bytes[i]);
    // The sum runs over the stored, still masked bytes and wraps at 65536, the same way
    // encodeLimitsFile builds it.
    sum = (sum + stored) & 0xFFFF;
    rows[i] = stored ^ kLimitsFileMask;
  }
  // Byte 560 is the low byte and 561 the high byte of the sum.
  unsigned checksum = static_cast<std::uint8_t>(bytes[560]) | (static_cast<std::uint8_t>(bytes[561]) << 8);
  if (checksum != sum) return std::nullopt;
  return rows;
}

std::string encodeLimitsFile(const LimitsTable& table) {
  std::string out;
  unsigned sum = 0;
  for (std::uint8_t b : table.fileRows()) {
    auto stored = static_cast<std::uint8_t>(b ^ kLimitsFileMask);
    sum = (sum + stored) & 0xFFFF;
    out += static_cast<char>(stored);
  }
  out += static_cast<char>(sum & 0xFF);
  // The result is always 562 bytes: 560 masked table bytes and the two sum bytes.
  out += static_cast<char>(sum >> 8);
  return out;
}

std::string limitsFilePath() { return platform::programDir() + kLimitsFileName; }

// Returns 1 or 0. The table is changed only after the read and the checksum have both succeeded,
// so a failure leaves it as it was.
int LoadLimitsFile(LimitsTable& table, const std::string& path) {
  auto bytes = platform::readFile(path);
  if (!bytes) {
    app::MsgBox(app::kMbError, msg::kCannotOpen, platform::ansiToUtf8(path).c_str());
    return 0;
  }
  auto rows = decodeLimitsFile(*bytes);
  if (!rows) {
    app::MsgBox(app::kMbError, msg::kUnexpectedData, platform::ansiToUtf8(path).c_str());
    return 0;
  }
  table.setFileRows(*rows);
  return 1;
}

int SaveLimitsFile(const LimitsTable& table, const std::string& path) {
  if (!platform::writeFileAtomic(path, encodeLimitsFile(table))) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, platform::ansiToUtf8(path).c_str());
    return 0;
  }
  return 1;
}

bool LoadStationLimits() { return LoadLimitsFile(limitsTable(), limitsFilePath()) == 1; }

const MeasuringError* measuringErrorFor(int errorField, bool idiffClamp) {
  static const MeasuringError kTable[] = {
      {311, 1901, 2, 0.1, 0.05, "Ohm"},   {312, 1902, 2, -0.1, -0.05, "MOhm"}, {313, 1903, 2, 0.1, 0.05, "mA"},
      {314, 1904, 3, 0.1, 0.005, "mA"},   {318, 1920, 3, 0.1, 0.005, "mA"},    {315, 1905, 2, 0.1, 0.05, "mA"},
  };
  static const MeasuringError kIdiffClamp = {315, 1905, 2, 0.05, 0.5, "mA"};
  // With the clamp, field 315 gets its own entry; the 315 entry in kTable is reached only without
  // the clamp. The pointer refers to static storage and stays valid.
  if (errorField == 315 && idiffClamp) return &kIdiffClamp;
  for (const auto& e : kTable)
    if (e.field == errorField) return &e;
  return nullptr;
}

namespace {

// The leading number as the check reads it, kept in single precision.
std::optional<float> leadingFloat(std::string_view text) {
  auto v = readLeadingNumber(text);
  if (!v) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace

int CheckAgainstLimit(const std::string& value, const std::string& limit, GuidedTestState* dlg, int errorField) {
  const MeasuringError* error = nullptr;
  // The error applies only with a dialog, an error field of 0 or more and record field 310 above
  // 0.
  if (dlg && errorField >= 0) {
    auto flag = dlg->record.number(310);
    if (flag && *flag > 0) error = measuringErrorFor(errorField, dlg->idiffClampReported);
  }
  auto noJudgement = [&]() {
    // On every path that gives no judgement, the error text and field are emptied, so no value
    // from an earlier check stays in the dialog or the record.
    if (dlg && error) {
      dlg->setText(error->dialogText, "");
      dlg->record.clear(error->field);
    }
    return kNoJudgement;
  };

  // Only spaces are skipped before the sign.
  size_t i = 0;
  while (i < limit.size() && limit[i] == ' ') ++i;
  if (i >= limit.size() || (limit[i] != '<' && limit[i] != '>')) return noJudgement();
  const bool maximum = limit[i] == '<';
  ++i;
  double tolerance = 0;
  // "=" adds 0.0001 so that an equal value passes: "<=0.3" with 0.3 gives 0.3001 > 0.30001, a
  // pass, while "<0.3" with 0.3 gives 0.3 > 0.30001, a fail.
  if (i < limit.size() && limit[i] == '=') {
    tolerance = 0.0001;
    ++i;
  }
  auto limitNumber = leadingFloat(std::string_view(limit).substr(i));
  auto valueNumber = leadingFloat(value);
  if (!limitNumber || !valueNumber) return noJudgement();

  float v = *valueNumber;
  if (dlg && error) {
    // Example with field 311 (relative 0.1, absolute 0.05): a value of 1.0 becomes 1.0 + 0.1 +
    // 0.05 = 1.15, shown as "1.15 Ohm", and 1.15 is then judged. With 312 (-0.1, -0.05), 2.0
    // becomes 1.75.
    float withError = static_cast<float>(v + v * error->relative + error->absolute);
    if (withError < 0) withError = 0;
    std::string text = format("%.*f %s", error->decimals, withError, error->unit);
    dlg->setText(error->dialogText, text);
    dlg->record.set(error->field, text);
    v = withError;
  }
  bool pass = maximum ? (*limitNumber + tolerance > v + 0.00001) : (v + tolerance > *limitNumber + 0.00001);
  return pass ? kPass : kFail;
}

std::string limitDisplayText(const std::string& limit) {
  size_t i = 0;
  while (i < limit.size() && limit[i] == ' ') ++i;
  // A text without "<" or ">" is returned as it is, leading spaces included. "<=0.3" gives "max
  // 0.3" and ">2" gives "min 2".
  if (i >= limit.size() || (limit[i] != '<' && limit[i] != '>')) return limit;
  std::string word = limit[i] == '<' ? "max " : "min ";
  ++i;
  if (i < limit.size() && limit[i] == '=') ++i;
  return word + limit.substr(i);
}

}  // namespace online
