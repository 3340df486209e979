#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/commands.h"
#include "app/front_end.h"
#include "gui/main_window.h"

class MainWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void showsTheVersionLine() {
    gui::MainWindow w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("TARNOVW"));
    auto* version = w.findChild<QLabel*>("versionLine");
    QVERIFY(version);
    QCOMPARE(version->text(), QString("TARNOVW V10.0 [S93]"));
    if (const QByteArray dir = qgetenv("TNV_SCREENSHOTS"); !dir.isEmpty())
      QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + "/main_window.png"));
  }
  void closeButtonAndWindowCloseBothPostTheExitCommand() {
    int exits = 0;
    app::RegisterCommand(app::kCmdExit, [&] { ++exits; });
    app::PlainFrontEnd loop;
    app::setFrontEnd(&loop);
    gui::MainWindow w;
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    w.close();
    QVERIFY(w.isVisible());  // the window stays until the exit command destroys it
    loop.run();
    QCOMPARE(exits, 2);
    app::setFrontEnd(nullptr);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
