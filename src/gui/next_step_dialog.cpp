/*
 * Builds one button per step of the choice and forwards each press to it, closing the dialog only
 * once the choice reports it is finished: as rejected after the cancel step, as accepted after any
 * other. Escape and the window frame press cancel on the choice too, unless it has already
 * finished.
 */
#include "gui/next_step_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "report/valuetest/next_step.h"

namespace gui {

using report::valuetest::NextStepChoice;

NextStepDialog::NextStepDialog(NextStepChoice& choice, QWidget* parent) : QDialog(parent), choice_(choice) {
  setObjectName(QStringLiteral("nextStepDialog"));
  setWindowTitle(QString::fromUtf8(NextStepChoice::title().c_str()));
  auto* layout = new QVBoxLayout(this);
  for (const auto& b : choice.buttons()) {
    auto* button = new QPushButton(QString::fromUtf8(b.text.c_str()), this);
    button->setObjectName(QStringLiteral("step%1").arg(b.id));
    button->setEnabled(b.enabled);
    button->setMinimumWidth(300);
    // Only the fill-form step is the default; auto-default is off on the other buttons, so Enter
    // keeps pressing that step whichever button has the focus.
    if (b.id == report::valuetest::kStepFillForm) button->setDefault(true);
    else button->setAutoDefault(false);
    if (b.id == report::valuetest::kStepCancel) layout->addSpacing(8);
    // The id is copied out, so the lambda does not hang on the loop's reference into the button
    // list.
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] {
      choice_.press(id);
      if (choice_.finished()) done(id == report::valuetest::kStepCancel ? Rejected : Accepted);
    });
    layout->addWidget(button);
  }
}

void NextStepDialog::reject() {
  if (!choice_.finished()) choice_.press(report::valuetest::kStepCancel);
  QDialog::reject();
}

}  // namespace gui
