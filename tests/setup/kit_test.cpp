// The installation kit as a new user meets it: scripts/make-kit.sh builds the kit from a program
// directory, and the kit's setup runs unattended (headless, with an answer script) into a fresh
// private home.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "setup/installed_files.h"
#include "private_env.h"

namespace fs = std::filesystem;

// The spawned child gets the test's own environment through this pointer. Variables set with
// setenv, such as TARNOVW_ANSWERS, LHAPACK and XDG_RUNTIME_DIR, therefore reach the programs run.
extern char** environ;

namespace {

// Result of one child process. exitCode stays -1 if the spawn fails or the child does not exit
// normally.
struct Outcome {
  int exitCode = -1;
  std::string err;  // standard error (the message boxes of the headless host)
};

// Runs args[0] with args as its argv and waits for it; posix_spawn does not search PATH, so
// args[0] must be a path. Standard error goes to stderrFile, truncated first, and standard output
// to /dev/null. The file is read back into err after the wait.
Outcome run(const std::vector<std::string>& args, const std::string& stderrFile) {
  std::vector<char*> argv;
  // The pointers refer into args, which lives until run returns; posix_spawn takes char* const[],
  // hence the cast.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Outcome r;
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS only has meaning when WIFEXITED holds.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.err = platform::readFile(stderrFile).value_or("");
  return r;
}

std::string randomBytes(std::size_t n) {
  // The fixed seed gives the same bytes on every run. Random bytes hardly compress, so the archive
  // stores them as they are, and a later test finds them verbatim in it.
  std::mt19937 rng(77);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Fixture that builds a program directory bin_ in the private home from the build's setup,
// FORMINST.EXE and uninst, plus small program files; kit_ is where make-kit.sh puts the kit. SetUp
// also drops TARNOVW_ANSWERS, since the environment is shared by all tests in the process.
class Kit : public tnvtest::PrivateHome {
 protected:
  void SetUp() override {
    PrivateHome::SetUp();
    bin_ = dir("bin");
    kit_ = root_ + "/kit/";
    // A program directory as the build leaves it: the kit's own programs and the program files.
    fs::copy_file(std::string(TNV_BIN_DIR) + "/setup", bin_ + "setup");
    fs::copy_file(std::string(TNV_BIN_DIR) + "/FORMINST.EXE", bin_ + "FORMINST.EXE");
    fs::copy_file(std::string(TNV_BIN_DIR) + "/uninst", bin_ + "uninst");
    // The program is a shell script printing its own directory, enough to start the installed copy
    // and check for exit 0.
    writeExecutable(bin_ + "tarnovw", "#!/bin/sh\necho \"tarnovw runs in $(dirname \"$0\")\"\n");
    platform::writeFileAtomic(bin_ + "TARNOVACC.MDE", "front end");
    platform::writeFileAtomic(bin_ + "TARNOVW.DAT", randomBytes(3000));  // does not compress: stored
    fs::create_directories(bin_ + "demo");
    fs::create_directories(bin_ + "vorlagen");
    platform::writeFileAtomic(bin_ + "demo/ANLAGE.PP", std::string(5000, 'A'));
    platform::writeFileAtomic(bin_ + "PROT0701.FRM", "{\\rtf1 #@(1)}");
    platform::writeFileAtomic(bin_ + "vorlagen/GERAETE.XFR", "xfr");
    ::unsetenv("TARNOVW_ANSWERS");
  }
  // Unlike the helper of the step tests, this one creates the parent folders first.
  void writeExecutable(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(platform::writeFileAtomic(path, content));
    ::chmod(path.c_str(), 0755);
  }
  // LHAPACK is set to the built lhapack tool before make-kit.sh runs under bash with the program
  // directory and kit_. The script's standard error becomes the failure message.
  void makeKit(const std::string& from) {
    ::setenv("LHAPACK", (std::string(TNV_BIN_DIR) + "/../tools/bin/lhapack").c_str(), 1);
    std::string script = std::string(TNV_SOURCE_DIR) + "/scripts/make-kit.sh";
    Outcome r = run({"/bin/bash", script, from, kit_}, root_ + "/make-kit.err");
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // An empty string removes TARNOVW_ANSWERS, so the headless setup takes each default. Otherwise
  // the answers are given one per line.
  Outcome setup(const std::string& answers = "") {
    if (answers.empty()) ::unsetenv("TARNOVW_ANSWERS");
    else ::setenv("TARNOVW_ANSWERS", answers.c_str(), 1);
    return run({kit_ + "setup"}, root_ + "/setup.err");
  }
  // The query's own result is not checked; the tests compare against "" where a value must be
  // gone.
  std::string reg(platform::RegRoot root, const std::string& key, const std::string& name) {
    platform::RegValue v;
    platform::registry().queryValue(root, key, name, v);
    return v.data;
  }
  std::string bin_, kit_;
};

}  // namespace

TEST_F(Kit, InstallsUnattendedIntoAFreshHome) {
  // The kit must hold setup, the forms installer, the agreement text LIZENZ.RTF and the two
  // archives.
  makeKit(bin_);
  for (const char* f : {"setup", "FORMINST.EXE", "LIZENZ.RTF", "TARNOVW.001", "FORMS.001"})
    EXPECT_TRUE(fs::exists(kit_ + f)) << f;
  Outcome r = setup();
  // With no answers every prompt takes its default. The headless host writes each message box to
  // standard error as a "MsgBox:" line.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("MsgBox: Programm erfolgreich installiert."), std::string::npos) << r.err;

  // The default target is VELMARK/TARNOVW below the home.
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  // The stored member arrives byte for byte.
  EXPECT_EQ(platform::readFile(prog + "TARNOVW.DAT"), platform::readFile(bin_ + "TARNOVW.DAT"));
  EXPECT_EQ(platform::readFile(prog + "demo/ANLAGE.PP").value_or(""), std::string(5000, 'A'));
  EXPECT_EQ(platform::readFile(prog + "PROT0701.FRM").value_or(""), "{\\rtf1 #@(1)}");  // by the forms installer
  EXPECT_EQ(platform::readFile(prog + "vorlagen/GERAETE.XFR").value_or(""), "xfr");
  EXPECT_EQ(platform::readFile(prog + "Ger").value_or(""), "Ger");
  // The kit's setup itself is not copied into the program directory.
  EXPECT_FALSE(fs::exists(prog + "setup"));
  // Everything setup, the archive and the forms installer put there is listed for the uninstaller.
  std::vector<std::string> listed;
  for (const auto& f : setup::InstalledFiles::Parse(platform::readFile(prog + "uninst.lst").value_or("")))
    listed.push_back(f.path);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Ger", "PROT0701.FRM", "TARNOVACC.MDE", "TARNOVW.DAT", "demo/ANLAGE.PP",
                                              "tarnovw", "uninst", "vorlagen/GERAETE.XFR"}));
  // The installed program starts from its new place.
  Outcome program = run({prog + "tarnovw"}, root_ + "/tarnovw.err");
  EXPECT_EQ(program.exitCode, 0);

  platform::IniFile ini(root_ + "/config/tarnovw/TARNOVW.INI");
  // pmode is 0 because the kit has no pmode2 file. The "?" default shows that ED1 and ED10 are
  // written, though empty.
  EXPECT_EQ(ini.readString("TARNOVW", "pmode", "?"), "0");
  EXPECT_EQ(ini.readString("TARNOVW", "ED1", "?"), "");
  EXPECT_EQ(ini.readString("TARNOVW", "ED10", "?"), "");
  // The program directory goes to the machine key's default value, and to an uninstall entry whose
  // command is the installed uninst.
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR", ""), prog);
  const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TNV_TNV";
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, uninstall, "DisplayName"), "TARNOVW V10.0");
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, uninstall, "UninstallString"), prog + "uninst");

  std::string group = root_ + "/data/applications/VELMARK/TARNOVW/";
  for (const char* entry : {"TARNOVW.desktop", "TARNOVACC.desktop", "UnInstall.desktop"})
    EXPECT_TRUE(fs::exists(group + entry)) << entry;
  // The front end's entry starts a lower-case tarnovacc in the program directory, while the kit
  // ships TARNOVACC.MDE.
  EXPECT_NE(platform::readFile(group + "TARNOVACC.desktop").value_or("").find("Exec=" + prog + "tarnovacc\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
  // The desktop entry is recorded as uninstfile1 for the uninstaller.
  EXPECT_EQ(reg(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "uninstfile1"),
            root_ + "/home/Desktop/TARNOVW.desktop");

  // Setup logs from its start line to STEP_QUIT in tnvdumps.txt below root_/tmp.
  std::string log = platform::readFile(root_ + "/tmp/tnvdumps.txt").value_or("");
  EXPECT_NE(log.find("------ TARNOVW SETUP START --------"), std::string::npos);
  EXPECT_NE(log.find("STEP_QUIT"), std::string::npos);
  EXPECT_EQ(platform::readFile(root_ + "/tmp/tnvdump.txt"), std::nullopt);  // the program's log stays untouched
}

TEST_F(Kit, UninstRemovesTheInstallationButNotTheUsersFiles) {
  // After a default install the user changes a shipped template and keeps data in a folder below
  // the program directory, registered as datapath.
  makeKit(bin_);
  ASSERT_EQ(setup().exitCode, 0);
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  std::string group = root_ + "/data/applications/VELMARK/TARNOVW/";
  ASSERT_TRUE(fs::exists(group + "UnInstall.desktop"));
  EXPECT_NE(platform::readFile(group + "UnInstall.desktop").value_or("").find("Exec=" + prog + "uninst\n"),
            std::string::npos);
  // The user works: a template edited, data in a data folder below the program directory.
  ASSERT_TRUE(platform::writeFileAtomic(prog + "PROT0701.FRM", "{\\rtf1 my own form}"));
  fs::create_directories(prog + "Daten");
  ASSERT_TRUE(platform::writeFileAtomic(prog + "Daten/KUNDE.PS", "measurements"));
  platform::registry().setString(platform::RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "datapath",
                                 prog + "Daten/");

  // Without an answer nothing happens: No is the default.
  ::unsetenv("TARNOVW_ANSWERS");
  Outcome declined = run({prog + "uninst"}, root_ + "/uninst.err");
  // With no answer the confirmation keeps its default: exit 1, and the program is still there.
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.err.find("MsgBox: Soll TARNOVW V10.0 mit allen Programmdateien"), std::string::npos) << declined.err;
  EXPECT_TRUE(fs::exists(prog + "tarnovw"));

  ::setenv("TARNOVW_ANSWERS", "yes", 1);
  // Confirmed with "yes", uninst exits 0, and its message lists PROT0701.FRM as changed since
  // installation. The "\\n" in the expected text is how the headless host writes a line break.
  Outcome r = run({prog + "uninst"}, root_ + "/uninst.err");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("MsgBox: TARNOVW V10.0 wurde entfernt.\\n\\nDiese Dateien wurden seit der Installation "
                       "geändert und bleiben erhalten:\\nPROT0701.FRM"),
            std::string::npos)
      << r.err;
  // Every installed file goes, and so do the folders demo and vorlagen.
  for (const char* gone : {"tarnovw", "uninst", "uninst.lst", "TARNOVW.DAT", "TARNOVACC.MDE", "Ger", "demo",
                           "vorlagen"})
    EXPECT_FALSE(fs::exists(prog + gone)) << gone;
  // The changed template and the data folder stay.
  EXPECT_EQ(platform::readFile(prog + "PROT0701.FRM").value_or(""), "{\\rtf1 my own form}");
  EXPECT_EQ(platform::readFile(prog + "Daten/KUNDE.PS").value_or(""), "measurements");
  // The group is removed up to and including the VELMARK folder.
  EXPECT_FALSE(fs::exists(root_ + "/data/applications/VELMARK"));
  EXPECT_FALSE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
  // Both machine values read empty afterwards.
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TNV_TNV",
                "UninstallString"),
            "");
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR", ""), "");
  // The settings stay, and a new installation finds its way again.
  EXPECT_TRUE(fs::exists(root_ + "/config/tarnovw/TARNOVW.INI"));
  ::unsetenv("TARNOVW_ANSWERS");
  // A new install after uninst succeeds into the same default directory, and the user's data is
  // still there.
  EXPECT_EQ(setup().exitCode, 0);
  EXPECT_TRUE(fs::exists(prog + "tarnovw"));
  EXPECT_EQ(platform::readFile(prog + "Daten/KUNDE.PS").value_or(""), "measurements");
}

TEST_F(Kit, ADamagedMemberIsReportedWithStage25) {
  // The damaged byte lies 100 bytes into the stored TARNOVW.DAT, well inside its 3000 bytes; XOR
  // with 0x55 changes it whatever it was.
  makeKit(bin_);
  auto archive = platform::readFile(kit_ + "TARNOVW.001");
  auto member = platform::readFile(bin_ + "TARNOVW.DAT");
  ASSERT_TRUE(archive && member);
  auto at = archive->find(*member);
  ASSERT_NE(at, std::string::npos) << "the incompressible member is stored";
  (*archive)[at + 100] ^= 0x55;
  ASSERT_TRUE(platform::writeFileAtomic(kit_ + "TARNOVW.001", *archive));

  Outcome r = setup();
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  // Unpacking fails with exit 1 and error 25 named in the message, and no success message appears.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("MsgBox: Dateien können nicht nach Verzeichnis '" + prog + "' ausgepackt werden. Fehler 25."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("erfolgreich"), std::string::npos);
  // TARNOVW.DAT is absent after the damage, and no desktop entry is made.
  EXPECT_FALSE(fs::exists(prog + "TARNOVW.DAT"));
  EXPECT_TRUE(fs::exists(prog + "TARNOVACC.MDE"));  // members before the damaged one stay
  // ... and are listed, so that uninst can remove them.
  auto listed = setup::InstalledFiles::Parse(platform::readFile(prog + "uninst.lst").value_or(""));
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const auto& f) { return f.path == "TARNOVACC.MDE"; }));
  EXPECT_FALSE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
}

TEST_F(Kit, TheScriptNamesTheDirectoryAndPmode2IsTaken) {
  makeKit(bin_);
  // An empty pmode2 file in the kit makes setup write pmode 2.
  platform::writeFileAtomic(kit_ + "pmode2", "");
  auto& r0 = platform::registry();
  // This class has an open command but no shown name, so ED1 gets its key name.
  r0.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\Word.Document.8\\shell\\open\\command", "",
               "lowriter \"%1\"");
  // The first answer is the directory, taken relative to the kit; the second is the agreement
  // sentence.
  Outcome r = setup("Programme/TNV\nIch akzeptiere die Lizenzvereinbarung\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string prog = kit_ + "Programme/TNV/";  // relative to the kit
  EXPECT_TRUE(fs::exists(prog + "tarnovw"));
  platform::IniFile ini(root_ + "/config/tarnovw/TARNOVW.INI");
  EXPECT_EQ(ini.readString("TARNOVW", "pmode"), "2");
  EXPECT_EQ(ini.readString("TARNOVW", "ED1"), "Word.Document.8");
}

TEST_F(Kit, AnEarlierInstallationIsProposedAndItsOld751TemplatesGo) {
  makeKit(bin_);
  // An earlier installation holds its program and two templates the earlier setup listed, one
  // changed since, plus two files it never listed.
  std::string earlier = dir("earlier");
  writeExecutable(earlier + "tarnovw", "old program");
  platform::writeFileAtomic(earlier + "VDE751.FRM", "old");
  platform::writeFileAtomic(earlier + "GEAENDERT751.FRM", "installed");
  platform::writeFileAtomic(earlier + "EIGENE.FRM", "mine");
  platform::writeFileAtomic(earlier + "MEIN751.FRM", "made by the user");
  // The earlier setup installed the two old 751 templates; one of them the user changed since.
  setup::InstalledFiles listed(earlier);
  listed.add("VDE751.FRM");
  listed.add("GEAENDERT751.FRM");
  ASSERT_TRUE(listed.save());
  platform::writeFileAtomic(earlier + "GEAENDERT751.FRM", "changed by the user");
  platform::writeFileAtomic(earlier + "TARNOVW.INI", "[TARNOVW]\nTNVDUMP=1\n");
  // Setup proposes the directory stored under the machine key, and the answer "ok" accepts it.
  platform::registry().setString(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR", "", earlier);
  Outcome r = setup("ok\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Of the listed templates only the unchanged one is removed. The changed and unlisted ones stay,
  // and the old program is overwritten.
  EXPECT_FALSE(fs::exists(earlier + "VDE751.FRM"));
  EXPECT_EQ(platform::readFile(earlier + "GEAENDERT751.FRM").value_or(""), "changed by the user");
  EXPECT_EQ(platform::readFile(earlier + "MEIN751.FRM").value_or(""), "made by the user");
  EXPECT_EQ(platform::readFile(earlier + "EIGENE.FRM").value_or(""), "mine");
  EXPECT_NE(platform::readFile(earlier + "tarnovw").value_or(""), "old program");
  // The settings file moved from the program directory to the settings folder.
  EXPECT_FALSE(fs::exists(earlier + "TARNOVW.INI"));
  // The TNVDUMP setting arrives in the settings folder's TARNOVW.INI.
  EXPECT_EQ(platform::IniFile(root_ + "/config/tarnovw/TARNOVW.INI").readString("TARNOVW", "TNVDUMP"), "1");
}

TEST_F(Kit, AnEarlierDirectoryWithoutOurProgramIsNotProposed) {
  makeKit(bin_);
  // The stored directory has no tarnovw, so setup installs into the default under the home.
  platform::registry().setString(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIR", "", dir("gone"));
  Outcome r = setup();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(root_ + "/home/VELMARK/TARNOVW/tarnovw"));
  EXPECT_FALSE(fs::exists(root_ + "/gone/tarnovw"));
}

TEST_F(Kit, AnotherProgramIsReplacedOnlyWhenConfirmed) {
  makeKit(bin_);
  std::string other = dir("other");
  writeExecutable(other + "kalorinw", "the maker's other program");
  // The answers give the directory, then the reply to the question about the other program found
  // there. "no" ends with exit 1 and installs nothing; "yes" installs over it.
  Outcome no = setup(other + "\nno\n");
  EXPECT_EQ(no.exitCode, 1);
  EXPECT_NE(no.err.find("MsgBox: Eine andere Programmversion ist bereits im selektierten Verzeichnis installiert."),
            std::string::npos)
      << no.err;
  EXPECT_FALSE(fs::exists(other + "tarnovw"));
  Outcome yes = setup(other + "\nyes\n");
  EXPECT_EQ(yes.exitCode, 0) << yes.err;
  EXPECT_TRUE(fs::exists(other + "tarnovw"));
}

TEST_F(Kit, EndingAtTheAgreementInstallsNothing) {
  makeKit(bin_);
  // "ok" takes the default directory, and "Ende" is the reply at the agreement; setup ends with
  // exit 1 before anything is installed.
  Outcome r = setup("ok\nEnde\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(root_ + "/home/VELMARK/TARNOVW/tarnovw"));
}

TEST_F(Kit, AKitWithoutItsArchiveSaysSo) {
  makeKit(bin_);
  // Without TARNOVW.001, setup names the missing file in its message and exits 1.
  fs::remove(kit_ + "TARNOVW.001");
  Outcome r = setup();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("MsgBox: Falsche Installationsdiskette.\\nTARNOVW.001"), std::string::npos) << r.err;
}

TEST_F(Kit, ASecondStartOnlyCallsTheFirst) {
  makeKit(bin_);
  // A local socket's path is short (108 bytes): this run folder lives directly in /tmp.
  char run[] = "/tmp/tnv-run-XXXXXX";
  // mkdtemp replaces the X's in place with a unique name.
  ASSERT_NE(::mkdtemp(run), nullptr);
  ::setenv("XDG_RUNTIME_DIR", run, 1);
  // Removes the run folder on every way out of the test, failed assertions included.
  struct Cleanup {
    std::string dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{run};
  // The first instance holds the name setup uses. A second setup then only asks it to show itself
  // and exits 0, writing neither the program directory nor its log.
  platform::SingleInstance first("TarnovSetupPrevInstanceMutexName");
  ASSERT_TRUE(first.acquire());
  Outcome r = setup();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(first.takeShowRequest());
  EXPECT_FALSE(fs::exists(root_ + "/home/VELMARK/TARNOVW"));
  EXPECT_FALSE(fs::exists(root_ + "/tmp/tnvdumps.txt"));
}

TEST_F(Kit, TheVariantTakesItsTwoDisksAndItsOwnGroup) {
  // The front end is left out of the program directory; the kit's archive then becomes the first
  // disk, TARNOVW.M01.
  fs::remove(bin_ + "TARNOVACC.MDE");
  makeKit(bin_);
  // The variant kit: the program archive as the first disk, the front end alone as the second.
  fs::rename(kit_ + "TARNOVW.001", kit_ + "TARNOVW.M01");
  std::string second;
  {
    // lhapack packs the second disk into TARNOVW.M02 from folder d, with ROZADIZOD.MDE as its only
    // member.
    std::string d = dir("second");
    platform::writeFileAtomic(d + "ROZADIZOD.MDE", "new variant front end");
    std::string lhapack = std::string(TNV_BIN_DIR) + "/../tools/bin/lhapack";
    ASSERT_EQ(run({lhapack, kit_ + "TARNOVW.M02", d, "ROZADIZOD.MDE"}, root_ + "/pack.err").exitCode, 0);
  }
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  // A front end from before waits in the program directory, so the backup can be checked.
  fs::create_directories(prog);
  platform::writeFileAtomic(prog + "ROZADIZOD.MDE", "the user's old front end");

  Outcome r = setup();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // An empty ROZADIZOD.ID file is written, and the new front end replaces the old one.
  EXPECT_TRUE(fs::exists(prog + "ROZADIZOD.ID"));
  EXPECT_EQ(fs::file_size(prog + "ROZADIZOD.ID"), 0u);
  EXPECT_EQ(platform::readFile(prog + "ROZADIZOD.MDE").value_or(""), "new variant front end");
  // The second disk keeps a copy of what it replaced.
  bool backedUp = false;
  // Looks for the old front end in each folder ending in ".bak"; the flag ends with the result for
  // the last such folder met.
  for (const auto& e : fs::directory_iterator(prog))
    if (e.path().extension() == ".bak")
      backedUp = platform::readFile(e.path().string() + "/ROZADIZOD.MDE") == std::optional<std::string>("the user's old front end");
  EXPECT_TRUE(backedUp);
  // The variant stores its directory as DIRM. Its own group ZEPRA10 holds the front end and the
  // uninstaller, but neither a TARNOVW entry nor a desktop entry is made.
  EXPECT_EQ(reg(platform::RegRoot::LocalMachine, "Software\\TNV_TNV\\DIRM", ""), prog);
  std::string group = root_ + "/data/applications/ZEPRA10/";
  EXPECT_TRUE(fs::exists(group + "ROZADIZOD.desktop"));
  EXPECT_TRUE(fs::exists(group + "UnInstall.desktop"));
  EXPECT_FALSE(fs::exists(group + "TARNOVW.desktop"));
  EXPECT_FALSE(fs::exists(root_ + "/home/Desktop/TARNOVW.desktop"));
}

TEST_F(Kit, AMissingSecondDiskEndsAnUnattendedRun) {
  makeKit(bin_);
  fs::rename(kit_ + "TARNOVW.001", kit_ + "TARNOVW.M01");
  // The answers take the directory, the agreement and one more "ok". With the second disk absent
  // the run ends with exit 1 after the message below, and no ROZADIZOD.ID is written.
  Outcome r = setup("ok\nIch akzeptiere die Lizenzvereinbarung\nok\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("MsgBox: Wenn Sie ACCESS 97 verwenden"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root_ + "/home/VELMARK/TARNOVW/ROZADIZOD.ID"));
}

TEST_F(Kit, TheKitOfTheBuildInstallsItsPrograms) {
  // A kit without tarnovw is refused as installing no program; builds without the front ends
  // (the sanitized one) make no tarnovw.
  if (!fs::exists(std::string(TNV_BIN_DIR) + "/tarnovw")) GTEST_SKIP() << "this build makes no tarnovw";
  // A snapshot of the program directory: other tests may add or remove files there meanwhile.
  std::string snapshot = dir("build-bin");
  // Errors go into ec instead of being thrown. increment clears ec on success, so a failed copy
  // does not end the walk, and only regular files are copied.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(TNV_BIN_DIR, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    fs::path to = snapshot / fs::relative(it->path(), TNV_BIN_DIR, ec);
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);  // a vanished file is skipped
  }
  // The kit is built from the snapshot, not from the live build directory.
  makeKit(snapshot);
  Outcome r = setup();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  ASSERT_TRUE(fs::exists(prog + "tarnovacc"));
  ::setenv("TARNOVW_OPEN_COMMAND", "true", 1);
  EXPECT_EQ(run({prog + "tarnovacc"}, root_ + "/tarnovacc.err").exitCode, 0);
  if (fs::exists(prog + "tarnovw")) {
    // The installed program starts, reads the settings setup wrote, and ends its batch job, which
    // fails (exit code 1) for want of a data file.
    Outcome program = run({prog + "tarnovw", "-a", root_ + "/nothing.ps", root_ + "/nothing.frm"}, root_ + "/tarnovw.err");
    EXPECT_EQ(program.exitCode, 1) << program.err;
    EXPECT_NE(program.err.find("nothing.ps' kann nicht geöffnet werden."), std::string::npos) << program.err;
  }
}

namespace {

// The user's changes survive a reinstallation: an edited form and "VT100STR." are copied, with
// their folders, into the backup folder before the kit's versions replace them; unchanged files
// are simply replaced; what an interrupted setup left half-written is cleared away.
TEST_F(Kit, AReinstallKeepsTheUsersChangedFilesInTheBackupFolder) {
  // The kit gains a form in a subfolder and VT100STR. After a first install the user changes both
  // forms and that file, and a leftover with a ".~tnv" suffix sits beside TARNOVW.DAT.
  fs::create_directories(bin_ + "formulare");
  platform::writeFileAtomic(bin_ + "formulare/PROT0701.FRM", "{\\rtf1 shipped}");
  platform::writeFileAtomic(bin_ + "VT100STR.", "O:Sichtpruefung\n");
  makeKit(bin_);
  ASSERT_EQ(setup().exitCode, 0);
  std::string prog = root_ + "/home/VELMARK/TARNOVW/";
  ASSERT_TRUE(platform::writeFileAtomic(prog + "PROT0701.FRM", "{\\rtf1 my edited form}"));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "formulare/PROT0701.FRM", "{\\rtf1 my other form}"));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "VT100STR.", "O:Meine Liste\n"));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "TARNOVW.DAT.~tnv1a2b3c", "half written"));

  // "ok" accepts the proposed directory. Afterwards the forms installer's version is back in
  // PROT0701.FRM, VT100STR. holds the kit's text, and the leftover is gone.
  Outcome r = setup("ok\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(platform::readFile(prog + "PROT0701.FRM").value_or(""), "{\\rtf1 #@(1)}");
  EXPECT_EQ(platform::readFile(prog + "VT100STR.").value_or(""), "O:Sichtpruefung\n");
  EXPECT_FALSE(fs::exists(prog + "TARNOVW.DAT.~tnv1a2b3c"));
  std::map<std::string, std::string> kept;
  // Collects every file below a ".bak" folder, keyed by its path inside that folder, so the
  // subfolder shows in the key as "formulare/".
  for (const auto& e : fs::recursive_directory_iterator(prog)) {
    std::string path = e.path().string();
    auto bak = path.find(".bak/");
    if (e.is_regular_file() && bak != std::string::npos) kept[path.substr(bak + 5)] = platform::readFile(path).value_or("");
  }
  EXPECT_EQ(kept["PROT0701.FRM"], "{\\rtf1 my edited form}");
  EXPECT_EQ(kept["formulare/PROT0701.FRM"], "{\\rtf1 my other form}");
  EXPECT_EQ(kept["VT100STR."], "O:Meine Liste\n");
  EXPECT_EQ(kept.count("TARNOVW.DAT"), 0u) << "an unchanged file needs no copy";
}

TEST_F(Kit, AnArchiveThatInstallsNoProgramIsAFailure) {
  makeKit(bin_);
  // With an archive of a single zero byte, setup must not report success and must show the
  // unpacking failure.
  ASSERT_TRUE(platform::writeFileAtomic(kit_ + "TARNOVW.001", std::string(1, '\0')));
  Outcome r = setup();
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err.find("Programm erfolgreich installiert."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("MsgBox: Dateien können nicht nach Verzeichnis"), std::string::npos) << r.err;
}

}  // namespace
