// The fixed limits of the on-line appliance test: 23 rows (one per measurement slot) of limit
// texts in four class columns, the editable rows of which are kept in TARNOVWL1.DAT next to the
// program, and the check of one value against one limit text.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

class GuidedTestState;

// The class columns.
enum ClassColumn : int { kColumnI = 0, kColumnHeatingUpTo3k5 = 1, kColumnHeatingAbove3k5 = 2, kColumnII = 3 };

class LimitsTable {
 public:
  static constexpr int kRows = 23;
  static constexpr int kColumns = 7;
  static constexpr int kCellSize = 10;  // 9 characters and a terminating zero
  static constexpr int kFileRows = 8;
  static constexpr size_t kFileBytes = static_cast<size_t>(kFileRows) * kColumns * kCellSize;  // 560

  // The values delivered with the program.
  LimitsTable();

  // A cell's limit text ("" outside the table or without text).
  std::string cell(int row, int column) const;
  // Stores a limit text, cut to 9 characters.
  void setCell(int row, int column, std::string_view text);

  // Rows 0..7 as the limits file stores them (before masking), and back.
  std::array<std::uint8_t, kFileBytes> fileRows() const;
  void setFileRows(const std::array<std::uint8_t, kFileBytes>& rows);

 private:
  std::array<std::array<std::array<char, kCellSize>, kColumns>, kRows> cells_{};
};

// The program's table: the delivered values until a limits file is loaded.
LimitsTable& limitsTable();

inline constexpr const char* kLimitsFileName = "TARNOVWL1.DAT";
inline constexpr std::uint8_t kLimitsFileMask = 0x3C;
inline constexpr size_t kLimitsFileSize = LimitsTable::kFileBytes + 2;

// The limits file: the 560 table bytes each XOR 0x3C, then the 16-bit little-endian sum of the
// stored bytes. decode gives the unmasked rows, or nullopt when the file is short or its sum is
// wrong.
std::optional<std::array<std::uint8_t, LimitsTable::kFileBytes>> decodeLimitsFile(std::string_view bytes);
std::string encodeLimitsFile(const LimitsTable& table);

// The limits file in the program directory.
std::string limitsFilePath();
// Loads rows 0..7 from the file; a missing or damaged file is reported and the table kept.
int LoadLimitsFile(LimitsTable& table, const std::string& path);
// Saves the file (through a temporary name, so a failed save leaves the old file as it was).
int SaveLimitsFile(const LimitsTable& table, const std::string& path);

// The start of a test station (pmode 1): the limits file must load, otherwise the program ends.
bool LoadStationLimits();

// The measuring error of the tester, added to a value before it is judged (column "inkl.
// Messfehler"): value' = value + value x relative + absolute, at least 0.
struct MeasuringError {
  int field;       // of the record, e.g. 311
  int dialogText;  // e.g. 1901
  int decimals;
  double relative;
  double absolute;
  const char* unit;
};
// The entry of an error field (311..315, 318); nullptr for any other. The IDIFF entry has a
// variant for the clamp.
const MeasuringError* measuringErrorFor(int errorField, bool idiffClamp);

// The result of a limit check.
enum LimitJudgement : int { kNoJudgement = 0, kFail = 1, kPass = 2 };

// Compares a value text with a limit text ("<" maximum or ">" minimum, optionally "=", then a
// number). With a dialog whose record asks for the measuring error (field 310 above 0) and an
// error field, the value including the error is written to the dialog and the record and judged
// instead.
int CheckAgainstLimit(const std::string& value, const std::string& limit, GuidedTestState* dlg, int errorField);

// "max 0.3" / "min 2" from "<=0.3" / ">=2": how a limit is shown and stored.
std::string limitDisplayText(const std::string& limit);

}  // namespace online
