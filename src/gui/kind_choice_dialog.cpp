#include "gui/kind_choice_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_messages.h"
#include "data/kind_choice.h"

namespace gui {
namespace {
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

KindChoiceDialog::KindChoiceDialog(data::KindChoice& choice, QWidget* parent) : QDialog(parent), choice_(choice) {
  setObjectName(QStringLiteral("kindChoiceDialog"));
  setWindowTitle(utf8(msg::kKindChoiceTitle));

  view_ = new QListWidget(this);
  view_->setObjectName(QStringLiteral("kindList"));
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& name : choice.names()) view_->addItem(utf8(name));
  view_->setCurrentRow(choice.selectedRow());
  connect(view_, &QListWidget::currentRowChanged, this, [this](int row) { choice_.select(row); });
  connect(view_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    choice_.select(view_->row(item));
    accept();
  });

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &KindChoiceDialog::accept);
  auto* cancel = new QPushButton(utf8(msg::kButtonCancel), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &KindChoiceDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  resize(320, 220);
  view_->setFocus();
}

void KindChoiceDialog::accept() {
  if (!choice_.finished()) choice_.accept();
  QDialog::accept();
}

void KindChoiceDialog::reject() {
  if (!choice_.finished()) choice_.cancel();
  QDialog::reject();
}

}  // namespace gui
