// Opening a report: the editor list, the desktop's RTF editor, the command line built from an open
// command, the editor dialog, "FORMS.EXE", the DDE open command, and copying or printing instead.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/session.h"
#include "app/settings.h"
#include "office/dde_message.h"
#include "office/edit_file.h"
#include "office/editors.h"
#include "office/exec_edit.h"
#include "platform/local_socket.h"
#include "platform/registry.h"
#include "support/test_env.h"

namespace {

using office::BuildEditorLaunch;

TEST(EditorLaunch, PutsTheReportWhereTheOpenCommandSays) {
  struct Case {
    const char* command;
    const char* program;
    const char* parameters;
  } cases[] = {
      {"libreoffice --writer \"%1\"", "libreoffice", "--writer \"/d/Mein Bericht.rtf\""},
      {"abiword %1 --nosplash", "abiword", "\"/d/Mein Bericht.rtf\" --nosplash"},
      {"\"/opt/Rtf Edit/bin/edit\" -n \"%1\"", "/opt/Rtf Edit/bin/edit", "-n \"/d/Mein Bericht.rtf\""},
      {"  wordpad  ", "wordpad", "\"/d/Mein Bericht.rtf\""},
      {"FORMS.EXE", "FORMS.EXE", "\"/d/Mein Bericht.rtf\""},
  };
  for (const auto& c : cases) {
    auto l = BuildEditorLaunch(c.command, "/d/Mein Bericht.rtf");
    EXPECT_TRUE(l.ok) << c.command;
    EXPECT_EQ(l.program, c.program) << c.command;
    EXPECT_EQ(l.parameters, c.parameters) << c.command;
  }
  // A report whose name holds a quote stays one argument.
  auto q = BuildEditorLaunch("edit \"%1\"", "/d/a\"b.rtf");
  EXPECT_EQ(platform::splitCommandLine(q.parameters), std::vector<std::string>{"/d/a\"b.rtf"});
  EXPECT_FALSE(BuildEditorLaunch("\"unclosed %1", "/x").ok);
  EXPECT_FALSE(BuildEditorLaunch("   ", "/x").ok);
}

TEST(EditorLaunch, StartFailuresReadAsBefore) {
  EXPECT_EQ(office::StartErrorText(2), "Datei nicht gefunden.");
  EXPECT_EQ(office::StartErrorText(16), "Programm kann nicht zum 2. Mal gestartet werden.");
  EXPECT_EQ(office::StartErrorText(7), "7");
}

// A Host that says a person is there: programs are really started.
class PersonHost : public ui::HeadlessHost {
 public:
  PersonHost(std::vector<std::string> answers, std::ostream* out) : HeadlessHost(std::move(answers), out) {}
  bool interactive() const override { return true; }
};

class EditFileTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    // The desktop of the test: one RTF editor in its own MIME database, nothing of the machine's.
    std::string data = home + "/.local/share";
    setenv("XDG_DATA_DIRS", (root + "/nodata").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/noconfig").c_str(), 1);
    write(data + "/mime/globs2", "50:application/rtf:*.rtf\n");
    write(data + "/applications/rtfedit.desktop",
          "[Desktop Entry]\nType=Application\nName=RTF Edit\nExec=rtfedit --open %f\nMimeType=application/rtf;\n");
    app::session() = app::Session{};
    office::editorState() = office::EditorState{};
    app::settings().lfiRD = 1;
    report = root + "/Mein Bericht.rtf";
    write(report, "{\\rtf1 Bericht}");
    useHost({});
  }
  void write(const std::string& path, const std::string& text) {
    platform::makeDirs(path.substr(0, path.rfind('/')));
    ASSERT_TRUE(platform::writeFileAtomic(path, text));
  }
  void useHost(std::vector<std::string> answers, bool person = false) {
    out_.str("");
    if (person) host = std::make_unique<PersonHost>(std::move(answers), &out_);
    else host = std::make_unique<ui::HeadlessHost>(std::move(answers), &out_);
    ui::setHost(host.get());
  }
  void registerClass(const std::string& name, const std::string& title, const std::string& command) {
    auto& reg = platform::registry();
    std::string key = "Software\\Classes\\" + name;
    reg.setString(platform::RegRoot::CurrentUser, key, "", title);
    reg.setString(platform::RegRoot::CurrentUser, key + "\\shell\\open\\command", "", command);
  }
  void setEditors(std::vector<std::string> list) { office::editorState().list = std::move(list); }
  // EditFile, and what it printed on standard error.
  std::string editFile() {
    testing::internal::CaptureStderr();
    office::EditFile(report);
    return testing::internal::GetCapturedStderr();
  }

  std::string report;
  std::ostringstream out_;
};

TEST_F(EditFileTest, OpensInTheDesktopsRtfEditorWithoutAnyDialog) {
  setEditors({"Word.RTF.8"});  // the list of a Windows installation: no such class here
  EXPECT_EQ(editFile(), "Edit: rtfedit --open \"" + report + "\"\n");
  EXPECT_EQ(out_.str(), "");  // no dialog, no message
}

TEST_F(EditFileTest, AListOfEditorsAsksWhichOne) {
  registerClass("Tnv.Quoted", "Quoted Editor", "qedit -x \"%1\"");
  registerClass("Tnv.Bare", "Bare Editor", "bedit %1");
  setEditors({"Tnv.Quoted", "Tnv.Bare", "Not.There"});
  useHost({"Bare Editor"});
  EXPECT_EQ(editFile(), "Edit: bedit \"" + report + "\"\n");
  EXPECT_NE(out_.str().find("Editor Auswahl"), std::string::npos) << out_.str();
  EXPECT_EQ(office::editorState().chosen, 1);  // remembered while the program runs

  useHost({"Quoted Editor"});
  EXPECT_EQ(editFile(), "Edit: qedit -x \"" + report + "\"\n");
  useHost({"cancel"});
  EXPECT_EQ(editFile(), "");  // cancelled: nothing is opened

  setEditors({"Tnv.Bare"});  // one editor: no dialog at all
  useHost({});
  EXPECT_EQ(editFile(), "Edit: bedit \"" + report + "\"\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(EditFileTest, ABatchFillsReportGoesToFormsExe) {
  app::settings().lfiRD = 2;
  EXPECT_EQ(editFile(), "Edit: FORMS.EXE \"" + report + "\"\n");
  // With a person there the program is really looked for; FORMS.EXE is nowhere.
  useHost({}, true);
  EXPECT_EQ(editFile(), "");
  EXPECT_NE(out_.str().find("MsgBox: FORMS.EXE kann nicht ausgeführt werden.\\nDatei nicht gefunden."),
            std::string::npos)
      << out_.str();
}

TEST_F(EditFileTest, StartsTheEditorWithTheReportAsOneArgument) {
  std::string seen = root + "/seen.txt";
  std::string editor = root + "/bin/rtfedit";
  write(editor, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + seen + ".tmp' && mv '" + seen +
                    ".tmp' '" + seen + "'\n");
  ::chmod(editor.c_str(), 0755);
  setenv("PATH", (root + "/bin:" + std::string(std::getenv("PATH"))).c_str(), 1);
  setEditors({"Word.RTF.8"});
  useHost({}, true);
  EXPECT_EQ(editFile(), "");
  // The editor runs on its own; wait on the clock for what it wrote.
  for (int i = 0; i < 400 && !platform::fileExists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(platform::readFile(seen).value_or(""), "--open\n" + report + "\n");
}

TEST_F(EditFileTest, AnEditorWithADdeOpenCommandIsAskedOverDdeFirst) {
  registerClass("Tnv.Dde", "DDE Editor", "ddeedit \"%1\"");
  auto& reg = platform::registry();
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\Tnv.Dde\\shell\\open\\ddeexec", "",
                "[FileOpen(\"%1\")]");
  setEditors({"Tnv.Dde"});
  auto commands = office::LookUpEditor(platform::ClassView(), "Tnv.Dde");
  EXPECT_EQ(commands.ddeApplication, "ddeedit");  // the program's name, up to 8 characters
  EXPECT_EQ(commands.ddeOpenCommand, "[FileOpen(\"%s\")]");

  // No editor serves DDE: the command line starts it.
  EXPECT_EQ(editFile(), "Edit: ddeedit \"" + report + "\"\n");

  // A running editor takes the open command over its DDE socket and is not started again.
  platform::makeDirs(office::dde::serverSocketFolder());
  int listener = platform::listenLocal(office::dde::serverSocketPath("ddeedit"), 2);
  ASSERT_GE(listener, 0);
  std::string executed;
  std::thread editor([&] {
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    int fd = ::accept(listener, nullptr, nullptr);
    office::dde::FrameReader reader;
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      reader.feed(buf, static_cast<size_t>(n));
      while (auto m = reader.next()) {
        office::dde::Message answer;
        answer.kind = m->kind == office::dde::Kind::Terminate ? office::dde::Kind::Terminate : office::dde::Kind::Ack;
        answer.status = office::dde::kAckPositive;
        if (m->kind == office::dde::Kind::Execute) executed = m->data;
        office::dde::writeAll(fd, encode(answer));
      }
    }
    ::close(fd);
  });
  EXPECT_EQ(editFile(), "");
  editor.join();
  ::close(listener);
  EXPECT_EQ(executed, "[FileOpen(\"" + report + "\")]");
}

TEST_F(EditFileTest, ACopyTargetOrAPrintModeTakesTheReportInstead) {
  app::session().options.target = root + "/Kopie.RTF";
  app::session().options.printMode = 1;
  EXPECT_EQ(editFile(), "");
  EXPECT_EQ(platform::readFile(root + "/Kopie.RTF").value_or(""), "{\\rtf1 Bericht}");
  // NOEDIT prints instead of editing; without the office library that fails and says so.
  app::session().options = app::StartOptions{};
  app::settings().noEdit = 1;
  EXPECT_EQ(editFile(), "");
  EXPECT_NE(out_.str().find("MsgBox: Die Datei 'tarnovxls.dll' kann nicht geöffnet werden."), std::string::npos);
  EXPECT_TRUE(app::session().batchResultFailed);
  EXPECT_TRUE(platform::fileExists(report));
}

}  // namespace
