// The next-step dialog "Wählen Sie den nächsten Schritt" (1238) on the desktop: one button per
// step of report::valuetest::NextStepChoice, the Excel ones disabled where the choice says so.
#pragma once
#include <QDialog>

namespace report::valuetest {
class NextStepChoice;
}

namespace gui {

class NextStepDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NextStepDialog(report::valuetest::NextStepChoice& choice, QWidget* parent = nullptr);
  void reject() override;  // Escape and the window's close button: "&Abbrechen"

 private:
  report::valuetest::NextStepChoice& choice_;
};

}  // namespace gui
