// The list of installed files and the uninstaller: what an installation recorded goes, what the
// user changed or made stays, and nothing outside the installation is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "private_env.h"
#include "setup/installation.h"
#include "setup/installed_files.h"
#include "setup/start_menu.h"
#include "setup/uninstaller.h"

namespace fs = std::filesystem;
using namespace setup;

TEST(InstalledFilesList, ParsesWhatItWritesAndSkipsDamagedLines) {
  std::vector<InstalledFile> files = {{"tarnovw", 0x0123456789abcdefULL}, {"vorlagen/PROT 1.FRM", 7}};
  // Parse of Format must return the same list, 64-bit values included.
  EXPECT_EQ(InstalledFiles::Parse(InstalledFiles::Format(files)), files);

  std::string damaged =
      "# comment\n"
      "0123456789abcdef tarnovw\r\n"
      "0123456789abcdeg bad-hex\n"
      "0123456789abcdef\n"                    // no path
      "123 short\n"
      "0000000000000001 /etc/passwd\n"         // absolute
      "0000000000000001 ../outside\n"          // leaves the folder
      "0000000000000001 a/./b\n"
      "0000000000000001 a//b\n"
      "0000000000000001 a\tb\n"                // control character
      "00000000000000020 shifted\n"
      "00000000000000ff tarnovw\n"             // the later line counts
      "0000000000000003 demo/ANLAGE.PP";       // no final line break
  // Only two entries survive: a line needs exactly 16 hex digits and a space, which rules out "123
  // short" and the 17-digit line; CRLF is accepted, and the later tarnovw line replaces the
  // earlier one.
  EXPECT_EQ(InstalledFiles::Parse(damaged),
            (std::vector<InstalledFile>{{"tarnovw", 0xff}, {"demo/ANLAGE.PP", 3}}));
}

// The program directory sits two levels below HOME, so the test can check that its parent stays.
class Uninstall : public tnvtest::PrivateHome {
 protected:
  void SetUp() override {
    PrivateHome::SetUp();
    prog_ = dir("home/VELMARK/TARNOVW");
    inst_.programDir = prog_;
  }
  // Writes a file below the program directory and records it as installed.
  void install(const std::string& path, const std::string& content) {
    // The list is loaded, extended and saved on each call, so entries accumulate; the entry is
    // added after the file is written, so a later rewrite counts as a user's change.
    fs::create_directories(fs::path(prog_ + path).parent_path());
    ASSERT_TRUE(platform::writeFileAtomic(prog_ + path, content));
    InstalledFiles list(prog_);
    list.load();
    list.add(path);
    ASSERT_TRUE(list.save());
  }
  // Three entries: the main program twice, once with the last flag true, and the uninstaller.
  void makeShortcuts() {
    ASSERT_EQ(AppendStartMenu(inst_, kGroupNormal, "TARNOVW", prog_, kMainProgram, 0, false), 1);
    ASSERT_EQ(AppendStartMenu(inst_, kGroupNormal, "TARNOVW", prog_, kMainProgram, 0, true), 1);
    ASSERT_EQ(AppendStartMenu(inst_, kGroupNormal, "UnInstall", prog_, kUninstallProgram, 0, false), 1);
  }
  void registerInstallation() {
    auto& reg = platform::registry();
    reg.setString(platform::RegRoot::LocalMachine, kUninstallKey, "DisplayName", "TARNOVW V10.0");
    reg.setString(platform::RegRoot::LocalMachine, kUninstallKey, "UninstallString", prog_ + kUninstallProgram);
    reg.setString(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR", "", prog_);
  }
  // v starts empty, so a value that is absent reads as an empty string.
  std::string userValue(const std::string& name) {
    platform::RegValue v;
    platform::registry().queryValue(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", name, v);
    return v.data;
  }
  Uninstaller run(const std::string& dataFolder = "") {
    // Desktop entries, then files, then registration; the Uninstaller is returned so its result
    // and report can be read.
    Uninstaller u(prog_, dataFolder);
    u.removeDesktopEntries();
    u.removeInstalledFiles();
    u.removeRegistration();
    return u;
  }
  std::string group() { return root_ + "/data/applications/VELMARK/TARNOVW/"; }

  std::string prog_;
  Installation inst_;
};

TEST_F(Uninstall, RemovesAWholeInstallationAndItsFolders) {
  install("tarnovw", "#!/bin/sh\n");
  install("uninst", "uninstaller");
  install("demo/tief/ANLAGE.PP", "AAA");
  install("PROT0701.FRM", "{\\rtf1}");
  ::chmod((prog_ + "PROT0701.FRM").c_str(), 0444);  // read-only files go as well
  makeShortcuts();
  registerInstallation();

  Uninstaller u = run();
  EXPECT_FALSE(fs::exists(prog_));
  EXPECT_TRUE(fs::exists(root_ + "/home/VELMARK"));  // only the program directory itself
  EXPECT_TRUE(u.result().programDirRemoved);
  // The four recorded files and the three entries made above.
  EXPECT_EQ(u.result().removedFiles.size(), 4u);
  EXPECT_EQ(u.result().removedEntries.size(), 3u);
  // The group folder and its emptied parent go; the applications folder stays.
  EXPECT_FALSE(fs::exists(root_ + "/data/applications/VELMARK"));
  EXPECT_TRUE(fs::exists(root_ + "/data/applications"));
  EXPECT_FALSE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
  EXPECT_TRUE(fs::exists(root_ + "/home/Desktop"));
  // The per-user records of the removed entries are cleared.
  EXPECT_EQ(userValue("uninstpath0"), "");
  EXPECT_EQ(userValue("uninstfile1"), "");
  auto& reg = platform::registry();
  EXPECT_FALSE(reg.keyExists(platform::RegRoot::LocalMachine, kUninstallKey));
  EXPECT_FALSE(reg.keyExists(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR"));
  EXPECT_EQ(u.report(), "TARNOVW V10.0 wurde entfernt.");
}

TEST_F(Uninstall, KeepsWhatTheUserChangedOrMade) {
  install("tarnovw", "#!/bin/sh\n");
  install("vorlagen/PROT.FRM", "installed");
  install("vorlagen/GEAENDERT.FRM", "installed");
  install("demo/A.PP", "demo");
  // Rewritten after it was recorded, so it is kept and listed as changed.
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + "vorlagen/GEAENDERT.FRM", "the user's edit"));
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + "vorlagen/EIGEN.FRM", "the user's own"));
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + "MESSUNG.PS", "the user's data"));
  // A backup folder from an earlier update is not in the list and stays.
  fs::create_directories(prog_ + "12345678.bak");
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + "12345678.bak/PROT.FRM", "replaced earlier"));

  Uninstaller u = run();
  EXPECT_FALSE(fs::exists(prog_ + "tarnovw"));
  EXPECT_FALSE(fs::exists(prog_ + "vorlagen/PROT.FRM"));
  // demo held only installed files, so the emptied folder goes too.
  EXPECT_FALSE(fs::exists(prog_ + "demo"));
  EXPECT_FALSE(fs::exists(prog_ + kInstalledFilesList));
  EXPECT_EQ(platform::readFile(prog_ + "vorlagen/GEAENDERT.FRM").value_or(""), "the user's edit");
  EXPECT_EQ(platform::readFile(prog_ + "vorlagen/EIGEN.FRM").value_or(""), "the user's own");
  EXPECT_EQ(platform::readFile(prog_ + "MESSUNG.PS").value_or(""), "the user's data");
  EXPECT_EQ(platform::readFile(prog_ + "12345678.bak/PROT.FRM").value_or(""), "replaced earlier");
  EXPECT_EQ(u.result().changedFiles, std::vector<std::string>{"vorlagen/GEAENDERT.FRM"});
  // The program directory stays because user files remain in it.
  EXPECT_FALSE(u.result().programDirRemoved);
  EXPECT_EQ(u.report(), "TARNOVW V10.0 wurde entfernt.\n\n"
                        "Diese Dateien wurden seit der Installation geändert und bleiben erhalten:\n"
                        "vorlagen/GEAENDERT.FRM\n\n"
                        "Das Verzeichnis '" + prog_ + "' enthält weitere Dateien und bleibt erhalten.");
}

TEST_F(Uninstall, NeverRemovesTheDataFolder) {
  install("tarnovw", "#!/bin/sh\n");
  install("Daten/DEMO.PP", "demo");
  // The data folder below the program directory: emptied of installed files, it stays.
  run(prog_ + "Daten");
  EXPECT_FALSE(fs::exists(prog_ + "Daten/DEMO.PP"));
  EXPECT_TRUE(fs::is_directory(prog_ + "Daten"));

  // The program directory itself as data folder.
  install("tarnovw", "#!/bin/sh\n");
  Uninstaller u = run(prog_);
  EXPECT_FALSE(fs::exists(prog_ + "tarnovw"));
  EXPECT_TRUE(fs::is_directory(prog_));
  EXPECT_FALSE(u.result().programDirRemoved);
}

TEST_F(Uninstall, TouchesNothingOutsideTheInstallation) {
  std::string outside = dir("outside");
  ASSERT_TRUE(platform::writeFileAtomic(outside + "PROT.FRM", "same"));
  ASSERT_TRUE(platform::writeFileAtomic(outside + "secret", "keep"));
  install("vorlagen/PROT.FRM", "same");
  install("tarnovw", "#!/bin/sh\n");
  // A folder of the installation replaced by a link elsewhere, and a damaged list that names
  // files outside.
  fs::remove_all(prog_ + "vorlagen");
  // The linked folder holds a PROT.FRM with the recorded content, so only the link itself may stop
  // its removal.
  fs::create_directory_symlink(outside, prog_ + "vorlagen");
  auto list = platform::readFile(prog_ + kInstalledFilesList).value_or("");
  list += "0000000000000000 ../outside/secret\n0000000000000000 /etc/hostname\n";
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + kInstalledFilesList, list));

  // Desktop entries recorded for this directory, but made by another installation or by the user.
  Installation other;
  other.programDir = dir("other");
  // Its number shows up in the value name uninstpath10.
  other.linkNumber = 10;
  makeShortcuts();
  ASSERT_EQ(AppendStartMenu(other, kGroupNormal, "ANDERES", other.programDir, kMainProgram, 0, false), 1);
  // The desktop file is replaced by one with another Path, so it no longer belongs to this
  // installation.
  ASSERT_TRUE(platform::writeFileAtomic(root_ + "/home/Desktop/TARNOVW.desktop", "[Desktop Entry]\nPath=/home/x\n"));
  // An uninstall entry of another installation stays registered.
  platform::registry().setString(platform::RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                                 other.programDir + kUninstallProgram);

  Uninstaller u = run();
  EXPECT_EQ(platform::readFile(outside + "PROT.FRM").value_or(""), "same");
  EXPECT_EQ(platform::readFile(outside + "secret").value_or(""), "keep");
  EXPECT_FALSE(fs::exists(prog_ + "tarnovw"));
  EXPECT_TRUE(fs::is_symlink(prog_ + "vorlagen"));
  EXPECT_TRUE(fs::exists(group() + "ANDERES.desktop"));
  EXPECT_FALSE(fs::exists(group() + "TARNOVW.desktop"));
  EXPECT_TRUE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
  EXPECT_EQ(userValue("uninstfile1"), root_ + "/home/Desktop/TARNOVW.desktop");  // still someone's
  EXPECT_EQ(userValue("uninstpath0"), "");
  EXPECT_EQ(userValue("uninstpath10"), root_ + "/data/applications/VELMARK/TARNOVW");
  // The uninstall key stays because its UninstallString names the other directory.
  EXPECT_TRUE(platform::registry().keyExists(platform::RegRoot::LocalMachine, kUninstallKey));
}

TEST_F(Uninstall, WithoutItsListNoProgramFileIsTouched) {
  ASSERT_TRUE(platform::writeFileAtomic(prog_ + "tarnovw", "#!/bin/sh\n"));
  makeShortcuts();
  // Without the list no program file is removed, but the three entries still go.
  Uninstaller u = run();
  EXPECT_TRUE(fs::exists(prog_ + "tarnovw"));
  EXPECT_TRUE(u.result().listMissing);
  EXPECT_EQ(u.result().removedEntries.size(), 3u);
  EXPECT_NE(u.report().find("Die Liste der installierten Dateien fehlt"), std::string::npos);
}

TEST_F(Uninstall, TheProgramAsksFirstAndNoIsTheDefault) {
  install("tarnovw", "#!/bin/sh\n");
  registerInstallation();
  platform::setProgramDirForTesting(prog_);
  // The destructor resets the program directory even when an ASSERT ends the test early.
  struct Restore {
    ~Restore() { platform::setProgramDirForTesting(""); }
  } restore;
  // Both "no" and an empty script, where no answer is given, must leave everything in place and
  // return 1.
  for (const char* answer : {"no", ""}) {
    ui::HeadlessHost script(answer[0] ? std::vector<std::string>{answer} : std::vector<std::string>{}, &shown_);
    ui::setHost(&script);
    EXPECT_EQ(UninstMain(), 1) << answer;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0], "Soll TARNOVW V10.0 mit allen Programmdateien aus dem Verzeichnis '" + prog_ +
                                     "' entfernt werden?\nIhre Messdaten, Berichte und Einstellungen bleiben erhalten.");
    EXPECT_TRUE(fs::exists(prog_ + "tarnovw"));
  }
  ui::HeadlessHost yes({"yes"}, &shown_);
  ui::setHost(&yes);
  // Answering yes returns 0 and shows two messages: the question, then the report.
  EXPECT_EQ(UninstMain(), 0);
  EXPECT_FALSE(fs::exists(prog_));
  ASSERT_EQ(yes.shown().size(), 2u);
  EXPECT_EQ(yes.shown()[1], "TARNOVW V10.0 wurde entfernt.");
  EXPECT_FALSE(platform::registry().keyExists(platform::RegRoot::LocalMachine, kUninstallKey));
  // The fixture's own host is set again before the local hosts go out of scope.
  ui::setHost(host_.get());
}
