// The painted look on real dialogs (offscreen). TNV_SCREENSHOTS=<folder> writes the pictures; the
// same test runs again at twice the screen scale (QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "app/commands.h"
#include "app/front_end.h"
#include "app/msgbox.h"
#include "app/service_commands.h"
#include "app/session.h"
#include "app/program.h"
#include "gui/look.h"
#include "gui/menu_dialog.h"
#include "gui/next_step_dialog.h"
#include "gui/qt_front_keeper.h"
#include "gui/service_button.h"
#include "platform/paths.h"
#include "report/valuetest/next_step.h"
#include "ui/host.h"

namespace {

// A dialog laid out like the menu dialog: the four group boxes under their header band, the logo
// strip, texts, buttons (one disabled), a list and the service button in the lower right corner.
class MenuLikeDialog : public QDialog {
 public:
  // Object names carry the numbers the checks rely on: ctl1267 for the logo strip, ctl1268 to
  // ctl1271 for the four group boxes and ctl1217 for the service button.
  MenuLikeDialog() {
    setWindowTitle("TARNOVW");
    auto* grid = new QGridLayout(this);
    auto* logo = new QLabel(this);
    logo->setObjectName("ctl1267");
    logo->setMinimumHeight(40);
    grid->addWidget(logo, 0, 0, 1, 4);
    const char* titles[] = {"Prüfgerät", "Speicherdateien", "Protokolle", "Excel"};
    for (int i = 0; i < 4; ++i) {
      auto* box = new QGroupBox(QString::fromUtf8(titles[i]), this);
      box->setObjectName(QString("ctl%1").arg(1268 + i));
      auto* inner = new QVBoxLayout(box);
      // The top margin of 28 keeps the button below the band painted over the top of each group
      // box.
      inner->setContentsMargins(6, 28, 6, 6);
      // Box 0 gets "Kalorin 204", the others "Speicherdatei &öffnen"; only box 1 also holds a
      // list, the one findChild<QListWidget*> finds later.
      inner->addWidget(new QPushButton(i == 0 ? "Kalorin 204" : "Speicherdatei &öffnen", box));
      if (i == 1) {
        auto* list = new QListWidget(box);
        list->addItems({"anlage.pt", "werkstatt.ps"});
        inner->addWidget(list);
      }
      grid->addWidget(box, 1, i);
    }
    grid->addWidget(new QLabel("Datei:  anlage.pt", this), 2, 0, 1, 2);
    auto* disabled = new QPushButton("&Speicher löschen", this);
    // The only disabled push button in the dialog, so the test can find it by isEnabled() alone.
    disabled->setEnabled(false);
    grid->addWidget(disabled, 2, 2);
    auto* plain = new QGroupBox("Schnittstelle", this);
    (new QVBoxLayout(plain))->addWidget(new QLabel("COM1", plain));
    grid->addWidget(plain, 3, 0, 1, 2);
    close = new QPushButton(QString::fromUtf8("S&chließen"), this);
    grid->addWidget(close, 3, 2);
    // 24 by 24 and flat; the service symbol is checked in a 10 by 10 area near its lower right
    // corner.
    service = new QPushButton(this);
    service->setObjectName("ctl1217");
    service->setFixedSize(24, 24);
    service->setFlat(true);
    grid->addWidget(service, 3, 3, Qt::AlignRight | Qt::AlignBottom);
    resize(640, 360);
  }
  QPushButton* close = nullptr;
  QPushButton* service = nullptr;
};

QImage shot(QWidget& w) { return w.grab().toImage(); }

// The colour at a point in widget coordinates, whatever the screen scale.
QColor at(const QImage& image, const QWidget& w, QPoint p) {
  // Widget points are scaled to image pixels; at ratio 2 the point (10, 5) reads pixel (20, 10).
  qreal ratio = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(p.x() * ratio), static_cast<int>(p.y() * ratio));
}

// Whether some pixel of the rectangle is within `tolerance` of the colour.
bool hasColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 6) {
  qreal ratio = image.devicePixelRatio();
  // Bounds are inclusive and each channel may differ by up to the tolerance: QColor(200, 200, 200)
  // with tolerance 10 accepts 190 to 210 per channel, and tolerance 0 needs the exact colour.
  QRect r(area.topLeft() * ratio, area.size() * ratio);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        return true;
    }
  return false;
}

// Lightness runs from 0 to 255; below 80 counts as dark.
bool dark(const QColor& c) { return c.lightness() < 80; }

void saveShot(QWidget& w, const QString& name) {
  if (const QByteArray dir = qgetenv("TNV_SCREENSHOTS"); !dir.isEmpty()) {
    // The scale goes into the file name, e.g. look_menu_dialog_2x.png with QT_SCALE_FACTOR=2, and
    // "1x" when the variable is unset.
    QString scale = qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1x" : QString::fromLatin1(qgetenv("QT_SCALE_FACTOR")) + "x";
    QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + "_" + scale + ".png"));
  }
}

}  // namespace

class LookTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // The program directory has to point at the build directory before InstallLook, which must
    // then have loaded both the background and the service picture.
    platform::setProgramDirForTesting(TNV_BIN_DIR "/");  // the pictures drawn by lookart
    look = gui::InstallLook();
    QVERIFY(look);
    QVERIFY(!look->pictures().background.empty());
    QVERIFY(!look->pictures().service.isNull());
  }
  void cleanupTestCase() { gui::RemoveLook(); }
  // One test turns the remote variant on, so each test starts with it off.
  void init() { app::session().remoteVariant = false; }

  void paintsTheMenuDialogInTheLook() {
    MenuLikeDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QImage image = shot(d);
    saveShot(d, "look_menu_dialog");
    const qreal ratio = image.devicePixelRatio();
    // The grab covers the whole widget at the screen scale, which the pixel lookups in widget
    // coordinates depend on.
    QCOMPARE(image.width(), static_cast<int>(d.width() * ratio));

    // Dark background, light static texts.
    QVERIFY(dark(at(image, d, QPoint(d.width() - 3, d.height() / 2 + 10))));
    QLabel* file = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().startsWith("Datei:")) file = l;
    QVERIFY(file);
    QVERIFY(hasColour(image, file->geometry(), QColor(200, 200, 200), 10));

    // Picture buttons: light text on the face, grey text when disabled.
    QVERIFY(hasColour(image, d.close->geometry(), QColor(200, 200, 200), 10));
    QPushButton* disabled = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (!b->isEnabled()) disabled = b;
    // The disabled face must show grey 92 text, no light text, and a dark face at its left middle.
    QVERIFY(hasColour(image, disabled->geometry(), QColor(92, 92, 92), 8));
    QVERIFY(!hasColour(image, disabled->geometry(), QColor(200, 200, 200), 10));
    QVERIFY(dark(at(image, d, disabled->geometry().topLeft() + QPoint(4, disabled->height() / 2))));

    // The header band over the four group boxes, their frames and white titles.
    QWidget* first = d.findChild<QWidget*>("ctl1268");
    QWidget* last = d.findChild<QWidget*>("ctl1271");
    // A strip 8 pixels high, inset by 2, from the first group box to the right edge of the last
    // one; the white titles lie within it.
    QRect header(first->x() + 2, first->y() + 2, last->geometry().right() - first->x() - 4, 8);
    QVERIFY(hasColour(image, header, QColor(255, 255, 255), 40));
    QColor band = at(image, d, QPoint(first->x() + 3, first->y() + 3));
    // The band counts as blue when blue exceeds red by more than 15; on failure the message gives
    // the colour's name.
    QVERIFY2(band.blue() > band.red() + 15, qPrintable(band.name()));  // the steel-blue band
    // A single column 30 to 39 pixels below the first box's top must contain the exact grey 160 of
    // its frame.
    QVERIFY(hasColour(image, QRect(first->x(), first->y() + 30, 1, 10), QColor(160, 160, 160), 0));

    // A plain group box: black title on silver; lists: black on light grey.
    QGroupBox* plain = nullptr;
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
      if (g->title() == "Schnittstelle") plain = g;
    QVERIFY(hasColour(image, plain->geometry(), QColor(192, 192, 192), 0));
    auto* list = d.findChild<QListWidget*>();
    // The list is checked through its palette, not through pixels.
    QCOMPARE(list->palette().color(QPalette::Base), QColor(192, 192, 192));

    // The logo strip fills 1267; the service symbol sits in the lower right corner of 1217.
    QWidget* logo = d.findChild<QWidget*>("ctl1267");
    QVERIFY(hasColour(image, logo->geometry(), QColor(240, 190, 60), 30));
    // The 10 by 10 area starts 12 pixels above and left of the service button's bottom-right
    // corner.
    QRect symbol(d.service->geometry().bottomRight() - QPoint(12, 12), QSize(10, 10));
    QVERIFY(hasColour(image, symbol, QColor(200, 200, 205), 40));
    // The flat button's top-left corner stays dark: only the symbol is light.
    QVERIFY(dark(at(image, d, d.service->geometry().topLeft() + QPoint(1, 1))));
  }

  void pressedButtonsUseTheirOwnFaceAndShiftTheText() {
    MenuLikeDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QImage up = d.close->grab().toImage();
    d.close->setDown(true);
    QImage down = d.close->grab().toImage();
    d.close->setDown(false);
    // The pressed face must differ from the released one before the text shift is measured.
    QVERIFY(up != down);
    // The text moves one pixel right and down: its leftmost light column moves by one.
    auto firstLightColumn = [](const QImage& im) {
      for (int x = 0; x < im.width(); ++x)
        for (int y = 0; y < im.height(); ++y)
          if (im.pixelColor(x, y).lightness() > 150) return x;
      return -1;
    };
    qreal ratio = up.devicePixelRatio();
    // One widget pixel is ratio image pixels, so the shift is 1 at 1x and 2 at 2x.
    QCOMPARE(firstLightColumn(down) - firstLightColumn(up), static_cast<int>(ratio));
  }

  void backgroundIsScaledOncePerWindowAndSize() {
    MenuLikeDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The first grab may scale the background; the count is read only after it.
    shot(d);
    int scaled = look->scalings();
    shot(d);
    d.repaint();
    QCOMPARE(look->scalings(), scaled);  // same size: from the cache
    // A new size needs one new scaling; a second window adds one cached background, which goes
    // again when that window is destroyed at the end of the block.
    d.resize(500, 300);
    shot(d);
    QCOMPARE(look->scalings(), scaled + 1);
    size_t cached = look->cachedBackgrounds();
    {
      MenuLikeDialog other;
      other.show();
      shot(other);
      QCOMPARE(look->cachedBackgrounds(), cached + 1);
    }
    QCOMPARE(look->cachedBackgrounds(), cached);  // released with its window
  }

  void survivesTinyAndHugeSizes() {
    QDialog d;
    auto* ok = new QPushButton("&OK", &d);
    ok->move(0, 0);
    d.show();
    d.resize(1, 1);
    // Even a 1 by 1 window must paint into a non-empty image.
    QVERIFY(!shot(d).isNull());
    int scaled = look->scalings();
    // Size limits are lifted so the resize below is not clamped.
    d.setMinimumSize(0, 0);
    d.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Wider than kMaxScaledSide: no scaling is counted, yet the right edge must still come out
    // dark.
    d.resize(app::kMaxScaledSide + 100, 4);  // too wide to scale: drawn stretched
    QImage image = shot(d);
    QCOMPARE(look->scalings(), scaled);
    QVERIFY(dark(image.pixelColor(image.width() - 2, 2)));
  }

  void realDialogsOfTheProgramGetTheLook() {
    // A real program dialog with no test-made layout; its corner must be dark and its first button
    // must carry light text.
    report::valuetest::NextStepChoice choice(3);
    gui::NextStepDialog d(choice);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QImage image = shot(d);
    saveShot(d, "look_next_step");
    QVERIFY(dark(at(image, d, QPoint(2, 2))));
    QPushButton* first = d.findChildren<QPushButton*>().value(0);
    QVERIFY(first);
    QVERIFY(hasColour(image, first->geometry(), QColor(200, 200, 200), 10));
  }

  void standardLookForSystemBoxesOptedOutWindowsAndTheRemoteVariant() {
    QMessageBox box(QMessageBox::Information, "TARNOVW", "Hallo");
    box.show();
    // A system message box keeps the standard look: its corner is not dark.
    QVERIFY(!dark(at(shot(box), box, QPoint(3, 3))));

    QDialog optedOut;
    // The property tnvStandardLook set to true keeps the look off this dialog.
    optedOut.setProperty("tnvStandardLook", true);
    optedOut.resize(200, 100);
    optedOut.show();
    QVERIFY(!dark(at(shot(optedOut), optedOut, QPoint(3, 3))));

    // With the remote variant on, even the menu-like dialog keeps the standard look, both behind
    // it and on its close button.
    app::session().remoteVariant = true;
    MenuLikeDialog remote;
    remote.show();
    QImage image = shot(remote);
    saveShot(remote, "look_remote_variant");
    QVERIFY(!dark(at(image, remote, QPoint(remote.width() - 3, remote.height() / 2 + 10))));
    QVERIFY(!dark(at(image, remote, remote.close->geometry().topLeft() + QPoint(4, remote.close->height() / 2))));
  }

  void serviceButtonActsOnlyWithRightShiftAndRightControlHeld() {
    int runs = 0;
    // Counts runs of the service command; the click only posts it, so click() runs the front end's
    // loop before runs is read.
    app::RegisterCommand(app::kCmdService, [&runs] { ++runs; });
    app::PlainFrontEnd loop;  // the click posts the command
    app::setFrontEnd(&loop);
    auto click = [&loop](QPushButton* b) {
      QTest::mouseClick(b, Qt::LeftButton);
      loop.run();
    };
    gui::InstallServiceButtons();
    MenuLikeDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Sends a key event with the given native scan code and key symbol straight to the dialog; the
    // cases below differ only in these native values.
    auto key = [&d](QEvent::Type type, Qt::Key k, quint32 scanCode, quint32 keySym) {
      QKeyEvent event(type, k, Qt::NoModifier, scanCode, keySym, 0);
      QApplication::sendEvent(&d, &event);
    };
    // Hooked by its name when shown; attaching it again changes nothing.
    key(QEvent::KeyPress, Qt::Key_Shift, 62, 0xffe2);
    key(QEvent::KeyPress, Qt::Key_Control, 105, 0xffe4);
    click(d.service);
    QCOMPARE(runs, 1);
    // Attaching again returns true, and the next click still adds a single run, not two; a dialog
    // without ctl1217 returns false.
    QVERIFY(gui::AttachServiceButton(&d));
    click(d.service);
    QCOMPARE(runs, 2);
    key(QEvent::KeyRelease, Qt::Key_Shift, 62, 0xffe2);
    key(QEvent::KeyRelease, Qt::Key_Control, 105, 0xffe4);
    QDialog none;
    QVERIFY(!gui::AttachServiceButton(&none));
    struct Keys {
      quint32 shiftCode, shiftSym, controlCode, controlSym;
      int expectedRuns;
    };
    const Keys cases[] = {
        {62, 0xffe2, 105, 0xffe4, 1},  // right Shift and right Control
        {50, 0xffe1, 105, 0xffe4, 0},  // left Shift
        {62, 0xffe2, 37, 0xffe3, 0},   // left Control
    };
    runs = 0;
    click(d.service);
    QCOMPARE(runs, 0);  // no keys: nothing
    // Per case: press both keys, click, let Control go, click again, let Shift go; only the right
    // Shift with the right Control gives one run, and the second click never counts.
    for (const Keys& c : cases) {
      runs = 0;
      key(QEvent::KeyPress, Qt::Key_Shift, c.shiftCode, c.shiftSym);
      key(QEvent::KeyPress, Qt::Key_Control, c.controlCode, c.controlSym);
      click(d.service);
      key(QEvent::KeyRelease, Qt::Key_Control, c.controlCode, c.controlSym);
      click(d.service);  // one key let go: nothing
      key(QEvent::KeyRelease, Qt::Key_Shift, c.shiftCode, c.shiftSym);
      QCOMPARE(runs, c.expectedRuns);
    }
    app::setFrontEnd(nullptr);
  }

  void theMenuDialogOfTheProgramInTheLook() {
    app::ScopedProgram program;
    int runs = 0;
    app::RegisterCommand(app::kCmdService, [&runs] { ++runs; });
    app::PlainFrontEnd loop;
    app::setFrontEnd(&loop);
    gui::InstallServiceButtons();
    QMainWindow window;  // the menu dialog sits in the main window, as in the program
    // Owned by the window as its central widget, so it is not deleted here.
    auto* dialog = new gui::MenuDialog(&window);
    window.setCentralWidget(dialog);
    window.resize(720, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    gui::MenuDialog& menu = *dialog;
    QImage image = shot(menu);
    saveShot(window, "look_program_menu_dialog");
    // The program's own menu dialog, inside its main window, must also be dark at its right edge.
    QVERIFY(dark(at(image, menu, QPoint(menu.width() - 3, menu.height() / 2))));
    auto* service = menu.findChild<QPushButton*>("ctl1217");
    QVERIFY(service);
    QTest::mouseClick(service, Qt::LeftButton);  // without the keys: nothing
    loop.run();
    QCOMPARE(runs, 0);
    app::setFrontEnd(nullptr);
  }

  void mainWindowGetsTheBackgroundBehindItsMenuDialog() {
    QMainWindow w;
    w.setObjectName("TarNovWClass");
    auto* central = new QWidget(&w);
    auto* close = new QPushButton(QString::fromUtf8("S&chließen"), central);
    close->move(20, 20);
    w.setCentralWidget(central);
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QImage image = shot(w);
    QVERIFY(dark(at(image, w, central->geometry().bottomRight() - QPoint(3, 3))));
    // The button's geometry is relative to the central widget, so it is moved by the central
    // widget's position into window coordinates.
    QVERIFY(hasColour(image, close->geometry().translated(central->pos()), QColor(200, 200, 200), 10));
  }

  void messageBoxOfARunWithoutWindowIsKeptInFront() {
    // A Host that shows a plain box, as a library might, without the stay-on-top flag.
    struct PlainBoxHost : ui::Host {
      bool interactive() const override { return true; }
      int messageBox(const std::string& text, const std::string& caption, unsigned) override {
        QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text));
        // After 1500 ms the flag of the shown box is recorded, then the box is accepted, which
        // ends exec().
        QTimer::singleShot(1500, &box, [&box, this] {
          // windowHandle() may be null, so it is checked before the flags are read.
          onTop = box.windowHandle() && (box.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
          box.accept();
        });
        box.exec();
        return ui::IDOK;
      }
      ui::OwnButtonResult ownButtonBox(const ui::OwnButtonRequest&) override { return {}; }
      std::optional<ui::FileDialogResult> openFile(const ui::FileDialogRequest&) override { return {}; }
      std::optional<ui::FileDialogResult> saveFile(const ui::FileDialogRequest&) override { return {}; }
      std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
      std::optional<std::string> askText(const std::string&, const std::string&, const std::string&) override {
        return {};
      }
      std::unique_ptr<ui::Progress> openProgress(const std::string&, const std::string&) override { return {}; }
      bool onTop = false;
    } host;
    ui::setHost(&host);
    // The front keeper is in place only while MsgBox runs; onTop then shows whether it put the
    // stay-on-top flag on the host's own box.
    gui::InstallFrontKeeper();
    app::MsgBox(app::kMbInformation, "Batch: Datei fehlt");
    gui::RemoveFrontKeeper();
    ui::setHost(nullptr);
    QVERIFY(host.onTop);
  }

 private:
  gui::Look* look = nullptr;
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
