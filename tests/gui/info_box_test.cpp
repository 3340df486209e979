// The office library's info box on the desktop: the program's progress window with the walk's text
// and its cancel button, the question after a press, and the box gone after "No".
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/qt_host.h"
#include "office/info_box.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Presses a button of the next message box once it is up, as a person would; *asked gets its text.
void pressWhenShown(const QString& button, QString* asked) {
  QTimer::singleShot(0, [button, asked] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == button) {
            *asked = box->text();
            b->click();
            return;
          }
    pressWhenShown(button, asked);
  });
}

QProgressDialog* shownBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

}  // namespace

class InfoBoxTest : public QObject {
  Q_OBJECT
  gui::QtHost host_;
  std::string dir_;

 private Q_SLOTS:
  void initTestCase() {
    ui::setHost(&host_);
    // The office library from the build, in a program directory of the test's own.
    dir_ = qEnvironmentVariable("TNV_TEST_TMP", "/tmp/tnv-tests").toStdString() + "/info_box_prog/";
    QVERIFY(platform::makeDirs(dir_));
    QVERIFY(platform::copyFile(std::string(TNV_BIN_DIR) + "/tarnovxls.dll", dir_ + "tarnovxls.dll"));
    platform::setProgramDirForTesting(dir_);
  }
  void cleanupTestCase() {
    platform::setProgramDirForTesting("");
    ui::setHost(nullptr);
  }

  void showsTheWalkAndAsksBeforeItStops() {
    office::InfoBox box;
    QVERIFY(box.start("Daten-Dateien werden überprüft..."));
    char text[300];
    std::snprintf(text, sizeof text, "%s...\n%d%%\n%-100s\n", "Daten-Dateien werden überprüft", 50, "0701_alt.xlsx");
    box.setText(text);
    QVERIFY(!box.check());  // nobody pressed anything
    QProgressDialog* shown = shownBox();
    QVERIFY(shown);
    QVERIFY(shown->labelText().startsWith(QString::fromUtf8("Daten-Dateien werden überprüft...\n50%\n0701_alt.xlsx")));
    QCOMPARE(shown->windowTitle(), QString("TARNOVW"));
    QCOMPARE(shown->maximum(), 0);  // no bar standing at 0 beside "50%": it only shows that work goes on
    if (const QByteArray dir = qgetenv("TNV_SCREENSHOTS"); !dir.isEmpty())
      QVERIFY(shown->grab().save(QString::fromLocal8Bit(dir) + "/info_box.png"));

    // Cancel pressed, then "Yes": the walk stops.
    QString asked;
    shown->cancel();
    pressWhenShown("Yes", &asked);
    QVERIFY(box.check());
    QCOMPARE(asked, QString::fromUtf8("Daten-Dateien überprüfung abbrechen?"));
    box.stop();
    QApplication::processEvents();
    QVERIFY(!shownBox());
  }

  void noClosesTheBoxAndTheWalkGoesOn() {
    office::InfoBox box;
    QVERIFY(box.start("Daten-Dateien werden überprüft..."));
    QVERIFY(shownBox());
    QString asked;
    shownBox()->cancel();
    pressWhenShown("No", &asked);
    QVERIFY(!box.check());
    QVERIFY(!asked.isEmpty());
    QApplication::processEvents();
    QVERIFY(!shownBox());
    // The walk goes on without the box: new texts and checks do nothing.
    box.setText("weiter");
    QVERIFY(!box.check());
  }
};

QTEST_MAIN(InfoBoxTest)
#include "info_box_test.moc"
