// The desktop's message loop: posted work and the program's one-shot timers.
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "gui/qt_front_end.h"
#include "gui/qt_host.h"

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
    QTimer::singleShot(5000, [&loop] { loop.quit(99); });  // never hangs the test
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
    QTimer::singleShot(5000, [&loop] { loop.quit(99); });
    QCOMPARE(loop.run(), 0);
    QCOMPARE(fired, 1);
  }
};

QTEST_MAIN(QtFrontEndTest)
#include "qt_front_end_test.moc"
