// The defects list "Mängelliste": ten defects to tick and a free text of further defects. The
// ticked defects are kept as their texts in fields 240..244 and 334..338; the free text goes as
// "Weitere Mängel: " and the text into fields 248 and 249.
#pragma once
#include <array>
#include <string>

#include "online/test_record.h"

namespace online {

class DefectsList {
 public:
  static constexpr const char* kTitle = "Mängelliste";
  static constexpr const char* kFurtherCaption = "Weitere Mängel:";
  static constexpr size_t kFurtherMax = 490 - 16;
  // The defect texts (UTF-8) and their fields, in the order of the boxes.
  static const std::array<const char*, 10>& texts();
  static const std::array<int, 10>& fields();

  explicit DefectsList(const TestRecord& record);  // reads the record's defects
  std::array<bool, 10> checked{};
  std::string further;  // UTF-8, without the "Weitere Mängel: " prefix

  // OK: writes the defects into the record.
  void apply(TestRecord& record) const;

  // The further-defects text as stored: control characters dropped, runs of blanks as one,
  // semicolons as commas; field 248 ends at a blank after 240 characters or at 250, the rest goes
  // to field 249 (at most 250).
  static void splitFurther(const std::string& ansiText, std::string* first, std::string* second);
};

}  // namespace online
