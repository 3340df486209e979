// setup's directory dialog on the desktop: a view of setup::DirectoryDialog with the prompt
// "Bitte Programmverzeichnis eingeben:", the directory field, the (hidden) editor list and the
// buttons "&Ende" and "&OK". The dialog stays on screen while the installation runs behind it;
// after OK took a directory its OK is disabled.
#pragma once
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace setup {
class DirectoryDialog;
}

namespace gui {

class DirectoryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit DirectoryWindow(setup::DirectoryDialog& dialog, QWidget* parent = nullptr);

  QLineEdit* directoryField() const { return directory_; }
  QListWidget* editorList() const { return editors_; }

  // Escape and the window's close button are "&Ende" while the user decides; later they do
  // nothing, as the installation runs behind the dialog.
  void reject() override;

 Q_SIGNALS:
  // OK took a directory, or the user ended.
  void decided();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void pressOk();
  void pressEnd();

  setup::DirectoryDialog& dialog_;
  QLineEdit* directory_ = nullptr;
  QListWidget* editors_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace gui
