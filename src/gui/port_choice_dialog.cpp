/*
 * Shows the port list of a device::PortSelectionDialog model in a combo box with OK and cancel
 * buttons, and hands the outcome back to the model. Accept writes the combo's current index into
 * the model's list selection before calling ok; reject calls cancel unless the model has already
 * ended. The model is held by reference and must outlive the dialog.
 */
#include "gui/port_choice_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/device_messages.h"

namespace gui {

void ShowPortList(QComboBox& combo, const device::PortListBox& box) {
  // The blocker keeps clear, addItem and setCurrentIndex from emitting index-change signals to
  // connected slots while the list is rebuilt.
  QSignalBlocker quiet(&combo);
  combo.clear();
  for (const auto& entry : box.entries) combo.addItem(QString::fromUtf8(entry.c_str()));
  combo.setCurrentIndex(box.selection);
  combo.setEnabled(box.enabled);
}

PortChoiceDialog::PortChoiceDialog(device::PortSelectionDialog& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("SelComProcDlg"));
  setWindowTitle(QString::fromUtf8(msg::kPortDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromUtf8(msg::kPortDialogLabel), this);
  list_ = new QComboBox(this);
  list_->setObjectName(QStringLiteral("ctl1203"));
  list_->setMinimumWidth(220);
  label->setBuddy(list_);
  ShowPortList(*list_, model.list());
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ctl1"));
  // The OK state is taken from the model once, at construction.
  ok->setEnabled(model.okEnabled());
  ok->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("ctl2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &PortChoiceDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PortChoiceDialog::reject);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

void PortChoiceDialog::accept() {
  // Enter, or any accept while the model allows no OK, does nothing and leaves the dialog open.
  if (!model_.okEnabled()) return;
  model_.list().selection = list_->currentIndex();
  model_.ok();
  QDialog::accept();
}

void PortChoiceDialog::reject() {
  if (!model_.ended()) model_.cancel();
  QDialog::reject();
}

}  // namespace gui
