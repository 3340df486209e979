// The installer's steps one by one: the directory checks, the program type check, the editor list,
// the desktop entries, the agreement text, the old templates, the forms installer's start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/settings.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "private_env.h"
#include "setup/cmd_exec.h"
#include "setup/editor_list.h"
#include "setup/install_files.h"
#include "setup/installed_files.h"
#include "setup/prog_type.h"
#include "setup/setup_dirs.h"
#include "setup/setup_msgbox.h"
#include "setup/start_menu.h"

namespace fs = std::filesystem;
using namespace setup;

namespace {

// Fixture for the single setup steps inside the private home that PrivateHome provides. SetUp
// points the installation's directory at a fresh "kit" folder, and the expectations below treat
// that path as ending in a separator.
class Steps : public tnvtest::PrivateHome {
 protected:
  void SetUp() override {
    PrivateHome::SetUp();
    inst_.installDir = dir("kit");
  }
  // Writes the file and sets mode 0755, so the program type check sees an executable and not a
  // plain file of the same name.
  void writeExecutable(const std::string& path, const std::string& content) {
    ASSERT_TRUE(platform::writeFileAtomic(path, content));
    ::chmod(path.c_str(), 0755);
  }
  Installation inst_;
};

}  // namespace

TEST_F(Steps, TheDirectoryChecksResolveNamesLikeAShell) {
  // Each case holds an entry as typed, whether CheckProgramDir accepts it, and the full form it
  // must rewrite the entry to, always ending in a slash: blanks around it are trimmed, a relative
  // name is taken below installDir, "~" becomes the home, and "." and ".." are folded away.
  struct Case {
    std::string given;
    bool ok;
    std::string dir;
  } cases[] = {
      {"  " + root_ + "/prog  ", true, root_ + "/prog/"},
      {"relativ/dir", true, inst_.installDir + "relativ/dir/"},
      {"~/VELMARK/TARNOVW", true, root_ + "/home/VELMARK/TARNOVW/"},
      {root_ + "/a/./b/../c", true, root_ + "/a/c/"},
      {"   ", false, ""},
      {"/", false, ""},
      {"/" + std::string(300, 'x'), false, ""},
      {root_ + "/bad\x01name", false, ""},
  };
  for (const auto& c : cases) {
    // CheckProgramDir rewrites its argument in place, so each case works on a copy of the constant
    // entry.
    std::string dir = c.given;
    EXPECT_EQ(CheckProgramDir(inst_, dir), c.ok) << c.given;
    if (c.ok) {
      EXPECT_EQ(dir, c.dir) << c.given;
    }
  }
  // Unusable names are told as such; a blank entry says nothing.
  EXPECT_EQ(host().shown().size(), 3u);
  // Of the four refused entries the blank one shows nothing, which leaves three messages; the
  // first belongs to "/", which comes before the overlong name and the one holding a control
  // character.
  EXPECT_EQ(host().shown()[0], "Unzulässiger Verzeichnisname '/'");
}

TEST_F(Steps, CreateAppDirMakesEveryMissingParentAndGivesTheFullForm) {
  std::string dir = root_ + "/one/two/../three";
  // The name is normalized before use: ".../one/two/../three" comes back as ".../one/three/", and
  // that directory exists afterwards.
  ASSERT_TRUE(CreateAppDir(inst_, dir));
  EXPECT_EQ(dir, root_ + "/one/three/");
  EXPECT_TRUE(fs::is_directory(root_ + "/one/three"));
  // After success the process's current directory, with a trailing slash added, must equal
  // inst_.installDir.
  EXPECT_EQ(fs::current_path().string() + "/", inst_.installDir);

  platform::writeFileAtomic(root_ + "/file", "x");
  std::string blocked = root_ + "/file/sub";
  // A regular file stands where a parent directory of "sub" would have to go, so creation fails;
  // the single message names the normalized path with its trailing slash.
  EXPECT_FALSE(CreateAppDir(inst_, blocked));
  ASSERT_EQ(host().shown().size(), 1u);
  EXPECT_EQ(host().shown()[0], "Verzeichnis '" + root_ + "/file/sub/' kann nicht erstellt werden.");
}

TEST_F(Steps, TheProgramTypeCheckKnowsOurProgramAndTheOthers) {
  // The result is 1 for an empty directory, for ours (even beside another) and for unknown names
  // only; it is 0 where another known program is found, even as a plain ".EXE" file, or where our
  // program's contents mark another edition.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> executables;  // name, contents
    std::vector<std::string> plainFiles;
    int result;
  } cases[] = {
      {"empty", {}, {}, 1},
      {"ours", {{"tarnovw", "ELF..."}}, {}, 1},
      {"another program", {{"kalorinw", "ELF"}}, {}, 0},
      {"another program from Windows", {}, {"DORANEXW.EXE"}, 0},
      {"a plain file of that name is no program", {}, {"kalorinw"}, 1},
      {"ours beside another", {{"kalorinw", "x"}, {"TARNOVW", "y"}}, {}, 1},
      {"another edition of ours", {{"tarnovw", "....TNV-EDITION:REMOTE...."}}, {}, 0},
      {"unknown programs", {{"bash", "x"}, {"notes.exe", "x"}}, {}, 1},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory named after its description, so the files of one case never
    // reach the next.
    std::string d = dir(std::string("types/") + c.what);
    for (const auto& [name, content] : c.executables) writeExecutable(d + name, content);
    for (const auto& name : c.plainFiles) platform::writeFileAtomic(d + name, "x");
    EXPECT_EQ(CheckExistingProgType(d), c.result) << c.what;
  }
}

TEST(ProgramType, TheSignatureSearchFallsBackAfterAPartialMatch) {
  KnownProgram p{"x", {{"aab", 8}, {"abcabd", 9}, {"", 10}}};
  // In "aaab" the failed prefix "aa" must not be skipped whole, since "aab" starts at offset 1. In
  // "abcabcabd" the match fails at the sixth byte, and the search must fall back to the "ab"
  // already read to find "abcabd" at offset 3. With neither present, as in "abcab" or empty data,
  // the result is 10, the type paired with the empty signature.
  struct Case {
    std::string data;
    int type;
  } cases[] = {
      {"aaab", 8},
      {"abcabcabd", 9},
      {"abcab", 10},
      {std::string(65535, 'q') + "aab", 8},  // across a read boundary
      {std::string(65534, 'a') + "b", 8},
      {"", 10},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.data);
    // Only the first 20 bytes go into a failure message, as two cases are about 64 KiB long.
    EXPECT_EQ(ProgramTypeOf(in, p), c.type) << c.data.substr(0, 20);
  }
}

TEST_F(Steps, TheEditorListKeepsTheBestWordProcessor) {
  auto& reg = platform::registry();
  // Writes a class key below the current user's Classes. Its default value becomes the shown name
  // when given, and its open command is written when given. The key itself is created in every
  // case, so a class with neither still exists.
  auto add = [&](const std::string& key, const std::string& shown, const std::string& command) {
    if (!shown.empty()) reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\" + key, "", shown);
    if (!command.empty())
      reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\" + key + "\\shell\\open\\command", "", command);
    reg.createKey(platform::RegRoot::CurrentUser, "Software\\Classes\\" + key);
  };
  platform::ClassView classes;
  InitEditorList(inst_, classes);
  // No class has been written yet, so the list is expected empty.
  EXPECT_TRUE(inst_.editors.empty());

  add("Wordpad.Document.1", "", "wordpad \"%1\"");
  // A class with only an open command is listed, and its key name also serves as its shown name.
  InitEditorList(inst_, classes);
  ASSERT_EQ(inst_.editors.size(), 1u);
  EXPECT_EQ(inst_.editors[0].keyName, "Wordpad.Document.1");
  EXPECT_EQ(inst_.editors[0].shown, "Wordpad.Document.1");

  // Each class added here ranks above the one before it, while the list still holds a single
  // entry, the best one found.
  add("opendocument.WriterDocument.1", "OpenDocument Text", "swriter -o \"%1\"");
  InitEditorList(inst_, classes);
  ASSERT_EQ(inst_.editors.size(), 1u);
  EXPECT_EQ(inst_.editors[0].keyName, "opendocument.WriterDocument.1");
  EXPECT_EQ(inst_.editors[0].shown, "OpenDocument Text");

  add("Word.Document.8", "Word 97", "");  // no open command: passed over
  // Of the two classes added here only the one with an open command can win; it replaces the
  // earlier best.
  add("Word.Document.12", "Word 2007", "winword \"%1\"");
  InitEditorList(inst_, classes);
  ASSERT_EQ(inst_.editors.size(), 1u);
  EXPECT_EQ(inst_.editors[0].keyName, "Word.Document.12");
  // The selection points at the one entry kept.
  EXPECT_EQ(inst_.editorSelection, 0);
}

TEST_F(Steps, TheEditorListFindsTheDesktopsRtfEditor) {
  // With no class keys written, the list comes from the MIME data below root_/data. globs2 maps
  // "*.rtf" to application/rtf, and the desktop entry declaring that type makes the MIME type
  // itself the key name.
  fs::create_directories(root_ + "/data/mime");
  fs::create_directories(root_ + "/data/applications");
  platform::writeFileAtomic(root_ + "/data/mime/globs2", "50:application/rtf:*.rtf\n50:text/plain:*.txt\n");
  platform::writeFileAtomic(root_ + "/data/applications/abiword.desktop",
                            "[Desktop Entry]\nType=Application\nName=AbiWord\nExec=abiword %U\nMimeType=application/rtf;\n");
  platform::ClassView classes;
  InitEditorList(inst_, classes);
  ASSERT_EQ(inst_.editors.size(), 1u);
  EXPECT_EQ(inst_.editors[0].keyName, "application/rtf");
}

TEST(DesktopEntry, StartsTheProgramInItsDirectory) {
  // The entry starts the program by its full path and sets Path to the program directory without
  // its trailing slash, so the program runs in its own directory.
  EXPECT_EQ(DesktopEntryText("TARNOVW", "/home/anna/VELMARK/TARNOVW/", "tarnovw"),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=TARNOVW\nComment=TARNOVW\n"
            "Exec=/home/anna/VELMARK/TARNOVW/tarnovw\nPath=/home/anna/VELMARK/TARNOVW\nTerminal=false\n"
            "Categories=Office;\n");
  // A path with a blank is wrapped in double quotes.
  EXPECT_EQ(QuoteExecArgument("/opt/Meine Programme/tarnovw"), "\"/opt/Meine Programme/tarnovw\"");
  // Inside the quotes "$" gets a backslash and "%" is doubled, since "%" starts a field code in an
  // Exec line.
  EXPECT_EQ(QuoteExecArgument("/opt/a$b/100%"), "\"/opt/a\\$b/100%%\"");
  // In the file the backslash of the Exec quoting is escaped once more.
  EXPECT_NE(DesktopEntryText("X", "/opt/a$b/", "x").find("Exec=\"/opt/a\\\\$b/x\""), std::string::npos);
}

TEST_F(Steps, ShortcutsGoToTheGroupAndTheDesktopAndAreRecorded) {
  std::string prog = dir("prog");
  // Each call returns 1. The second call repeats the first with the last argument true and puts
  // the entry on the desktop.
  ASSERT_EQ(AppendStartMenu(inst_, "VELMARK/TARNOVW", "TARNOVW", prog, "tarnovw", 0, false), 1);
  ASSERT_EQ(AppendStartMenu(inst_, "VELMARK/TARNOVW", "TARNOVW", prog, "tarnovw", 0, true), 1);
  ASSERT_EQ(AppendStartMenu(inst_, "VELMARK/TARNOVW", "UnInstall", prog, "uninst", 0, false), 1);
  // Group entries land below root_/data/applications plus the group path.
  std::string group = root_ + "/data/applications/VELMARK/TARNOVW/";
  EXPECT_TRUE(fs::exists(group + "TARNOVW.desktop"));
  EXPECT_TRUE(fs::exists(group + "UnInstall.desktop"));
  EXPECT_TRUE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
  // The desktop copy carries the owner's execute bit.
  EXPECT_NE(fs::status(root_ + "/home/Desktop/TARNOVW.desktop").permissions() & fs::perms::owner_exec, fs::perms::none);
  // Reads one value recorded for the uninstaller under the current user's program key.
  auto reg = [](const std::string& name) {
    platform::RegValue v;
    platform::registry().queryValue(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", name, v);
    return v.data;
  };
  // Each call takes its number from linkNumber. Call 0 records the group directory and call 1 the
  // desktop file. Call 2 is in a group already recorded, so uninstpath2 reads empty, yet the
  // counter still advances to 3.
  EXPECT_EQ(reg("uninstpath0"), root_ + "/data/applications/VELMARK/TARNOVW");
  EXPECT_EQ(reg("uninstfile1"), root_ + "/home/Desktop/TARNOVW.desktop");
  EXPECT_EQ(reg("uninstpath2"), "");  // the same group is recorded once
  EXPECT_EQ(inst_.linkNumber, 3);
}

TEST_F(Steps, OnlyTheOld751TemplatesAreRemoved) {
  std::string prog = dir("prog");
  // Three of these are the listed 751 templates, one of them made read-only below. The others are
  // unlisted files with similar names, joined by a directory named like a template and by a user's
  // own file; only the listed files must go.
  for (const char* f : {"VDE751.FRM", "p751x.xfr", "PROT751.frm", "KEEP.FRM", "VDE0701.XFR", "751.TXT"})
    platform::writeFileAtomic(prog + f, "x");
  ::chmod((prog + "PROT751.frm").c_str(), 0444);
  fs::create_directory(prog + "DIR751.FRM");
  // An earlier setup installed them; a 751 template the user made himself is not listed.
  InstalledFiles listed(prog);
  for (const char* f : {"VDE751.FRM", "p751x.xfr", "PROT751.frm"}) listed.add(f);
  // save writes the list as uninst.lst into the program directory, which is why that file is among
  // the survivors.
  ASSERT_TRUE(listed.save());
  platform::writeFileAtomic(prog + "MEIN751.FRM", "x");
  // The read-only listed file is removed as well. MEIN751.FRM, written after the list was saved,
  // stays.
  RemoveOldTemplates(prog);
  std::vector<std::string> left;
  // Directory order is unspecified, so the names are sorted before the comparison.
  for (const auto& e : fs::directory_iterator(prog)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"751.TXT", "DIR751.FRM", "KEEP.FRM", "MEIN751.FRM", "VDE0701.XFR",
                                            "uninst.lst"}));
}

TEST_F(Steps, CmdExecWaitStartsABareNameFromTheCurrentDirectory) {
  // The script writes each argument it receives, followed by "|", into "args" beside itself and
  // exits with 3. This shows both how the argument string is split and that the exit status is
  // passed back.
  writeExecutable(inst_.installDir + "FORMINST.EXE",
                  "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\nexit 3\n");
  // A bare name is resolved from the current directory, so the test moves there first.
  fs::current_path(inst_.installDir);
  long code = -1;
  // The call returns 0 once the program ran, and its exit status goes to *code. The quoted /DIR=
  // value arrives as one argument, with its quotes removed and its blank kept.
  EXPECT_EQ(CmdExecWait("FORMINST.EXE", "/SP- /VERYSILENT /DIR=\"/home/anna/Meine Programme/\"", &code), 0);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(platform::readFile(inst_.installDir + "args").value_or(""), "/SP-|/VERYSILENT|/DIR=/home/anna/Meine Programme/|");
  // A name with no file behind it gives a nonzero result.
  EXPECT_NE(CmdExecWait("NOSUCH.EXE", "", &code), 0);
}

// A step that failed without an error number never reads as "ERR #0 Success".
TEST_F(Steps, AFileErrorWithoutAnErrorNumberIsAnInputOutputError) {
  // With error number 0 the message must start with "ERR #5" and a CR LF pair.
  ShowFileError(0, "/opt/tarnovw/tarnovw");
  ASSERT_EQ(host().shown().size(), 1u);
  EXPECT_EQ(host().shown()[0].find("ERR #0"), std::string::npos) << host().shown()[0];
  EXPECT_EQ(host().shown()[0].rfind("ERR #5\r\n", 0), 0u) << host().shown()[0];
}
