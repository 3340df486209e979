/*
 * Implements the host with Qt widgets: message boxes built from the style's icon bits and button
 * set, boxes with the caller's own buttons and an optional check box, open, save and folder
 * dialogs, a text prompt and a progress dialog. Every dialog is parented to owner(), and a box
 * without an owner gets the stay-on-top flag. Filters go to Qt as "name (patterns)" strings and
 * are mapped back to the 1-based index the request uses.
 */
#include "gui/qt_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "app/messages.h"
#include "app/msgbox.h"
#include "gui/wait_cursor.h"
#include "platform/files.h"

namespace gui {
namespace {

// The size is passed explicitly, so the whole string is converted without searching for a
// terminator.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QMessageBox::Icon iconOf(unsigned style) {
  // Only the icon bits are compared; any other value, including no icon bit at all, shows no icon.
  switch (style & ui::mb::kIconMask) {
    case ui::mb::kIconError: return QMessageBox::Critical;
    case ui::mb::kIconQuestion: return QMessageBox::Question;
    case ui::mb::kIconExclamation: return QMessageBox::Warning;
    case ui::mb::kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButton standardOf(int id) {
  switch (id) {
    case ui::IDOK: return QMessageBox::Ok;
    case ui::IDCANCEL: return QMessageBox::Cancel;
    case ui::IDABORT: return QMessageBox::Abort;
    case ui::IDRETRY: return QMessageBox::Retry;
    case ui::IDIGNORE: return QMessageBox::Ignore;
    case ui::IDYES: return QMessageBox::Yes;
    case ui::IDNO: return QMessageBox::No;
    // An id without a Qt counterpart shows as an Ok button.
    default: return QMessageBox::Ok;
  }
}

// "MS-WORD-Formularvorlage (*.frm);;..." and the filter of a 1-based index.
QString filterText(const std::vector<ui::FileFilter>& filters) {
  QStringList parts;
  // Qt separates patterns with spaces, the request with semicolons: a name "Texte" with pattern
  // "*.txt;*.doc" becomes "Texte (*.txt *.doc)", and the filters are joined with ";;".
  for (const auto& f : filters) parts << q(f.name) + " (" + q(f.pattern).replace(';', ' ') + ")";
  return parts.join(";;");
}

QString selectedFilter(const ui::FileDialogRequest& r) {
  // An index of 0 or past the end gives an empty string, so no filter is preselected.
  if (r.filterIndex < 1 || r.filterIndex > static_cast<int>(r.filters.size())) return {};
  const auto& f = r.filters[static_cast<size_t>(r.filterIndex - 1)];
  return q(f.name) + " (" + q(f.pattern).replace(';', ' ') + ")";
}

int indexOfFilter(const ui::FileDialogRequest& r, const QString& chosen) {
  for (size_t i = 0; i < r.filters.size(); ++i) {
    const auto& f = r.filters[i];
    if (chosen == q(f.name) + " (" + q(f.pattern).replace(';', ' ') + ")") return static_cast<int>(i) + 1;
  }
  // A filter text that matches none of the request's filters keeps the request's own index.
  return r.filterIndex;
}

class QtProgress : public ui::Progress {
 public:
  QtProgress(QWidget* owner, const std::string& title, const std::string& text)
      : dialog_(q(text), QStringLiteral("&Abbrechen"), 0, 100, owner) {
    dialog_.setWindowTitle(q(title));
    // Until a percentage comes the bar only says that work goes on (an info box, a record count).
    dialog_.setRange(0, 0);
    // A minimum duration of 0 shows the dialog at once instead of after a delay.
    dialog_.setMinimumDuration(0);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.show();
  }
  void setText(const std::string& text) override { dialog_.setLabelText(q(text)); }
  void setPercent(int percent) override {
    // The first percentage switches the busy bar to a 0 to 100 range.
    if (dialog_.maximum() == 0) dialog_.setRange(0, 100);
    dialog_.setValue(percent);
  }
  bool pump() override {
    // Events are handled only here, so the caller must pump regularly for the bar to repaint and a
    // press of cancel to be seen; the result is true once cancel was pressed.
    QApplication::processEvents();
    return dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

void QtHost::beginWait() { WaitCursor::instance().begin(); }
void QtHost::endWait() { WaitCursor::instance().end(); }

QWidget* QtHost::owner() const {
  if (QWidget* w = QApplication::activeWindow()) return w;
  return main_ && main_->isVisible() ? main_ : nullptr;
}

int QtHost::messageBox(const std::string& text, const std::string& caption, unsigned style) {
  QWidget* parent = owner();
  QMessageBox box(iconOf(style), q(caption), q(text), QMessageBox::NoButton, parent);
  for (int id : ui::buttonsOf(style)) box.addButton(standardOf(id));
  box.setDefaultButton(standardOf(ui::defaultButtonOf(style)));
  // Without a visible window of ours the box must still be seen: keep it in front.
  if (!parent) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // exec returns the standard button pressed; each id of the style is mapped again and compared
  // with it.
  int pressed = box.exec();
  for (int id : ui::buttonsOf(style))
    if (pressed == standardOf(id)) return id;
  // With no match (the box closed without a matching button), a style whose default is yes answers
  // no, any other cancel.
  return ui::defaultButtonOf(style) == ui::IDYES ? ui::IDNO : ui::IDCANCEL;
}

ui::OwnButtonResult QtHost::ownButtonBox(const ui::OwnButtonRequest& request) {
  QWidget* parent = owner();
  QMessageBox box(iconOf(request.iconFlags), q(request.caption), q(request.text), QMessageBox::NoButton, parent);
  if (!request.secondText.empty()) box.setInformativeText(q(request.secondText));
  std::vector<std::pair<QPushButton*, int>> buttons;
  for (const auto& b : request.buttons) {
    QPushButton* pb = box.addButton(q(b.text), QMessageBox::ActionRole);
    // The pairs keep each Qt button with the caller's value, which the action-role buttons
    // themselves do not carry.
    buttons.emplace_back(pb, b.value);
    if (b.isDefault) box.setDefaultButton(pb);
    if (b.isCancel) box.setEscapeButton(pb);
  }
  QCheckBox* check = nullptr;
  if (!request.checkBoxText.empty()) {
    check = new QCheckBox(q(request.checkBoxText));
    // setCheckBox makes the box own the check box, so it is deleted with the box.
    box.setCheckBox(check);
  }
  if (!parent) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
  ui::OwnButtonResult result;
  // With no button clicked the answer is the first button's value; an empty button list gives 0.
  result.value = request.buttons.empty() ? 0 : request.buttons.front().value;
  for (auto& [pb, value] : buttons)
    if (box.clickedButton() == pb) result.value = value;
  result.checked = check && check->isChecked();
  return result;
}

std::optional<ui::FileDialogResult> QtHost::openFile(const ui::FileDialogRequest& r) {
  QString chosenFilter = selectedFilter(r);
  QString path;
  if (r.mustExist) {
    // chosenFilter goes in as the preselected filter and comes back as the one the user picked.
    path = QFileDialog::getOpenFileName(owner(), q(r.title), q(r.initialPath), filterText(r.filters), &chosenFilter);
  } else {
    // An open dialog in which a new name may be typed ("LOG-Datei speichern?").
    QFileDialog dialog(owner(), q(r.title), q(r.initialPath), filterText(r.filters));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!chosenFilter.isEmpty()) dialog.selectNameFilter(chosenFilter);
    // Cancelling, or accepting with no file selected, leaves the path empty, which gives no
    // result.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().front();
      chosenFilter = dialog.selectedNameFilter();
    }
  }
  if (path.isEmpty()) return std::nullopt;
  return ui::FileDialogResult{path.toStdString(), indexOfFilter(r, chosenFilter)};
}

std::optional<ui::FileDialogResult> QtHost::saveFile(const ui::FileDialogRequest& r) {
  QString chosenFilter = selectedFilter(r);
  QString start = q(r.initialPath);
  // The save dialog comes back until a path is accepted or the dialog is cancelled.
  for (;;) {
    // The program's own question, in its words and look, stands in for the dialog's.
    QString path = QFileDialog::getSaveFileName(owner(), q(r.title), start, filterText(r.filters), &chosenFilter,
                                                QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    std::string chosen = path.toStdString();
    // The question is asked only when the request wants it and the file already exists.
    if (r.confirmOverwrite && platform::fileExists(chosen)) {
      std::string question = msg::kOverwriteQuestion;
      // The chosen path goes in place of the question's first "%s".
      question.replace(question.find("%s"), 2, chosen);
      // Any answer but yes opens the dialog again, starting at the rejected path.
      if (messageBox(question, "TARNOVW", app::kMbExclamationYesNo) != ui::IDYES) {
        start = path;
        continue;
      }
    }
    return ui::FileDialogResult{chosen, indexOfFilter(r, chosenFilter)};
  }
}

std::optional<std::string> QtHost::chooseFolder(const std::string& title, const std::string& initial) {
  QString dir = QFileDialog::getExistingDirectory(owner(), q(title), q(initial));
  // An empty directory means the dialog was cancelled.
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

std::optional<std::string> QtHost::askText(const std::string& title, const std::string& prompt,
                                           const std::string& initial) {
  bool ok = false;
  QString text = QInputDialog::getText(owner(), q(title), q(prompt), QLineEdit::Normal, q(initial), &ok);
  // Cancel gives no result, while an accepted empty text gives an empty string.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::unique_ptr<ui::Progress> QtHost::openProgress(const std::string& title, const std::string& text) {
  // The progress dialog is window-modal to the owner and lives as long as the returned object.
  return std::make_unique<QtProgress>(owner(), title, text);
}

// The beep type is ignored: every type gives the same beep.
void QtHost::beep(unsigned) { QApplication::beep(); }

}  // namespace gui
