// The test dialog "LUXATOR 5 FUNK/IR" on the desktop: a view of online::GuidedTestDialog. Every
// field, list, box and button shows the dialog's state and hands what the user does back to it;
// a QTimer runs the dialog's tick at its interval.
#pragma once
#include <QDialog>
#include <QPointer>
#include <map>

#include "online/guided_test_dialog.h"
#include "online/guided_test_loop.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace gui {

class StationWindow : public QDialog, public online::GuidedTestView {
  Q_OBJECT
 public:
  StationWindow(online::GuidedTestState& state, online::StationRun& run, QWidget* parent = nullptr);
  ~StationWindow() override;

  online::GuidedTestDialog& dialog() { return dialog_; }
  // Opens the test (asks for the tester's name first when none is stored); false when cancelled.
  bool openTest();
  // The exit code after exec().
  int exitCode() const { return exitCode_; }

  // GuidedTestView
  std::optional<std::string> askTesterName() override;
  bool editConfiguration(online::StationConfiguration& config, bool readOnly) override;
  void reasonsDialog(online::GuidedTestState& state) override;
  void defectsList(online::GuidedTestState& state) override;
  int cookerConverterQuestion(online::GuidedTestDialog& dialog, bool askCooker, bool askConverter) override;
  std::optional<double> capacitanceIea() override;
  void playSound(const std::string& name) override;
  void refresh() override;

 protected:
  void reject() override;  // Escape and the window's close button: "Schließen"
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void exitWith(int button);
  void commitEdits();
  QWidget* measurementRow(int slot, QGridLayout* grid, int row);

  online::GuidedTestDialog dialog_;
  QTimer* timer_ = nullptr;
  int exitCode_ = -1;
  bool refreshing_ = false;

  QLabel* heading_ = nullptr;
  QLabel* firmware_ = nullptr;
  QLineEdit* serial_ = nullptr;
  QLineEdit* type_ = nullptr;
  QLineEdit* order_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* testerName_ = nullptr;
  QRadioButton* testerButtons_[3] = {};
  QComboBox* testerList_ = nullptr;
  QComboBox* classList_ = nullptr;
  QComboBox* peLength_ = nullptr;
  QComboBox* heating_ = nullptr;
  QComboBox* connection_ = nullptr;
  QComboBox* phases_ = nullptr;
  QComboBox* crossSection_ = nullptr;
  QCheckBox* manual_ = nullptr;
  QCheckBox* mainsTest_ = nullptr;
  QCheckBox* mainsPe_ = nullptr;
  QCheckBox* touchable_ = nullptr;
  QCheckBox* funktionserde_ = nullptr;
  QCheckBox* equalisation_ = nullptr;
  QCheckBox* hardToReach_ = nullptr;
  QCheckBox* inspection_ = nullptr;
  QCheckBox* functionTest_ = nullptr;
  QCheckBox* maxBox_ = nullptr;
  QCheckBox* microwave_ = nullptr;
  QRadioButton* firstMax_ = nullptr;
  QRadioButton* secondMax_ = nullptr;
  QLabel* verdict_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* remarks_ = nullptr;
  QLineEdit* testField_ = nullptr;
  QPushButton* testButton_ = nullptr;
  QPushButton* rzthButton_ = nullptr;
  QPushButton* memButton_ = nullptr;
  struct Row {
    QWidget* caption;
    QPushButton* help;
    QLineEdit* value;
    QLabel* live;
    QLabel* limit;
    QLabel* result;
    QLabel* marker;
    QLabel* withError;
    QLineEdit* second;
  };
  std::map<int, Row> rows_;
};

}  // namespace gui
