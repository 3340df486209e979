// The reasons dialog for skipped measurements ("Festanschluss bzw. Netz-Anschluss schwer
// erreichbar"): which measurements cannot be done completely (the flags of field 226), why
// (fields 220..228) and a free text (field 209). The inspector confirms that the appliance is
// safe all the same. The desktop dialog and the scripted station both show this one model.
#pragma once
#include <array>
#include <string>

#include "online/guided_test_state.h"

namespace online {

class SkipReasons {
 public:
  static constexpr const char* kTitle = "Gründe";
  static constexpr const char* kFurtherCaption = "Weitere Gründe";
  static constexpr size_t kFurtherMax = 250;
  static constexpr const char* kConfirmation =
      "Sie verzichten auf eine der in dieser Norm vorgegebenen Prüfgänge aus technischen Gründen oder durch die "
      "örtlichen Gegebenheiten oder durch den damit erforderlichen Aufwand.\n\nSie als Prüfer entscheiden ob trotz "
      "dieses Verzichts die Sicherheit des zu prüfenden Gerätes trotzdem bestätigt werden kann.\n\nDiese "
      "Entscheidung begründen und dokumentieren Sie hiermit.";

  // The lines of measurements that cannot be done, in the order of their flags 1, 2, 4, 8.
  enum Line : size_t { kInsulation = 0, kTouchCurrent = 1, kPe = 2, kEqualisation = 3 };
  struct Reason {
    int field;
    const char* text;  // UTF-8
  };
  static const std::array<Reason, 6>& reasons();
  static constexpr size_t kPeReason = 3;  // the reason that goes with the PE line

  explicit SkipReasons(const GuidedTestState& state);

  bool readOnly = false;
  // The first line: what can be measured completely; checked, no reason is needed.
  std::string completeText;
  bool complete = false;
  std::array<std::string, 4> lineTexts;
  std::array<bool, 4> lineShown{};
  std::array<bool, 4> lines{};
  std::array<bool, 6> chosen{};
  std::string further;  // UTF-8

  // The PE reason comes only with the PE line, and the PE line with the touch-current line.
  void chooseReason(size_t reason, bool on);
  void setLine(size_t line, bool on);

  enum class Ok { NeedReason, Declined, Taken };
  // OK: without the first line a reason or a free text is needed (NeedReason: the dialog beeps and
  // puts the focus on the free text); then the confirmation question (No: Declined, the dialog
  // stays). Taken: the choice is in the record and the box of the dialog shows it.
  Ok ok(GuidedTestState& state) const;
};

}  // namespace online
