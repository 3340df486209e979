// The data kinds (the 16 classes of records) and the data type codes that a file header names.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace data {

inline constexpr int kKindCount = 16;

// Kind numbers that the program tests by name.
enum Kind : int {
  kKalo0100S = 0,     // installation, KALO 0100S QSM
  kKaloC = 1,         // installation, KALO C / 0100S QSM-T / M
  kDoranex0700 = 2,
  kDoranex0701 = 3,
  kDoranex0702 = 4,
  kDoranex0701_0702 = 5,
  kDoranex0751 = 6,
  kDoranex601 = 7,
  kLx5 = 8,           // LX5 / NANOVEX
  kKalo204 = 9,       // installation, KALO 204
  kDoranex601Iec1010 = 10,
  kDoranex60335 = 11,
  kDoranex60950 = 12,
  kDoranex601Bs = 13,
  kDoranexQvnW = 14,
  kDoranex4 = 15,
};

// The display name of a kind ("" outside 0..15).
std::string kindName(int kind);
bool isValidKind(int kind);
// Kinds 0, 1 and 9 hold circuits; all others appliances.
bool isInstallationKind(int kind);
// The field with the appliance identifier: 27 or 60; 0 for installation kinds.
int identifierField(int kind);
// Kinds 2 to 7 and 10 to 14: their records are refined by field 2 (the tester's record header).
bool isDoranexFamily(int kind);
// The kind that a 0701-family record header (field 2) names by its 13th character; 5 (0701-0702)
// for a header of fewer than 40 characters or an unknown character.
int kindOfRecordHeader(std::string_view header);

// The data type codes of a file header, in the order the header is matched after "VDE0701X".
struct TypeCode {
  const char* code;       // "VDE0100"
  const char* extension;  // "pp"
  int filterIndex;        // 1..5 in the data file filter
  int kind;               // data kind the header gives
};
inline constexpr std::array<TypeCode, 5> kTypeCodes = {{
    {"VDE0100", "pp", 1, kKalo0100S},
    {"VDE0101", "pt", 2, kKaloC},
    {"VDE0701", "ps", 3, kDoranex0701},
    {"VDE0LX5", "pm", 4, kLx5},
    {"VDE0204", "p2", 5, kKalo204},
}};
// The variant of "VDE0701" that never carries a version.
inline constexpr std::string_view kCodeVde0701X = "VDE0701X";

// The filter string of the data file dialogs ("name|pattern|" pairs) and its default index.
inline constexpr const char* kDataFileFilter =
    "KALO 0100S QSM|*.pp|KALO C/0100S QSM-T, M|*.pt|DORANEX/MIRALEX|*.ps|LX5/NANOVEX|*.pm|KALO 204|*.p2|";
inline constexpr int kDefaultFilterIndex = 3;
// The extension of filter n (1-based): the up to three letters, digits or underscores after the
// n-th point of the filter string; "" when there is none.
std::string extensionOfFilter(const std::string& filter, int n);

}  // namespace data
