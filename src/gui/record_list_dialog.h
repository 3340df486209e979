// The record list "Protokolle auswählen" on the desktop: a view of data::RecordListModel. The
// model holds rows, columns, selection and focus; this dialog shows them and hands every click on
// a header, a row or a button to the model, then shows the model's state again.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeView;
class QItemSelection;

namespace data {
class RecordListModel;
}

namespace gui {

class RecordRowsModel;

class RecordListDialog : public QDialog {
  Q_OBJECT
 public:
  // The list must be open (data::RecordListModel::open returned true).
  RecordListDialog(data::RecordListModel& list, QWidget* parent = nullptr);
  ~RecordListDialog() override;

  QTreeView* view() const { return view_; }

  // Escape, the window's close button and "&Abbrechen" all cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void pressOk();
  void pressAll();
  void pressGroup();
  void sortBy(int column);
  void applyWidths();
  // Shows the model's selection and focus in the view.
  void showSelection();
  void takeSelection(const QItemSelection& selected, const QItemSelection& deselected);

  data::RecordListModel& list_;
  RecordRowsModel* rows_ = nullptr;
  QTreeView* view_ = nullptr;
  bool showingSelection_ = false;
  bool widthsApplied_ = false;
};

}  // namespace gui
