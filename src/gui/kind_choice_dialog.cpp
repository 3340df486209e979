/*
 * Shows a data::KindChoice as a list built by BuildListChoice, passing each row change to select
 * and telling the choice of accept or cancel when the dialog closes.
 */
#include "gui/kind_choice_dialog.h"

#include <QListWidget>

#include "data/data_messages.h"
#include "data/kind_choice.h"
#include "gui/list_choice.h"

namespace gui {

KindChoiceDialog::KindChoiceDialog(data::KindChoice& choice, QWidget* parent) : QDialog(parent), choice_(choice) {
  setObjectName(QStringLiteral("kindChoiceDialog"));
  setWindowTitle(utf8(msg::kKindChoiceTitle));

  view_ = BuildListChoice(*this, QStringLiteral("kindList"), choice.names(), choice.selectedRow(),
                          [this](int row) { choice_.select(row); }, utf8(msg::kButtonCancel));
  resize(320, 220);
}

void KindChoiceDialog::accept() {
  // The finished check keeps an already settled choice from being accepted or cancelled a second
  // time.
  if (!choice_.finished()) choice_.accept();
  QDialog::accept();
}

void KindChoiceDialog::reject() {
  if (!choice_.finished()) choice_.cancel();
  QDialog::reject();
}

}  // namespace gui
