#include "gui/editor_choice_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/editors.h"

namespace gui {
namespace {
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

EditorChoiceDialog::EditorChoiceDialog(office::EditorChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice) {
  setObjectName(QStringLiteral("editorChoiceDialog"));
  setWindowTitle(QStringLiteral("Editor Auswahl"));
  view_ = new QListWidget(this);
  view_->setObjectName(QStringLiteral("editorList"));  // list 1203 of the dialog
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const auto& row : choice.rows()) view_->addItem(utf8(row.name));
  view_->setCurrentRow(choice.selectedRow());
  connect(view_, &QListWidget::currentRowChanged, this, [this](int row) { choice_.select(row); });
  connect(view_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    choice_.select(view_->row(item));
    accept();
  });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &EditorChoiceDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &EditorChoiceDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  resize(320, 200);
  view_->setFocus();
}

void EditorChoiceDialog::accept() {
  choice_.ok();
  QDialog::accept();
}

void EditorChoiceDialog::reject() {
  choice_.cancel();
  QDialog::reject();
}

}  // namespace gui
