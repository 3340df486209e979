#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "gui/qt_host.h"

// Presses a button of the next message box once it is up, as a person would.
static void pressWhenShown(const QString& text) {
  QTimer::singleShot(0, [text] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == text) {
            b->click();
            return;
          }
      }
    pressWhenShown(text);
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
};

QTEST_MAIN(QtHostTest)
#include "qt_host_test.moc"
