// The database front end that tarnovacc opens: "TARNOVACC.MDE" in the program directory, else
// "ROZADIZOD.MDE" (the variant's), else none. The installer uses the same names.
#pragma once
#include <string>

namespace dblaunch {

inline constexpr const char* kFrontEnd = "TARNOVACC.MDE";
inline constexpr const char* kVariantFrontEnd = "ROZADIZOD.MDE";

// The front end's full path, or "" when neither file is there. Names match without regard to case.
std::string FrontEndFile(const std::string& programDir);

}  // namespace dblaunch
