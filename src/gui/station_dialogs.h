// The dialogs the test dialog opens: configuration, reasons for skipped measurements, defects list,
// cooker/converter question, RZTH options, capacitance and the help pictures behind "?".
#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "online/guided_test_dialog.h"
#include "online/limits_dialog.h"
#include "online/skip_reasons.h"
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace gui {

// "MConfDlg": company, tester name, tester serial and the default port.
class ConfigurationDialog : public QDialog {
  Q_OBJECT
 public:
  ConfigurationDialog(online::StationConfiguration& config, bool readOnly, QWidget* parent);
  void accept() override;

 private:
  online::StationConfiguration& config_;
  bool readOnly_;
  QLineEdit *company_, *name_, *serial_;
  std::array<QRadioButton*, 10> ports_{};
};

// The reasons for skipped measurements: a view of online::SkipReasons.
class ReasonsDialog : public QDialog {
  Q_OBJECT
 public:
  ReasonsDialog(online::GuidedTestState& state, QWidget* parent);
  void accept() override;

 private:
  void showModel();
  online::GuidedTestState& state_;
  online::SkipReasons model_;
  QCheckBox* complete_;
  std::array<QCheckBox*, 4> lines_{};
  std::array<QCheckBox*, 6> reasons_{};
  QLineEdit* further_;
};

class DefectsListDialog : public QDialog {
  Q_OBJECT
 public:
  DefectsListDialog(online::TestRecord& record, bool readOnly, QWidget* parent);
  void accept() override;

 private:
  online::TestRecord& record_;
  bool readOnly_;
  std::array<QCheckBox*, 10> boxes_{};
  QLineEdit* further_;
};

// "Ist Prüfling ein Herd?" / "Gerät mit FU-Antrieb?" with its own poll of the tester.
class CookerQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  CookerQuestionDialog(online::GuidedTestDialog& dialog, bool askCooker, bool askConverter, QWidget* parent);
  int answer() const { return answer_; }
  // Escape or the window's close button answer "Keiner", and the tester is told so, as by the
  // button: it must not wait in its question while the test goes on.
  void reject() override { answerWith(99); }

 private:
  void answerWith(int answer);
  online::GuidedTestDialog& dialog_;
  int answer_ = 99;
  QTimer* timer_;
};

class RzthOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  RzthOptionsDialog(bool emcFilter, bool isoMeasurement, bool readOnly, bool hardToReach, QWidget* parent);
  bool emcFilter() const;
  bool isoMeasurement() const;

 private:
  QCheckBox *emc_, *iso_;
};

// "Ersatzableitstrom berechnen": the IEA from a capacitance measured with a multimeter.
class CapacitanceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CapacitanceDialog(QWidget* parent);
  void accept() override;
  double iea() const { return iea_; }

 private:
  QLineEdit* value_;
  QRadioButton* microfarad_;
  double iea_ = 0;
};

// "Grenzwerte": the editable limits, rows RSL..IDIFF, columns "I" .. "II".
class LimitsEditorDialog : public QDialog {
  Q_OBJECT
 public:
  LimitsEditorDialog(online::LimitsDialog& limits, QWidget* parent);
  void accept() override;

 private:
  online::LimitsDialog& limits_;
  std::map<int, QLineEdit*> edits_;
};

// A help picture of our own for a measurement (drawn, not loaded).
class HelpPictureDialog : public QDialog {
  Q_OBJECT
 public:
  HelpPictureDialog(int slot, QWidget* parent);
  static bool hasPicture(int slot);
};

}  // namespace gui
