// The transfer dialog of master data on the desktop: the port search line, the share with its
// estimate, and the Cancel question that stops the transfer.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "device/send_progress.h"
#include "gui/qt_host.h"

namespace {

// Returns the first visible top-level progress dialog, or nullptr when none is up; the tests rely
// on the null case to prove the dialog has gone away.
QProgressDialog* shownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Gives the text of the first QLabel among the dialog's children, or an empty string when it has
// none.
QString labelOf(QProgressDialog* d) {
  for (QLabel* l : d->findChildren<QLabel*>()) return l->text();
  return {};
}

// Writes a picture only when TNV_SCREENSHOTS names a folder; without it the call does nothing.
void shoot(QWidget* w, const QString& file) {
  if (const char* dir = std::getenv("TNV_SCREENSHOTS")) w->grab().save(QString(dir) + "/" + file);
}

// Posting with singleShot(0) means the search runs only once the event loop turns, for example
// inside the loop that shows the question box modally. The mnemonic '&' is stripped before
// comparing, so "&Yes" matches "Yes".
void pressWhenShown(const QString& text) {
  QTimer::singleShot(0, [text] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        shoot(box, "send_progress_cancel_question.png");
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == text) {
            b->click();
            return;
          }
      }
    // No visible box with that button yet: the same search is posted again, so it keeps trying on
    // later turns of the loop.
    pressWhenShown(text);
  });
}

}  // namespace

class SendProgressDialogTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void searchShowsThePortBeingTried() {
    gui::QtHost host;
    ui::setHost(&host);
    {
      // The inner block ends the dialog's life, so the check after the block sees the progress
      // dialog gone.
      device::SendStammInfPrcDlg dialog(true, false);
      // A return of 0 means go on. With this dialog in search mode and a first argument of 2, the
      // label names COM3.
      QCOMPARE(device::SendStammPump(2, 0), 0);
      QProgressDialog* d = shownProgress();
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QString("Stammdaten-Übertragung"));
      QCOMPARE(labelOf(d), QString("Gerät wird gesucht\nCOM3"));
      shoot(d, "send_progress_search.png");
    }
    QVERIFY(!shownProgress());
    // With no dialog alive, the pump returns 1 at once.
    QCOMPARE(device::SendStammPump(0, 1), 1);  // no dialog: stop
    ui::setHost(nullptr);
  }
  void cancelAsksAndStopsTheTransfer() {
    gui::QtHost host;
    ui::setHost(&host);
    device::SendStammInfPrcDlg dialog(false, false);
    // 1000 of 4000 is the 25% shown, followed by the time estimate.
    QCOMPARE(device::SendStammPump(1000, 4000), 0);
    QProgressDialog* d = shownProgress();
    QVERIFY(d);
    QCOMPARE(labelOf(d), QString("25%    (~ 5 Min. 01 Sek. ...)"));
    shoot(d, "send_progress_transfer.png");
    d->cancel();
    // Armed before the next pump, so the Yes click can land while that call shows the Cancel
    // question.
    pressWhenShown("Yes");
    QCOMPARE(device::SendStammPump(1001, 4000), 1);
    QVERIFY(dialog.cancelled());
    // Once cancelled, later pumps keep returning 1 even though the transfer moves on.
    QCOMPARE(device::SendStammPump(1002, 4000), 1);  // stays cancelled
    ui::setHost(nullptr);
  }
};

QTEST_MAIN(SendProgressDialogTest)
#include "send_progress_dialog_test.moc"
