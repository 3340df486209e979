// The simple reading dialog on the desktop: a view of online::SimpleReadingDialog with its class
// buttons, the six inspection items, the length and cross-section lists, the ID number, the five
// values with limits and results, and a 200 ms timer that reads the port.
#pragma once
#include <QDialog>
#include <array>

#include "online/simple_reading_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace gui {

class SimpleReadingWindow : public QDialog {
  Q_OBJECT
 public:
  SimpleReadingWindow(online::SimpleReadingDialog& dialog, QWidget* parent = nullptr);
  int code() const { return code_; }
  void refresh();

 protected:
  void reject() override;  // Escape: "&Abbrechen"

 private:
  void finish(bool another);

  online::SimpleReadingDialog& dialog_;
  int code_ = -1;
  QTimer* timer_;
  QLineEdit* id_;
  std::array<QRadioButton*, 7> classes_{};
  std::array<QCheckBox*, 6> items_{};
  QCheckBox* function_;
  QComboBox* length_;
  QComboBox* crossSection_;
  std::array<QLabel*, 5> values_{}, limits_{}, results_{}, markers_{};
  QLabel* overall_;
  QLabel* date_;
};

}  // namespace gui
