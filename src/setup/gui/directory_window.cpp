/*
 * Builds the Qt window for the directory dialog and routes its buttons and close actions into
 * setup::DirectoryDialog, which holds the decision. OK passes the field's text to
 * DirectoryDialog::ok; only when that succeeds does the window show the accepted directory,
 * disable OK and make the field read-only. Ende, Escape and the close button all go through
 * pressEnd. Both paths emit decided, which the front end waits for. Both do nothing once the
 * dialog has finished, so the window can stay on screen behind later steps.
 */
#include "setup/gui/directory_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/directory_dialog.h"
#include "setup/setup_text.h"

namespace gui {
namespace {
// Passes the explicit length and reads the bytes as UTF-8; toStdString returns UTF-8, so text
// round-trips between field and dialog.
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

DirectoryWindow::DirectoryWindow(setup::DirectoryDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setObjectName(QStringLiteral("setupDirectoryDialog"));
  setWindowTitle(utf8(dialog.title()));

  auto* prompt = new QLabel(QString::fromUtf8(setup::text::kDirPrompt), this);
  directory_ = new QLineEdit(utf8(dialog.proposal()), this);
  directory_->setObjectName(QStringLiteral("directoryField"));
  // Matches the cut the dialog applies to the proposal, so a typed directory can be no longer than
  // the proposal.
  directory_->setMaxLength(static_cast<int>(setup::DirectoryDialog::kMaxLength));
  prompt->setBuddy(directory_);

  auto* editorPrompt = new QLabel(QString::fromUtf8(setup::text::kEditorPrompt), this);
  editors_ = new QListWidget(this);
  editors_->setObjectName(QStringLiteral("editorList"));
  for (const auto& e : dialog.editors()) editors_->addItem(utf8(e.shown));
  // Each later row change is written back through selectEditor, so the installation's editor
  // selection follows the list.
  editors_->setCurrentRow(dialog.selectedEditor());
  connect(editors_, &QListWidget::currentRowChanged, this, [this](int row) { dialog_.selectEditor(row); });
  // The list is built and wired even though hidden, so the selection kept in the installation
  // stays valid.
  editorPrompt->setVisible(setup::DirectoryDialog::kEditorListVisible);
  editors_->setVisible(setup::DirectoryDialog::kEditorListVisible);

  auto* end = new QPushButton(QString::fromUtf8(setup::text::kButtonEnd), this);
  end->setObjectName(QStringLiteral("endButton"));
  // With OK as the default button and Ende not auto-default, Enter in the field presses OK.
  end->setAutoDefault(false);
  connect(end, &QPushButton::clicked, this, &DirectoryWindow::pressEnd);
  ok_ = new QPushButton(QString::fromUtf8(setup::text::kButtonOk), this);
  ok_->setObjectName(QStringLiteral("okButton"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &DirectoryWindow::pressOk);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(end);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(directory_);
  layout->addWidget(editorPrompt);
  layout->addWidget(editors_);
  layout->addStretch();
  layout->addLayout(buttons);
  setMinimumWidth(480);
  directory_->setFocus();
}

void DirectoryWindow::pressOk() {
  if (dialog_.finished()) return;
  // The checks may show their messages over this dialog; only a directory that passed them ends it.
  if (!dialog_.ok(directory_->text().toStdString())) return;
  // Replaces the typed text with the trimmed directory that ok() stored.
  directory_->setText(utf8(dialog_.directory()));  // its full form, as it will be installed into
  ok_->setEnabled(false);
  directory_->setReadOnly(true);
  Q_EMIT decided();
}

void DirectoryWindow::pressEnd() {
  if (dialog_.finished()) return;
  dialog_.end();
  Q_EMIT decided();
}

// Escape reaches this, so before a decision it counts as Ende; afterwards pressEnd returns at
// once.
void DirectoryWindow::reject() { pressEnd(); }

void DirectoryWindow::closeEvent(QCloseEvent* event) {
  pressEnd();
  // The window never closes itself; after the decision pressEnd returns early, so the close button
  // does nothing.
  event->ignore();  // the front end closes the dialog when the run is over
}

}  // namespace gui
