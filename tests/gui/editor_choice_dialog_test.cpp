// The editor dialog "Editor Auswahl" as a person uses it: the editors of the list that the desktop
// knows, by their names, the remembered one selected.
#include <QListWidget>
#include <QPushButton>

#include "data_world.h"
#include "gui/editor_choice_dialog.h"
#include "office/editors.h"
#include "platform/registry.h"

class EditorChoiceDialogTest : public QObject {
  Q_OBJECT

  DataWorld world_;

  // Registers a class under the current user's Software\Classes key with the title as its default
  // value and an open command beneath it, so the class view can offer the class by that title; the
  // tests never run the command.
  void registerClass(const std::string& name, const std::string& title) {
    std::string key = "Software\\Classes\\" + name;
    platform::registry().setString(platform::RegRoot::CurrentUser, key, "", title);
    platform::registry().setString(platform::RegRoot::CurrentUser, key + "\\shell\\open\\command", "", "x \"%1\"");
  }

 private Q_SLOTS:
  // Each test function enters a world of its own before both classes are registered, and cleanup
  // leaves it again, so every test starts from the same two editors.
  void init() {
    world_.enter(QTest::currentTestFunction());
    registerClass("Tnv.Writer", "LibreOffice Writer");
    registerClass("Tnv.Abi", "AbiWord");
  }
  void cleanup() { world_.leave(); }

  void showsTheKnownEditorsAndTakesTheClickedOne() {
    // "Gibt.Es.Nicht" is never registered: of the three classes only two reach the list, and the
    // remembered index 2 (Tnv.Abi) lands on row 1 once the unknown one is dropped.
    office::EditorChoice choice(platform::ClassView(), {"Tnv.Writer", "Gibt.Es.Nicht", "Tnv.Abi"}, 2);
    gui::EditorChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Editor Auswahl"));
    // Two rows, not three: the class the desktop does not know is left out.
    QCOMPARE(dialog.view()->count(), 2);
    QCOMPARE(dialog.view()->item(0)->text(), QStringLiteral("LibreOffice Writer"));
    QCOMPARE(dialog.view()->currentRow(), 1);  // the remembered editor, index 2 of the list
    saveScreenshot(&dialog, "editor_choice");
    clickRow(dialog.view(), 0);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The click on row 0 alone does not decide; only the OK press sets chosen() to 0 here.
    QCOMPARE(choice.chosen(), 0);
  }

  void doubleClickTakesItAndCancelTakesNone() {
    office::EditorChoice choice(platform::ClassView(), {"Tnv.Writer", "Tnv.Abi"}, 0);
    gui::EditorChoiceDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A double click begins as a click on the row.
    QRect r = dialog.view()->visualRect(dialog.view()->model()->index(1, 0));
    QTest::mouseClick(dialog.view()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(dialog.view()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QCOMPARE(choice.chosen(), 1);

    // A new choice and dialog, so the cancel starts from a fresh state; -1 from chosen() means no
    // editor was taken.
    office::EditorChoice second(platform::ClassView(), {"Tnv.Writer", "Tnv.Abi"}, 0);
    gui::EditorChoiceDialog again(second);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTest::mouseClick(again.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QCOMPARE(second.chosen(), -1);
  }
};

QTEST_MAIN(EditorChoiceDialogTest)
#include "editor_choice_dialog_test.moc"
