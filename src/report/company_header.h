// The ten company header lines that "#@(0)" to "#@(9)" insert (up to 100 characters each). They
// live in the key tree as the values "Firma0".."Firma9" of HKCU\Software\TNV_TNV\TARNOVW, as
// Windows-1252 text like every other value the program writes there.
#pragma once
#include <array>
#include <string>

namespace report {

inline constexpr int kHeaderLines = 10;
inline constexpr size_t kHeaderLineLength = 100;
inline constexpr const char* kHeaderKey = "Software\\TNV_TNV\\TARNOVW";

using CompanyHeader = std::array<std::string, kHeaderLines>;

CompanyHeader ReadCompanyHeader();
// Stores the lines (cut to 100 characters); false when the key tree could not be written.
bool WriteCompanyHeader(const CompanyHeader& lines);

}  // namespace report
