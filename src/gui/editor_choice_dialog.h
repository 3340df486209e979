// The editor dialog "Editor Auswahl" (1215) on the desktop: a view of office::EditorChoice that
// lists the editors by their readable names, the remembered one selected; OK or a double click
// takes it, "Abbrechen" takes none.
#pragma once
#include <QDialog>

class QListWidget;

namespace office {
class EditorChoice;
}

namespace gui {

class EditorChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  EditorChoiceDialog(office::EditorChoice& choice, QWidget* parent = nullptr);
  QListWidget* view() const { return view_; }
  void accept() override;
  void reject() override;

 private:
  office::EditorChoice& choice_;
  QListWidget* view_ = nullptr;
};

}  // namespace gui
