// The class view: document classes from the key tree and from the XDG MIME database with its
// desktop entries, and the Exec lines turned into command lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/private_env.h"

namespace fs = std::filesystem;
using platform::ClassKey;

namespace {

// Fixture in a private home: root_ holds the data and config folders that the class view reads.
class ClassViewTest : public tnvtest::PrivateHome {
 protected:
  void writeFile(const std::string& path, const std::string& text) {
    // The parent folders are created first because the tests write into nested data and config
    // folders.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(platform::writeFileAtomic(path, text));
  }
  // A fresh ClassView is built on each call, so it sees the files written just before. It returns
  // the first key whose name matches exactly and that has the subkey; otherwise the search goes
  // on.
  std::optional<std::string> valueOf(const std::string& name, const std::string& subkey) {
    platform::ClassView view;
    for (const auto& k : view.keys())
      if (k.name == name)
        if (auto v = view.value(k, subkey)) return v;
    return std::nullopt;
  }
};

}  // namespace

TEST(ExecLine, BecomesAWindowsStyleCommandLine) {
  struct Case {
    const char* exec;
    const char* line;
  } cases[] = {
      {"libreoffice --base %U", "libreoffice --base \"%1\""},
      {"\"/opt/My Office/bin/access\" %f", "\"/opt/My Office/bin/access\" \"%1\""},
      {"mdbviewer --icon %i --name %c %k --file=%f", "mdbviewer --icon --name \"--file=%1\""},
      {"env A=1 run 100%%", "env A=1 run 100%"},
      {"\"unterminated", ""},
      {"app \"two words\" \"a \\\"q\\\"\"", "app \"two words\" \"a \\\"q\\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::execToCommandLine(c.exec), c.line) << c.exec;
}

TEST(CommandLine, SplitsLikeWindowsPrograms) {
  using V = std::vector<std::string>;
  // Quotes group words, runs of blanks and tabs separate arguments, "" gives an empty argument, \"
  // inside quotes is a quote, and a trailing backslash stays.
  EXPECT_EQ(platform::splitCommandLine("\"C:\\Program Files\\A.EXE\" \"%1\" /x"),
            (V{"C:\\Program Files\\A.EXE", "%1", "/x"}));
  EXPECT_EQ(platform::splitCommandLine("  a   b\tc "), (V{"a", "b", "c"}));
  EXPECT_EQ(platform::splitCommandLine("a \"\" b"), (V{"a", "", "b"}));
  EXPECT_EQ(platform::splitCommandLine("a \"q\\\"x\" c:\\dir\\"), (V{"a", "q\"x", "c:\\dir\\"}));
  // quoteArgument and splitCommandLine are checked as a round trip, including the empty argument
  // and a trailing backslash.
  for (const std::string arg : {"plain", "two words", "with \"quote\"", "", "tail\\"})
    EXPECT_EQ(platform::splitCommandLine("x " + platform::quoteArgument(arg)), (V{"x", arg})) << arg;
}

TEST_F(ClassViewTest, KeyTreeClassesComeFirstUserBeforeMachine) {
  auto& reg = platform::registry();
  // The user key is spelled ".MDB" and the machine key ".mdb", so the two stay apart; the MIME
  // globs add a third ".mdb" entry.
  reg.setString(platform::RegRoot::LocalMachine, "Software\\Classes\\.mdb", "", "Machine.Type");
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\.MDB", "", "User.Type");
  writeFile(root_ + "/data/mime/globs2", "50:application/vnd.ms-access:*.mdb\n");
  platform::ClassView view;
  auto keys = view.keys();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0].name, ".MDB");
  EXPECT_EQ(view.value(keys[0], ""), "User.Type");
  EXPECT_EQ(keys[1].source, ClassKey::Source::MachineKeyTree);
  // The name must match exactly, so ".mdb" finds the machine entry and not the user's ".MDB".
  EXPECT_EQ(valueOf(".mdb", ""), "Machine.Type");  // the first ".mdb" by exact name
  bool mime = false;
  for (const auto& k : keys)
    if (k.source == ClassKey::Source::MimeDatabase && k.name == ".mdb")
      mime = view.value(k, "") == std::optional<std::string>("application/vnd.ms-access");
  EXPECT_TRUE(mime);
}

TEST_F(ClassViewTest, TheOpenCommandIsTheDefaultApplicationsExecLine) {
  writeFile(root_ + "/data/mime/globs2", "50:application/vnd.ms-access:*.mdb\n50:application/rtf:*.rtf\n");
  writeFile(root_ + "/data/mime/aliases", "application/x-msaccess application/vnd.ms-access\n");
  writeFile(root_ + "/data/mime/application/vnd.ms-access.xml",
            "<?xml version=\"1.0\"?>\n<mime-type type=\"application/vnd.ms-access\">\n"
            "  <comment>JET database</comment>\n  <comment xml:lang=\"de\">JET-Datenbank</comment>\n</mime-type>\n");
  // mdbtool lists only the alias application/x-msaccess, which the aliases file maps to the access
  // type.
  writeFile(root_ + "/data/applications/mdbtool.desktop",
            "[Desktop Entry]\nType=Application\nName=MDB Tool\nExec=mdbtool --open %f\n"
            "MimeType=application/x-msaccess;\n");
  writeFile(root_ + "/data/applications/office/base.desktop",
            "[Desktop Entry]\nType=Application\nName=Base\nExec=office-base %U\nMimeType=application/vnd.ms-access;\n");
  writeFile(root_ + "/data/applications/hidden.desktop",
            "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone %f\nHidden=true\n");

  // Without a choice: the first entry that lists the type (or one of its aliases).
  EXPECT_EQ(valueOf("application/vnd.ms-access", "shell\\open\\command"), "mdbtool --open \"%1\"");
  // The key's default value is the comment without xml:lang, not the German one.
  EXPECT_EQ(valueOf("application/vnd.ms-access", ""), "JET database");
  // No desktop entry lists RTF, so it has no open command.
  EXPECT_EQ(valueOf("application/rtf", "shell\\open\\command"), std::nullopt);

  // The user's choice in mimeapps.list wins (desktop file id of an entry in a subfolder).
  writeFile(root_ + "/config/mimeapps.list",
            "[Default Applications]\napplication/vnd.ms-access=hidden.desktop;office-base.desktop;\n");
  // hidden.desktop comes first but has Hidden=true, so office-base.desktop is used.
  EXPECT_EQ(valueOf("application/vnd.ms-access", "shell\\open\\command"), "office-base \"%1\"");

  // A removed association is not offered from the lists of added ones.
  writeFile(root_ + "/config/mimeapps.list",
            "[Added Associations]\napplication/vnd.ms-access=mdbtool.desktop;office-base.desktop;\n"
            "[Removed Associations]\napplication/vnd.ms-access=mdbtool.desktop;\n");
  // mdbtool comes first among the added associations but is also removed, so office-base follows.
  EXPECT_EQ(valueOf("application/vnd.ms-access", "shell\\open\\command"), "office-base \"%1\"");
}
