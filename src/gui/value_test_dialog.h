// The value test dialogs on the desktop: "VDE0100 Tabelle" (3000, 3001, 3002) for a circuit and
// "Anwenderdaten" (3200) for an appliance's user data. A view of report::valuetest::ValueTestForm:
// one row per label with the group's controls (shown texts, edit boxes, combo boxes of words),
// marked values in an italic underlined font, and "&OK", the Auto button and "&Abbrechen".
#pragma once
#include <QDialog>
#include <map>

class QWidget;

namespace report::valuetest {
class ValueTestForm;
}

namespace gui {

class ValueTestDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ValueTestDialog(report::valuetest::ValueTestForm& form, QWidget* parent = nullptr);

  // The widget of a control ("c3005"), for tests.
  QWidget* control(int id) const;

  void accept() override;  // "&OK"
  void acceptAuto();       // the Auto button (3003)
  void reject() override;  // "&Abbrechen", Escape, the window's close button

 private:
  void takeTexts();

  report::valuetest::ValueTestForm& form_;
  std::map<int, QWidget*> controls_;
};

}  // namespace gui
