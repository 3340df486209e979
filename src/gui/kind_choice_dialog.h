// The kind choice "Datentyp wählen" on the desktop: a view of data::KindChoice that lists the
// kinds of the file, the first selected; OK or a double click takes the selected one.
#pragma once
#include <QDialog>

class QListWidget;

namespace data {
class KindChoice;
}

namespace gui {

class KindChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  KindChoiceDialog(data::KindChoice& choice, QWidget* parent = nullptr);

  QListWidget* view() const { return view_; }

  void accept() override;
  // Escape, the window's close button and "&Abbrechen" take no kind.
  void reject() override;

 private:
  data::KindChoice& choice_;
  QListWidget* view_ = nullptr;
};

}  // namespace gui
