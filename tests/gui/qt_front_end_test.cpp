// The desktop's message loop: posted work, the program's one-shot timers, and its end on a quit
// signal while a box is open.
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <csignal>

#include "app/commands.h"
#include "gui/qt_front_end.h"
#include "gui/qt_host.h"
#include "ui/host.h"

class QtFrontEndTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A timer that starts its own id again from inside its timeout (a poll that re-arms itself) must
  // not have its QTimer deleted while that timer is still delivering the timeout.
  void aTimerThatReplacesItselfOutlivesItsOwnTimeout() {
    gui::QtHost host;
    gui::QtFrontEnd loop(host);
    int fired = 0;
    bool deletedInsideTimeout = false;
    std::function<void()> rearm;
    // Each start gets its own interval (0, 1, 2 ms), so the firing QTimer can be told apart from
    // replaced ones that wait for their deferred deletion.
    rearm = [&] {
      QPointer<QTimer> firing;
      for (QTimer* t : loop.findChildren<QTimer*>())  // the loop owns its timers
        if (t->interval() == fired) firing = t;
      ++fired;
      QVERIFY(firing);
      if (fired < 3) loop.startTimer(7, fired, rearm);
      else loop.quit(0);
      if (!firing) deletedInsideTimeout = true;
    };
    loop.startTimer(7, 0, rearm);
    QTimer::singleShot(5000, &loop, [&loop] { loop.quit(99); });  // never hangs the test
    QCOMPARE(loop.run(), 0);
    QCOMPARE(fired, 3);
    QVERIFY(!deletedInsideTimeout);
  }

  void killingATimerInsideItsTimeoutIsSafeToo() {
    gui::QtHost host;
    gui::QtFrontEnd loop(host);
    int fired = 0;
    loop.startTimer(3, 0, [&] {
      ++fired;
      loop.killTimer(3);
      loop.quit(0);
    });
    QTimer::singleShot(5000, &loop, [&loop] { loop.quit(99); });
    QCOMPARE(loop.run(), 0);
    QCOMPARE(fired, 1);
  }

  // A quit signal ends the program through its boxes. It is the last test: from the signal on,
  // every dialog of the process closes as it shows.
  void aQuitSignalEndsTheProgramThroughItsBoxes() {
    gui::QtHost host;
    bool heldUp = false;  // a box or loop that only the fallback ended
    {
      // A start-up box is open when the signal comes: it answers "no", and the loop that runs
      // after it ends at once with the exit command's code.
      gui::QtFrontEnd startUp(host);
      app::RegisterCommand(app::kCmdExit, [&startUp] { startUp.quit(6); });
      gui::InstallQuitSignalHandlers();
      QTimer::singleShot(10000, &startUp, [&] { heldUp = true, startUp.quit(99); });  // never hangs the test
      QTimer::singleShot(50, [] { ::raise(SIGTERM); });
      QCOMPARE(host.messageBox("Weiter?", "TARNOVW", ui::mb::kYesNo | ui::mb::kIconQuestion), ui::IDNO);
      QCOMPARE(startUp.run(), 6);
    }
    {
      // After the loop has ended (Qt forgets the end then), a question of the shut-down still
      // closes as it shows instead of holding the program up.
      gui::QtFrontEnd loop(host);
      loop.post([&loop] { loop.quit(0); });
      QCOMPARE(loop.run(), 0);
      QTimer::singleShot(10000, &loop, [&] { heldUp = true, loop.quit(99); });
      QCOMPARE(host.messageBox("Änderungen speichern?", "TARNOVW", ui::mb::kYesNo | ui::mb::kIconQuestion), ui::IDNO);
    }
    QVERIFY(!heldUp);
  }
};

QTEST_MAIN(QtFrontEndTest)
#include "qt_front_end_test.moc"
