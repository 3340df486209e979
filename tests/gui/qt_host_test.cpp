#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QtTest>

#include "gui/qt_host.h"
#include "ui/host.h"
#include "platform/files.h"

// Presses a button of the next message box once it is up, as a person would.
static void pressWhenShown(const QString& text, std::function<void()> then = nullptr) {
  QTimer::singleShot(0, [text, then] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == text) {
            b->click();
            if (then) then();
            return;
          }
      }
    pressWhenShown(text, then);
  });
}

// Types a name into the next save dialog once it is up and accepts it, as a person would.
static void chooseWhenShown(const QString& path) {
  QTimer::singleShot(0, [path] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        return;
      }
    chooseWhenShown(path);
  });
}

static void grabWhenShown(const QString& file) {
  QTimer::singleShot(0, [file] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        if (const char* dir = std::getenv("TNV_SCREENSHOTS")) box->grab().save(QString(dir) + "/" + file);
        return;
      }
    grabWhenShown(file);
  });
}

class QtHostTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void messageBoxReturnsThePressedButton() {
    gui::QtHost host;
    pressWhenShown("No");
    QCOMPARE(host.messageBox("Datei 'x' schon vorhanden. Überschreiben?", "TARNOVW", 52), int(ui::IDNO));
    pressWhenShown("OK");
    QCOMPARE(host.messageBox("Info", "TARNOVW", 64), int(ui::IDOK));
  }
  void ownButtonBoxReturnsTheButtonsValue() {
    gui::QtHost host;
    ui::OwnButtonRequest r;
    r.text = "Der Pfad für Datendateien wurde noch nicht definiert.";
    r.buttons = {{1, "&OK", true, false}, {3, "&Anderen Pfad auswählen", false, false}};
    pressWhenShown("Anderen Pfad auswählen");
    QCOMPARE(host.ownButtonBox(r).value, 3);
  }
  // Reports, data files and reads named in the save dialog: an existing file is replaced only
  // after a yes to the program's own question; a no shows the dialog again.
  void saveDialogAsksBeforeReplacingAFile() {
    QTemporaryDir temp;
    std::string dir = temp.path().toStdString();
    std::string existing = dir + "/bericht.rtf", other = dir + "/neu.rtf";
    QVERIFY(platform::writeFileAtomic(existing, "{\\rtf1 alt}"));
    gui::QtHost host;
    ui::FileDialogRequest r;
    r.initialPath = dir;
    r.filters = {{"MS-WORD-Messprotokoll ", "*.rtf"}};
    r.mustExist = false;
    r.confirmOverwrite = true;

    chooseWhenShown(QString::fromStdString(existing));
    grabWhenShown("qt_host_overwrite_question.png");
    // The dialog comes back after the "No": only then is the other name typed.
    pressWhenShown("No", [other] { chooseWhenShown(QString::fromStdString(other)); });
    auto answer = host.saveFile(r);
    QVERIFY(answer.has_value());
    QCOMPARE(QString::fromStdString(answer->path), QString::fromStdString(other));

    chooseWhenShown(QString::fromStdString(existing));
    pressWhenShown("Yes");
    answer = host.saveFile(r);
    QVERIFY(answer.has_value());
    QCOMPARE(QString::fromStdString(answer->path), QString::fromStdString(existing));

    r.confirmOverwrite = false;  // a caller that asks its own question (the table file)
    chooseWhenShown(QString::fromStdString(existing));
    answer = host.saveFile(r);
    QVERIFY(answer.has_value());
    QCOMPARE(QString::fromStdString(answer->path), QString::fromStdString(existing));
  }

  // The open dialog of "LOG-Datei speichern?" takes a name that does not exist yet.
  void openDialogForANewNameTakesIt() {
    QTemporaryDir temp;
    const std::string fresh = temp.path().toStdString() + "/neu.log";
    gui::QtHost host;
    ui::FileDialogRequest r;
    r.initialPath = temp.path().toStdString();
    r.filters = {{"Log-Dateien", "*.log"}};
    r.mustExist = false;
    chooseWhenShown(QString::fromStdString(fresh));
    QTimer::singleShot(5000, [] {  // a dialog that refused the name never hangs the test
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    auto answer = host.openFile(r);
    QVERIFY(answer.has_value());
    QCOMPARE(QString::fromStdString(answer->path), QString::fromStdString(fresh));
  }

  // Long work shows the wait cursor; a box asked meanwhile has the arrow, so that it can be
  // answered, and the wait cursor comes back after it. Nested waits end with the outer one.
  void aBoxAskedDuringLongWorkHasTheArrow() {
    auto shape = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor; };
    gui::QtHost host;
    ui::setHost(&host);
    QCOMPARE(shape(), Qt::BlankCursor);  // no override: the windows' own arrow
    {
      ui::WaitCursor work;
      QCOMPARE(shape(), Qt::WaitCursor);
      Qt::CursorShape overTheBox = Qt::BlankCursor;
      {
        ui::WaitCursor step;  // a read within the work
        std::function<void()> pressOnceArrow = [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && shape() == Qt::ArrowCursor) {
              overTheBox = shape();
              box->buttons().front()->click();
              return;
            }
          QTimer::singleShot(10, pressOnceArrow);
        };
        QTimer::singleShot(0, pressOnceArrow);
        QTimer::singleShot(5000, [] {  // never hangs the test
          if (QWidget* box = QApplication::activeModalWidget()) static_cast<QDialog*>(box)->reject();
        });
        host.messageBox("Weiter?", "TARNOVW", 64);
        QTRY_COMPARE(shape(), Qt::WaitCursor);
      }
      QCOMPARE(overTheBox, Qt::ArrowCursor);
      QCOMPARE(shape(), Qt::WaitCursor);  // the outer work still runs
    }
    QCOMPARE(shape(), Qt::BlankCursor);
    ui::setHost(nullptr);
  }
};

QTEST_MAIN(QtHostTest)
#include "qt_host_test.moc"
