// The kind choice dialog as a person uses it, alone and inside the loading of a data file that
// holds records of two kinds (with the dialogs the desktop installs).
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "data/data_kind.h"
#include "data/kind_choice.h"
#include "data/loading.h"
#include "data_world.h"
#include "gui/kind_choice_dialog.h"
#include "gui/qt_host.h"
#include "gui/record_list_dialog.h"
#include "gui/subsystems.h"

using namespace std::string_literals;

class KindChoiceDialogTest : public QObject {
  Q_OBJECT

  DataWorld world_;

  // Collects the row texts top to bottom, so lists can be compared in order.
  static QStringList names(QListWidget* list) {
    QStringList out;
    for (int r = 0; r < list->count(); ++r) out << list->item(r)->text();
    return out;
  }
  // Finds the button by object name; a missing one fails the test with that name as message and
  // returns before any click.
  static void press(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
  }

 private Q_SLOTS:
  void init() { world_.enter(QTest::currentTestFunction()); }
  void cleanup() { world_.leave(); }

  void listsTheKindsWithTheFirstSelected() {
    // Three kinds; the dialog must show choice.names() in the same order and start on row 0.
    data::KindChoice choice({data::kDoranex0701, data::kDoranex0702, data::kDoranex4});
    gui::KindChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Datentyp wählen"));
    QStringList expected;
    for (const auto& n : choice.names()) expected << QString::fromUtf8(n.c_str());
    QCOMPARE(names(dialog.view()), expected);
    QCOMPARE(expected.first(), QStringLiteral("DORANEX/MIRALEX 0701S"));
    QCOMPARE(dialog.view()->currentRow(), 0);
    QVERIFY(dialog.view()->item(0)->isSelected());
    saveScreenshot(&dialog, "kind_choice");
  }

  void okTakesTheClickedKind() {
    data::KindChoice choice({data::kDoranex0701, data::kDoranex0702, data::kDoranex4});
    gui::KindChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A click only moves selectedRow(); finished() stays false until a button ends the dialog.
    clickRow(dialog.view(), 2);
    QCOMPARE(choice.selectedRow(), 2);
    QVERIFY(!choice.finished());
    // OK accepts, and row 2 maps back to the third kind given, kDoranex4.
    press(&dialog, "okButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(choice.chosenKind(), int(data::kDoranex4));
  }

  void returnTakesTheKindChosenWithTheArrowKeys() {
    data::KindChoice choice({data::kDoranex0701, data::kDoranex0702});
    gui::KindChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Down moves from the preselected row 0 to row 1; Return then accepts that row and hides the
    // dialog.
    QTest::keyClick(dialog.view(), Qt::Key_Down);
    QTest::keyClick(dialog.view(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(choice.chosenKind(), int(data::kDoranex0702));
  }

  void doubleClickTakesTheKind() {
    data::KindChoice choice({data::kDoranex0701, data::kDoranex0702});
    gui::KindChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A double click begins as a click: the view takes a double click only on the row pressed.
    QRect r = dialog.view()->visualItemRect(dialog.view()->item(1));
    QTest::mouseClick(dialog.view()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(dialog.view()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(choice.chosenKind(), int(data::kDoranex0702));
  }

  void cancelEscapeAndCloseTakeNoKind() {
    // One pass per way out: 0 presses Cancel, 1 presses Escape, 2 closes the window; each comes
    // after row 1 was clicked and must still finish with -1.
    for (int how = 0; how < 3; ++how) {
      data::KindChoice choice({data::kDoranex0701, data::kDoranex0702});
      gui::KindChoiceDialog dialog(choice);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      clickRow(dialog.view(), 1);
      if (how == 0) press(&dialog, "cancelButton");
      if (how == 1) QTest::keyClick(dialog.view(), Qt::Key_Escape);
      if (how == 2) dialog.close();
      QVERIFY(!dialog.isVisible());
      QVERIFY(choice.finished());
      QCOMPARE(choice.chosenKind(), -1);
    }
  }

  // The whole way of a user who opens a workshop file with 0701 and 0702 tests: the kind choice,
  // then the record list of the chosen kind.
  void loadingAFileOfTwoKindsShowsBothDialogs() {
    gui::QtHost qtHost;  // only owns the dialogs; messages still go to the recording host
    // Installs the Qt dialogs so that LoadDataFile below shows the kind choice and the record list
    // as real modal dialogs.
    gui::InstallDesktopDialogs(qtHost);
    QStringList offered, listed;
    QString listedKind;
    // The watcher for the record list is set up inside the kind choice's handler and before its OK
    // press, so it is waiting when the list opens after that press.
    whenModalShown([&](QDialog* kinds) {
      auto* view = kinds->findChild<QListWidget*>("kindList");
      QVERIFY(view);
      offered = names(view);
      whenModalShown([&](QDialog* records) {
        auto* list = records->findChild<QTreeView*>("recordList");
        QVERIFY(list);
        // Column 2 of each row is collected; the file has three records of the chosen kind.
        for (int r = 0; r < list->model()->rowCount(); ++r) listed << list->model()->index(r, 2).data().toString();
        listedKind = records->findChild<QLabel*>("kindName")->text();
        clickRow(list, 0);
        // Rows 0 and 2 are selected (the second with Control held), which is why two records are
        // loaded below.
        clickRow(list, 2, Qt::ControlModifier);
        press(records, "okButton");
      });
      clickRow(view, 1);
      press(kinds, "okButton");
    });
    // LoadDataFile returns 1 after the two dialogs were answered with OK.
    QCOMPARE(data::LoadDataFile(demoFile("Doranex_Werkstatt.ps")), 1);
    QCOMPARE(offered, QStringList({"DORANEX/MIRALEX 0701S", "DORANEX/MIRALEX 0702S"}));
    QCOMPARE(listedKind, QStringLiteral("DORANEX/MIRALEX 0702S"));
    QCOMPARE(listed.size(), 3);
    QCOMPARE(data::model().fileKind(), int(data::kDoranex0702));
    QCOMPARE(data::model().recordCount(), size_t(2));
    // The two loaded records are read as records 1 and 2, field 27.
    QCOMPARE(data::model().getField(1, 27), "BM-112"s);
    QCOMPARE(data::model().getField(2, 27), "@001"s);  // the appliance without identifier

    // Cancelled in the kind choice: nothing is loaded and no list appears.
    data::model().currentPath = "vorher.ps";
    // A QPointer lets the check below see whether the watcher object still exists before it is
    // deleted by hand.
    QPointer<ModalWatcher> noList;
    whenModalShown([&](QDialog* kinds) {
      QVERIFY(kinds->findChild<QListWidget*>("kindList"));
      noList = whenModalShown([](QDialog* unexpected) {
        QFAIL("no record list after a cancelled kind choice");
        unexpected->reject();
      });
      press(kinds, "cancelButton");
    });
    // With the kind choice cancelled, LoadDataFile returns 0, no record is loaded, and currentPath
    // keeps the value set before the call.
    QCOMPARE(data::LoadDataFile(demoFile("Doranex_Werkstatt.ps")), 0);
    QCOMPARE(data::model().recordCount(), size_t(0));
    QCOMPARE(data::model().currentPath, "vorher.ps"s);
    QVERIFY(noList);  // installed, and never needed
    delete noList;
    // Undoes InstallDesktopDialogs, since qtHost, which owns the dialogs, ends with this function.
    gui::RemoveDesktopDialogs();
  }
};

QTEST_MAIN(KindChoiceDialogTest)
#include "kind_choice_dialog_test.moc"
