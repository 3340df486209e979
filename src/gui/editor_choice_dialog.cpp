/*
 * Shows an office::EditorChoice as a single-selection list built by BuildListChoice. Each row
 * change goes straight to the choice through select. Closing the dialog tells the choice the
 * outcome, ok on accept and cancel on reject, before Qt's own handling closes it.
 */
#include "gui/editor_choice_dialog.h"

#include <QListWidget>

#include "gui/list_choice.h"
#include "office/editors.h"

namespace gui {

EditorChoiceDialog::EditorChoiceDialog(office::EditorChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice) {
  setObjectName(QStringLiteral("editorChoiceDialog"));
  setWindowTitle(QStringLiteral("Editor Auswahl"));
  std::vector<std::string> names;
  for (const auto& row : choice.rows()) names.push_back(row.name);
  // list 1203 of the dialog
  view_ = BuildListChoice(*this, QStringLiteral("editorList"), names, choice.selectedRow(),
                          [this](int row) { choice_.select(row); }, QStringLiteral("Abbrechen"));
  resize(320, 200);
}

void EditorChoiceDialog::accept() {
  // The choice learns the outcome first, so it is settled by the time the dialog reports Accepted.
  choice_.ok();
  QDialog::accept();
}

void EditorChoiceDialog::reject() {
  choice_.cancel();
  QDialog::reject();
}

}  // namespace gui
