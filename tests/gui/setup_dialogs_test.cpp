// setup on the desktop: the directory dialog and the agreement page as a person meets them, and a
// whole installation from a small kit with both dialogs up. Messages go to a recording host.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "gui/qt_host.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "setup/directory_dialog.h"
#include "setup/gui/directory_window.h"
#include "setup/gui/license_window.h"
#include "setup/gui/qt_setup_front_end.h"
#include "setup/installer.h"
#include "setup/license_page.h"
#include "setup/lha_writer.h"
#include "setup/setup_front_end.h"
#include "ui/headless_host.h"

namespace fs = std::filesystem;

namespace {

// With TNV_SCREENSHOTS=<folder>, writes <folder>/<name>.png of the widget as it is shown now.
void saveScreenshot(QWidget* w, const QString& name) {
  // The folder comes from the environment; when it is empty or unset, nothing is saved and nothing
  // is checked.
  const QByteArray dir = qgetenv("TNV_SCREENSHOTS");
  if (dir.isEmpty()) return;
  // A failed save fails the test, with the check made in this helper.
  QVERIFY(w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
}

// Acts on the next widget of type T once it is shown and its event loop runs, as a person who
// waits for the window to appear (watching the show event, so nothing polls).
template <class T>
class ShowWatcher : public QObject {
 public:
  // The filter is installed on the whole application, so it sees the Show event of every widget,
  // including ones created later inside a modal loop.
  explicit ShowWatcher(std::function<void(T*)> act) : act_(std::move(act)) { qApp->installEventFilter(this); }

 protected:
  // Fires only for the first shown widget of type T. The filter removes itself, moves the action
  // into the posted call and deletes itself later, so a second Show cannot run the action again,
  // because act_ is then empty.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && act_) {
      if (auto* w = qobject_cast<T*>(object)) {
        qApp->removeEventFilter(this);
        // Posting with w as context drops the call if w is destroyed first; posting also lets the
        // show finish before the action touches the widget.
        QTimer::singleShot(0, w, [act = std::move(act_), w] { act(w); });
        deleteLater();
      }
    }
    // Never swallows the event, so the widget is shown as usual.
    return false;
  }

 private:
  std::function<void(T*)> act_;
};
template <class T>
void whenShown(std::function<void(T*)> act) {
  // The watcher has no parent and owns itself: it is deleted by its own deleteLater once it has
  // fired.
  new ShowWatcher<T>(std::move(act));
}

void press(QWidget* window, const char* button) {
  // Buttons are found by object name, not by caption.
  auto* b = window->findChild<QPushButton*>(button);
  // QVERIFY2 returns only from this helper; the failure is still recorded for the running test,
  // with the button's name as its message.
  QVERIFY2(b, button);
  QTest::mouseClick(b, Qt::LeftButton);
}

// Converts with the explicit length, so bytes of std::string become UTF-8 text without relying on
// a terminating zero.
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string kitLicense() {
  // Reads the agreement from the source tree; an unreadable file gives an empty string, and the
  // checks on its contents then fail.
  return platform::readFile(std::string(TNV_SOURCE_DIR) + "/src/setup/kit/LIZENZ.RTF").value_or("");
}

}  // namespace

class SetupDialogsTest : public QObject {
  Q_OBJECT

  std::string root_;
  // The kit folder of the current test, ending in a slash so file names can be appended directly.
  std::string kit_;
  // Receives every message the headless host shows; messages() reads them back through the host.
  std::ostringstream shown_;
  std::unique_ptr<ui::HeadlessHost> host_;
  // The working directory before the test; cleanup changes back to it.
  fs::path oldDir_;

  // Creates root_/name (with parents) and returns it with a trailing slash.
  std::string dir(const std::string& name) {
    fs::create_directories(root_ + "/" + name);
    return root_ + "/" + name + "/";
  }
  std::vector<std::string> messages() const { return host_->shown(); }

 private Q_SLOTS:
  // Each test function gets its own tree under TNV_TEST_TMP, or /tmp/tnv_gui_test, cleared first
  // so files from an earlier run cannot pass a check. HOME and the XDG variables point into that
  // tree, so home folders, desktop entries and runtime files all land there. XDG_DATA_DIRS points
  // at a folder that is never created.
  void init() {
    const char* base = std::getenv("TNV_TEST_TMP");
    root_ = std::string(base ? base : "/tmp/tnv_gui_test") + "/" + QTest::currentTestFunction();
    fs::remove_all(root_);
    for (const char* d : {"home", "config/tarnovw", "data", "tmp"}) fs::create_directories(root_ + "/" + d);
    ::setenv("HOME", (root_ + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ + "/data-dirs").c_str(), 1);
    ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ + "/tmp").c_str(), 1);
    ::unsetenv("XDG_DESKTOP_DIR");
    // Registry settings go to the test's own config folder rather than the user's.
    platform::setRegistryFolderForTesting(root_ + "/config/tarnovw");
    kit_ = dir("kit");
    oldDir_ = fs::current_path();
    // Empties the message stream before a new recording host starts writing to it.
    shown_.str("");
    host_ = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &shown_);
    ui::setHost(host_.get());
  }
  // Undoes the global hooks of init and the tests, so the next test starts without a front end,
  // host, registry folder or program folder left over.
  void cleanup() {
    setup::setFrontEnd(nullptr);
    ui::setHost(nullptr);
    platform::setRegistryFolderForTesting("");
    platform::setProgramDirForTesting("");
    fs::current_path(oldDir_);
  }

  // Only builds and shows the dialog; no button is pressed, so nothing is created on disk.
  void theDirectoryDialogProposesTheDirectory() {
    setup::Installation inst;
    inst.installDir = kit_;
    inst.programDir = root_ + "/home/VELMARK/TARNOVW/";
    platform::ClassView classes;
    setup::DirectoryDialog model(inst, classes);
    gui::DirectoryWindow window(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Programm Setup - TARNOVW V10.0"));
    QVERIFY(window.findChildren<QLabel*>().first()->text() == QStringLiteral("Bitte Programmverzeichnis eingeben:"));
    // The field starts with the proposed program directory, which ends in a slash.
    QCOMPARE(window.directoryField()->text(), utf8(inst.programDir));
    // The field accepts at most 260 characters.
    QCOMPARE(window.directoryField()->maxLength(), 260);
    QVERIFY(!window.editorList()->isVisible());  // present for the settings, not shown
    QCOMPARE(window.findChild<QPushButton*>("endButton")->text(), QStringLiteral("&Ende"));
    QCOMPARE(window.findChild<QPushButton*>("okButton")->text(), QStringLiteral("&OK"));
    // As the default button, OK also takes the Return key, which the next test uses.
    QVERIFY(window.findChild<QPushButton*>("okButton")->isDefault());
    saveScreenshot(&window, "setup_directory");
  }

  void okTakesACheckedDirectoryAndTheDialogStays() {
    setup::Installation inst;
    inst.installDir = kit_;
    inst.programDir = root_ + "/home/VELMARK/TARNOVW/";
    platform::ClassView classes;
    setup::DirectoryDialog model(inst, classes);
    gui::DirectoryWindow window(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy decided(&window, &gui::DirectoryWindow::decided);

    // A place that cannot be made: the message, and the dialog waits for another name.
    QVERIFY(platform::writeFileAtomic(root_ + "/eine-datei", "x"));
    // root_/eine-datei is a plain file, so no directory can be made beneath it; the message shows
    // the name with a slash appended.
    window.directoryField()->setText(utf8(root_ + "/eine-datei/TNV"));
    press(&window, "okButton");
    QCOMPARE(decided.count(), 0);
    QVERIFY(!model.finished());
    QCOMPARE(messages().back(), "Verzeichnis '" + root_ + "/eine-datei/TNV/' kann nicht erstellt werden.");
    // Blanks alone: OK does nothing.
    size_t before = messages().size();
    // A name made only of blanks is ignored: no decision and no message.
    window.directoryField()->setText(QStringLiteral("   "));
    press(&window, "okButton");
    QCOMPARE(decided.count(), 0);
    QCOMPARE(messages().size(), before);

    // A name relative to the kit, typed as a person would.
    window.directoryField()->clear();
    // A relative name is taken against the kit folder and given a slash: "Programme/TNV" becomes
    // kit_ + "Programme/TNV/", and that directory is created.
    QTest::keyClicks(window.directoryField(), QStringLiteral("Programme/TNV"));
    QTest::keyClick(window.directoryField(), Qt::Key_Return);  // OK is the default button
    QCOMPARE(decided.count(), 1);
    QVERIFY(model.accepted());
    QCOMPARE(inst.programDir, kit_ + "Programme/TNV/");
    QVERIFY(fs::is_directory(inst.programDir));
    QVERIFY(window.isVisible());
    QCOMPARE(window.directoryField()->text(), utf8(inst.programDir));
    // After acceptance the window stays open with the final name, and OK is disabled, so a second
    // OK cannot decide again.
    QVERIFY(!window.findChild<QPushButton*>("okButton")->isEnabled());
    saveScreenshot(&window, "setup_directory_taken");
    // Later the buttons, Escape and closing change nothing: the installation runs behind it.
    press(&window, "endButton");
    QTest::keyClick(&window, Qt::Key_Escape);
    window.close();
    // Still a single decision: End, Escape and closing after acceptance emit nothing.
    QCOMPARE(decided.count(), 1);
    QVERIFY(model.accepted());
  }

  void endEscapeAndCloseEndTheRun() {
    // how picks the way out: 0 presses End, 1 presses Escape, 2 closes the window. Each way must
    // decide once, not accept and create no directory.
    for (int how = 0; how < 3; ++how) {
      setup::Installation inst;
      inst.installDir = kit_;
      inst.programDir = root_ + "/home/VELMARK/TARNOVW/";
      platform::ClassView classes;
      setup::DirectoryDialog model(inst, classes);
      gui::DirectoryWindow window(model);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QSignalSpy decided(&window, &gui::DirectoryWindow::decided);
      if (how == 0) press(&window, "endButton");
      // Escape is sent to the field, so it has to reach the dialog from the focused child.
      if (how == 1) QTest::keyClick(window.directoryField(), Qt::Key_Escape);
      if (how == 2) window.close();
      QCOMPARE(decided.count(), 1);
      QVERIFY(model.finished());
      QVERIFY(!model.accepted());
      QVERIFY(!fs::exists(inst.programDir));
    }
  }

  void theAgreementIsFormattedText() {
    // The real agreement text of the kit is copied in, so the checks below follow its first
    // paragraphs.
    QVERIFY(platform::writeFileAtomic(kit_ + "LIZENZ.RTF", kitLicense()));
    setup::Installation inst;
    inst.installDir = kit_;
    setup::LicensePage page(inst);
    gui::LicenseWindow window(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Programm Setup"));
    QCOMPARE(window.findChild<QLabel*>()->text(), QStringLiteral("Lizenzvereinbarung:"));
    QCOMPARE(window.findChild<QPushButton*>("endButton")->text(), QStringLiteral("&Ende"));
    QCOMPARE(window.findChild<QPushButton*>("acceptButton")->text(),
             QStringLiteral("Ich akzeptiere die Lizenzvereinbarung"));
    QTextBrowser* view = window.textView();
    QVERIFY(view->isReadOnly());
    QTextBlock title = view->document()->firstBlock();
    QCOMPARE(title.text(), QString::fromUtf8("Lizenzvereinbarung für TARNOVW V10.0"));
    // The title paragraph comes out bold at 10 points, while the body after it is normal weight.
    QCOMPARE(title.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(title.begin().fragment().charFormat().fontPointSize(), 10.0);
    QTextBlock body = title.next();
    QVERIFY(body.text().contains(QString::fromUtf8("„Ich akzeptiere die Lizenzvereinbarung“")));
    QCOMPARE(body.begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
    QCOMPARE(body.next().text(), QString());  // the empty paragraph between sections
    QVERIFY(body.next().next().text().startsWith(QStringLiteral("1. Nutzungsrecht")));
    saveScreenshot(&window, "setup_license");
    press(&window, "acceptButton");
    QVERIFY(page.accepted());
    // Accepting also closes the dialog with the Accepted result.
    QCOMPARE(window.result(), int(QDialog::Accepted));
  }

  void everyFormatOfTheReaderReachesTheView() {
    // A hand-made agreement holds one example of each format the reader handles, plus a font
    // table, a color table and an info group whose text must not show up in the view.
    QVERIFY(platform::writeFileAtomic(
        kit_ + "LIZENZ.RTF",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\info{\\title T}}"
        "\\pard\\qc\\sa200{\\b\\fs32 Zentriert und gro\\'df}\\par"
        "\\pard\\li720\\fi-360 {\\i kursiv}, {\\ul unterstrichen}, {\\strike gestrichen}, "
        "\\u8364? und \\'84Anf\\'fchrung\\'93\\line neue Zeile\\par"
        "\\pard\\qr rechts\\par}"));
    setup::Installation inst;
    inst.installDir = kit_;
    setup::LicensePage page(inst);
    gui::LicenseWindow window(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBlock b = window.textView()->document()->firstBlock();
    // \'df is read in the ANSI code page as ß.
    QCOMPARE(b.text(), QString::fromUtf8("Zentriert und groß"));
    QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // RTF counts font sizes in half-points, so \fs32 gives 16 points.
    QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 16.0);
    QCOMPARE(b.blockFormat().bottomMargin(), 13.0);  // 200 twips
    b = b.next();
    QCOMPARE(b.blockFormat().leftMargin(), 48.0);  // 720 twips
    // Twips become pixels at 15 each here: 720 gives 48, -360 gives -24, and the 200 above gives
    // 13.33, shown as 13.
    QCOMPARE(b.blockFormat().textIndent(), -24.0);
    QMap<QString, QTextCharFormat> formats;
    // Fragments split wherever the format changes, so each formatted word is a separate key; a
    // missing key yields a default format and the check after it fails.
    for (auto it = b.begin(); !it.atEnd(); ++it) formats[it.fragment().text()] = it.fragment().charFormat();
    QVERIFY(formats[QStringLiteral("kursiv")].fontItalic());
    QVERIFY(formats[QStringLiteral("unterstrichen")].fontUnderline());
    QVERIFY(formats[QStringLiteral("gestrichen")].fontStrikeOut());
    QVERIFY(b.text().contains(QString::fromUtf8("€ und „Anführung“") + QChar(QChar::LineSeparator) +
                              QStringLiteral("neue Zeile")));
    QCOMPARE(b.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(!window.textView()->toPlainText().contains(QStringLiteral("Arial")));
    saveScreenshot(&window, "setup_license_formats");
    press(&window, "endButton");
    // End decides the page without accepting.
    QVERIFY(page.decided());
    QVERIFY(!page.accepted());
  }

  void aMissingAgreementLeavesThePageEmpty() {
    setup::Installation inst;
    inst.installDir = kit_;
    setup::LicensePage page(inst);
    // With no LIZENZ.RTF in the kit, the page reports the error as soon as it is built.
    QCOMPARE(messages(), std::vector<std::string>{"Fataler Programmfehler 2."});
    gui::LicenseWindow window(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window still opens, with an empty view, and accepting still works.
    QVERIFY(window.textView()->toPlainText().isEmpty());
    press(&window, "acceptButton");
    QVERIFY(page.accepted());
  }

  // The whole run as a person does it: the directory dialog, OK, the agreement page over it,
  // accept; the installation runs behind the dialog, which closes at the end. A second start
  // meanwhile brings the dialog forward.
  void aWholeInstallationWithTheDesktopDialogs() {
    // The archive holds an executable script (mode 0755) and a file with a backslash path, which
    // ends up as demo/ANLAGE.PP under the target. The end marker closes the archive.
    std::string archive;
    QVERIFY(setup::appendFile(archive, {"tarnovw", "#!/bin/sh\necho tarnovw\n", 0, 0755}));
    QVERIFY(setup::appendFile(archive, {"demo\\ANLAGE.PP", std::string(4000, 'A')}));
    setup::appendEndMarker(archive);
    QVERIFY(platform::writeFileAtomic(kit_ + "TARNOVW.001", archive));
    QVERIFY(platform::writeFileAtomic(kit_ + "LIZENZ.RTF", kitLicense()));
    QVERIFY(platform::writeFileAtomic(kit_ + "FORMINST.EXE", "#!/bin/sh\nexit 0\n"));
    ::chmod((kit_ + "FORMINST.EXE").c_str(), 0755);
    // The program folder points at the kit for this run.
    platform::setProgramDirForTesting(kit_);
    const std::string target = root_ + "/home/Programme/TARNOVW/";

    gui::QtHost qtHost;  // owns the dialogs; messages still go to the recording host
    gui::QtSetupFrontEnd frontEnd(qtHost);
    setup::setFrontEnd(&frontEnd);
    bool licenseSeen = false, cameForward = false;
    // SetupMain blocks until the run is over, so every step a person takes happens inside this
    // action, run from SetupMain's own event loop once the directory window shows.
    whenShown<gui::DirectoryWindow>([&](gui::DirectoryWindow* window) {
      QCOMPARE(window->directoryField()->text(), utf8(root_ + "/home/VELMARK/TARNOVW/"));
      // A second start of setup only brings this dialog forward.
      window->showMinimized();
      QSignalSpy states(window->windowHandle(), &QWindow::windowStateChanged);
      // Setup holds this name while it runs, so a second holder cannot take it and can only notify
      // the running one.
      platform::SingleInstance second("TarnovSetupPrevInstanceMutexName");
      QVERIFY(!second.acquire());
      QVERIFY(second.notifyRunningInstance());
      // Waits for the running instance to react to the notice; cameForward records whether the
      // window is no longer minimized.
      QVERIFY(states.wait());
      cameForward = !window->isMinimized();

      // Armed before OK is pressed, because OK is what opens the agreement page.
      whenShown<gui::LicenseWindow>([&](gui::LicenseWindow* license) {
        licenseSeen = true;
        QVERIFY(license->isModal());
        // The agreement page is modal and parented to the directory window, whose OK is already
        // disabled.
        QCOMPARE(license->parentWidget(), frontEnd.directoryWindow());
        QVERIFY(!frontEnd.directoryWindow()->findChild<QPushButton*>("okButton")->isEnabled());
        saveScreenshot(frontEnd.directoryWindow(), "setup_directory_behind_license");
        press(license, "acceptButton");
      });
      window->directoryField()->setText(utf8(target));
      press(window, "okButton");
    });
    // 0 is the result of a completed installation.
    QCOMPARE(setup::SetupMain(), 0);
    QVERIFY(cameForward);
    QVERIFY(licenseSeen);
    QVERIFY(frontEnd.directoryWindow() == nullptr);  // closed at the end
    QCOMPARE(messages().back(), std::string("Programm erfolgreich installiert."));
    QVERIFY(fs::exists(target + "tarnovw"));
    QCOMPARE(platform::readFile(target + "demo/ANLAGE.PP").value_or(""), std::string(4000, 'A'));
    // The installation also leaves uninst.lst in the target and a desktop entry under
    // XDG_DATA_HOME, which init pointed at root_/data.
    QVERIFY(fs::exists(target + "uninst.lst"));
    QVERIFY(fs::exists(root_ + "/data/applications/VELMARK/TARNOVW/TARNOVW.desktop"));
  }

  void endingInTheAgreementInstallsNothing() {
    // The archive is a single zero byte; the run ends in the agreement before it is ever read.
    QVERIFY(platform::writeFileAtomic(kit_ + "TARNOVW.001", std::string(1, '\0')));
    QVERIFY(platform::writeFileAtomic(kit_ + "LIZENZ.RTF", kitLicense()));
    platform::setProgramDirForTesting(kit_);
    gui::QtHost qtHost;
    gui::QtSetupFrontEnd frontEnd(qtHost);
    setup::setFrontEnd(&frontEnd);
    whenShown<gui::DirectoryWindow>([&](gui::DirectoryWindow* window) {
      whenShown<gui::LicenseWindow>([&](gui::LicenseWindow* license) { press(license, "endButton"); });
      press(window, "okButton");
    });
    // Ending in the agreement makes SetupMain return 1 and closes the directory window.
    QCOMPARE(setup::SetupMain(), 1);
    QVERIFY(frontEnd.directoryWindow() == nullptr);
    QVERIFY(fs::is_directory(root_ + "/home/VELMARK/TARNOVW"));  // OK made the directory
    // Nothing was copied and no message was shown.
    QVERIFY(fs::is_empty(root_ + "/home/VELMARK/TARNOVW"));
    QVERIFY(messages().empty());
  }
};

QTEST_MAIN(SetupDialogsTest)
#include "setup_dialogs_test.moc"
