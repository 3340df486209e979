/*
 * Builds the shared body of the one-of-a-list dialogs into a given QDialog and converts UTF-8
 * std::string text to QString for it.
 */
#include "gui/list_choice.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gui {

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QListWidget* BuildListChoice(QDialog& dialog, const QString& listName, const std::vector<std::string>& entries,
                             int selectedRow, std::function<void(int)> select, const QString& cancelText) {
  auto* view = new QListWidget(&dialog);
  view->setObjectName(listName);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& entry : entries) view->addItem(utf8(entry));
  // A selectedRow of -1 or past the end leaves no row current. The row is set before
  // currentRowChanged is connected, so the initial selection does not call select.
  view->setCurrentRow(selectedRow);
  QObject::connect(view, &QListWidget::currentRowChanged, &dialog, select);
  QObject::connect(view, &QListWidget::itemDoubleClicked, &dialog, [&dialog, view, select](QListWidgetItem* item) {
    // Selecting before accept makes sure the choice holds the double-clicked row when the dialog's
    // accept runs.
    select(view->row(item));
    dialog.accept();
  });

  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* cancel = new QPushButton(cancelText, &dialog);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // With autoDefault on, the cancel button would become the default while it has focus, and Enter
  // would then reject instead of accept.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(view, 1);
  layout->addLayout(buttons);
  view->setFocus();
  return view;
}

}  // namespace gui
