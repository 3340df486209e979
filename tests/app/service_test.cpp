// The service functions through the real office helper stand-in (tarnovxls.dll), a real unzip tool
// and recorder scripts in place of the mail program and the desktop's opener.
#include <sys/stat.h>

#include <fstream>

#include "app/commands.h"
#include "app/data_folder_move.h"
#include "app/dumplog.h"
#include "app/folder_dialog.h"
#include "app/front_keeper.h"
#include "app/msgbox.h"
#include "app/send_mail.h"
#include "app/service_commands.h"
#include "app/service_log.h"
#include "app/settings.h"
#include "platform/inifile.h"
#include "support/test_env.h"

namespace {

using ZipFilesFn = int (*)(const char*, const char* const*, int, const char*);

// Each test gets a private world with the built office helper library linked into its program
// directory, a data folder set as the data path, a dump log path under tmp with logging off, and
// no mail or opener command in the environment; the inherited host takes scripted answers and
// records the shown texts.
class ServiceTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    // ASSERT ends SetUp at once if the link cannot be made, instead of letting later calls fail
    // less clearly.
    ASSERT_EQ(::symlink(TNV_BIN_DIR "/tarnovxls.dll", (programDir + "tarnovxls.dll").c_str()), 0);
    data = root + "/data/";
    platform::makeDirs(data);
    app::settings().dataPath = data;
    logFile = root + "/tmp/tnvdump.txt";
    app::dumpLog().setPath(logFile);
    // The log writes to a known file but starts disabled, so each test decides when dumping is on.
    app::dumpLog().setEnabled(false);
    // Cleared so that a value from the outer environment never reaches the mail or opener code;
    // tests set their own.
    unsetenv("TARNOVW_MAIL_COMMAND");
    unsetenv("TARNOVW_OPEN_COMMAND");
  }
  void TearDown() override {
    // Cleared again so that commands set by one test do not leak into the next test in the same
    // process.
    unsetenv("TARNOVW_MAIL_COMMAND");
    unsetenv("TARNOVW_OPEN_COMMAND");
    PrivateWorld::TearDown();
  }
  // Queues answers in order; each box or dialog consumes the next one.
  void answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) host->addAnswer(a);
  }
  // A program that writes its arguments, one a line, into `out` and ends with `exitCode`.
  std::string recorder(const std::string& name, const std::string& out, int exitCode = 0) {
    // The script lands under the test root; name may hold a subfolder such as bin/xterm, which
    // write creates.
    std::string path = root + "/" + name;
    // Written to a side name and moved into place, so that the file is whole once it is there.
    write(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + ".part' && /bin/mv '" + out + ".part' '" + out + "'\nexit " +
                    std::to_string(exitCode) + "\n");
    ::chmod(path.c_str(), 0755);
    // Returned so that callers can put the path into an environment variable.
    return path;
  }
  static void write(const std::string& path, const std::string& text) {
    // Parent folders are created first, so any nested path can be written in one call; binary mode
    // keeps bytes such as \r\n unchanged.
    platform::makeDirs(platform::dirPart(path));
    std::ofstream(path, std::ios::binary) << text;
  }
  // A missing file reads as "<missing>", so a failed comparison shows a readable value instead of
  // an empty one.
  static std::string read(const std::string& path) { return platform::readFile(path).value_or("<missing>"); }
  // Returns the raw status of std::system; callers use WEXITSTATUS where they need the exit code.
  static int run(const std::string& command) { return std::system(command.c_str()); }
  // The texts of every box shown so far, in order.
  std::vector<std::string> shown() const { return host->shown(); }

  std::string data, logFile;
};

// --- the folder dialog -------------------------------------------------------------------------

TEST_F(ServiceTest, FolderDialogAsksThroughTheOfficeLibraryAndTheHost) {
  // The starting folder does not exist; the dialog still opens, and the answer replaces it.
  std::string folder = root + "/no/such/folder";
  answer({(root + "/picked").c_str()});
  // The result code and the picked path both come back, the path through the in-out argument.
  EXPECT_EQ(app::SelectDevDataDir(folder, "Pfad für Dateien wählen"), app::kFolderChosen);
  EXPECT_EQ(folder, root + "/picked");

  // A cancel answer clears the folder and returns kFolderNotChosen; a null title is accepted, and
  // no message box appears.
  answer({"cancel"});
  EXPECT_EQ(app::SelectDevDataDir(folder, nullptr), app::kFolderNotChosen);
  EXPECT_EQ(folder, "");
  EXPECT_TRUE(shown().empty());
}

TEST_F(ServiceTest, FolderDialogWithoutTheLibraryTellsAndChoosesNothing) {
  // Without the library the dialog cannot be asked at all: one box names the file, and the folder
  // comes back empty.
  platform::removeFile(programDir + "tarnovxls.dll");
  std::string folder = data;
  EXPECT_EQ(app::SelectDevDataDir(folder, nullptr), app::kFolderNotChosen);
  EXPECT_EQ(folder, "");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Die Datei 'tarnovxls.dll' kann nicht geöffnet werden.");
}

// --- moving the user's files out of the program directory --------------------------------------

TEST_F(ServiceTest, MovesTheSampleTreeAndTheLooseFilesButNeverSetfax) {
  write(programDir + "demodata/a.ps", "A");
  write(programDir + "demodata/sub/b.pt", "B");
  // Inside the sample tree an existing target file is replaced without a question, unlike the
  // loose files in the next test.
  write(data + "demodata/a.ps", "old");  // replaced by the moved file
  // Loose files ending in .ps, .RTF, .xls and .log move; SETFAX.RTF in either case, a name that is
  // only an ending, and the .frm file stay.
  for (const char* name : {"x.ps", "y.RTF", "z.xls", "t.log", "SETFAX.RTF", "setfax.rtf", ".rtf", "keep.frm"})
    write(programDir + name, name);
  ::chmod((programDir + "x.ps").c_str(), 0444);
  // The single yes answers the only question for the whole move; the read-only x.ps still moves.
  answer({"yes"});
  app::MoveDataFiles(programDir, data);

  ASSERT_EQ(shown().size(), 1u);
  // The question names the target as the last part of root plus /data, without the trailing slash.
  EXPECT_EQ(shown()[0], "Einige Datendateien befinden sich im Programmverzeichnis.\nSollen sie in das Verzeichnis "
                        "'" + std::string(platform::fileNamePart(root)) + "/data' verschoben werden?");
  EXPECT_EQ(read(data + "demodata/a.ps"), "A");
  EXPECT_EQ(read(data + "demodata/sub/b.pt"), "B");
  // The emptied sample tree is removed from the program directory.
  EXPECT_FALSE(platform::isDirectory(programDir + "demodata"));
  for (const char* moved : {"x.ps", "y.RTF", "z.xls", "t.log"}) {
    EXPECT_EQ(read(data + moved), moved);
    EXPECT_FALSE(platform::fileExists(programDir + moved)) << moved;
  }
  for (const char* kept : {"SETFAX.RTF", "setfax.rtf", ".rtf", "keep.frm"}) {
    EXPECT_TRUE(platform::fileExists(programDir + kept)) << kept;
    EXPECT_FALSE(platform::fileExists(data + kept)) << kept;
  }
}

TEST_F(ServiceTest, MovingAsksAndStopsAtTheUsersWish) {
  // answers is what the host is given; aMoved and bMoved say whether a.pp and b.pp left the
  // program directory; aTarget is the content of a.pp in the data folder afterwards.
  struct Case {
    const char* what;
    std::vector<const char*> answers;
    bool aMoved, bMoved;
    std::string aTarget;
  };
  // Only a.pp collides with a target file, so only it raises the overwrite question; a third
  // answer, when present, is about going on after a refusal.
  const Case cases[] = {
      {"no to the first question moves nothing", {"no"}, false, false, "theirs"},
      {"overwrite yes replaces the target", {"yes", "yes"}, true, true, "a"},
      // No to overwriting: that file cannot move; No to going on stops before the next one.
      {"overwrite no, then stop", {"yes", "no", "no"}, false, false, "theirs"},
      {"overwrite no, then go on", {"yes", "no", "yes"}, false, true, "theirs"},
  };
  for (const Case& c : cases) {
    // Each case gets its own world from SetUp and hands it back through TearDown at the end of the
    // loop body.
    SetUp();
    write(programDir + "a.pp", "a");
    write(programDir + "b.pp", "b");
    write(data + "a.pp", "theirs");
    for (const char* a : c.answers) host->addAnswer(a);
    app::MoveDataFiles(programDir, data);
    EXPECT_EQ(!platform::fileExists(programDir + "a.pp"), c.aMoved) << c.what;
    EXPECT_EQ(!platform::fileExists(programDir + "b.pp"), c.bMoved) << c.what;
    EXPECT_EQ(read(data + "a.pp"), c.aTarget) << c.what;
    // Every scripted answer must be used up, so no case gives more answers than the code asks for.
    EXPECT_FALSE(host->hasAnswers()) << c.what;
    TearDown();
  }
}

// Moving into the program directory itself, with or without the trailing slash, or from an empty
// program path, does nothing and asks nothing.
TEST_F(ServiceTest, TheSameFolderMovesNothingAndAsksNothing) {
  write(programDir + "demodata/a.ps", "A");
  write(programDir + "x.ps", "x");
  app::MoveDataFiles(programDir, programDir);
  app::MoveDataFiles(programDir, platform::withoutTrailingSlash(programDir));
  app::MoveDataFiles("", data);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(platform::fileExists(programDir + "demodata/a.ps"));
  EXPECT_TRUE(platform::fileExists(programDir + "x.ps"));
}

TEST_F(ServiceTest, AProgramDirectoryThatCannotBeWrittenKeepsItsFilesAndTheUserGetsCopies) {
  // Root ignores the folder permissions, so the directory cannot be made unwritable and the test
  // is skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  write(programDir + "demodata/a.ps", "A");
  write(programDir + "x.ps", "x");
  ::chmod(programDir.c_str(), 0555);
  answer({"yes"});
  // The directory is read-only only for this call and writable again right after, so that TearDown
  // can remove it.
  app::MoveDataFiles(programDir, data);
  ::chmod(programDir.c_str(), 0755);
  // Files that cannot be removed from the program directory are still copied to the data folder.
  EXPECT_EQ(read(data + "demodata/a.ps"), "A");
  EXPECT_EQ(read(data + "x.ps"), "x");
  EXPECT_TRUE(platform::fileExists(programDir + "demodata/a.ps"));
  EXPECT_TRUE(platform::fileExists(programDir + "x.ps"));
}

// --- the archive and the mail --------------------------------------------------------------------

TEST_F(ServiceTest, TheArchiveHoldsTheLastLogEvenWithTheDumpOffAndOpensOnlyWithThePassword) {
  // The last run's log exists although the INI says the dump is off; the archive must still take
  // it.
  write(logFile, "a line of the last run\r\n");
  write(app::settings().iniPath, "[TARNOVW]\nTNVDUMP=0\n");
  // A binary data file whose size is checked after unpacking.
  write(data + "KALO204.BIN", std::string(29696, '\x55'));
  write(data + "report.rtf", "{\\rtf1}");
  app::settings().lfnRD[0] = data + "report.rtf";
  // A folder in a list is named in the log but not packed, whereas the report file in entry 0 is
  // packed.
  app::settings().lfnPP[0] = data;  // a folder entry: listed, not packed
  std::string mailArgs = root + "/mail.txt";
  setenv("TARNOVW_MAIL_COMMAND", recorder("mailer", mailArgs).c_str(), 1);

  answer({"no", "yes"});  // no dump from now on; yes, mail the last log
  // Runs the service sequence: the dump question, the mail question, then the archive and the
  // mail.
  app::RunServiceFunctions();

  // Exactly two boxes means neither the archive nor the mail reported an error.
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Es wird keine Dump-Datei angelegt. Soll eine Dump-Datei angelegt werden?");
  EXPECT_EQ(shown()[1], "Wollen Sie die letzte Log-Aufzeichnung zur Analyse als Email verschicken?");
  EXPECT_FALSE(app::dumpLog().enabled());
  const std::string archive = root + "/tmp/tnvdump.zip";
  const std::string out = root + "/unzipped";
  // Unpacking with the right password must succeed, and a wrong password must fail.
  ASSERT_EQ(run("unzip -q -P QXRT584 -d '" + out + "' '" + archive + "'"), 0);
  std::string log = read(out + "/tnvdump.txt");
  EXPECT_NE(log.find("a line of the last run"), std::string::npos);
  // Besides the old lines, the archived log holds a start marker for the mail step, the program
  // directory and each list entry.
  EXPECT_NE(log.find("START tescik (mail)"), std::string::npos);
  EXPECT_NE(log.find("DIR PROG <" + programDir + ">"), std::string::npos);
  EXPECT_NE(log.find("RD: <" + data + "report.rtf>"), std::string::npos);
  EXPECT_EQ(read(out + "/report.rtf"), "{\\rtf1}");
  EXPECT_EQ(read(out + "/KALO204.BIN").size(), 29696u);
  EXPECT_EQ(read(out + "/TARNOVW.INI"), "[TARNOVW]\nTNVDUMP=0\n");
  EXPECT_NE(run("unzip -q -o -P wrong -d '" + root + "/wrong' '" + archive + "' 2>/dev/null"), 0);
  // The stop marker is checked in the live log file rather than in the archive.
  EXPECT_NE(read(logFile).find("STOP tescik (mail)"), std::string::npos);

  // The mail program receives its options and values one per line: subject, body, the archive as
  // attachment, and the recipient last.
  EXPECT_EQ(read(mailArgs), "--utf8\n--subject\nTARNOVW - service log\n--body\nDie Log-Dateien wurden angehängt als "
                            "'tnvdump.zip'\nZusätzliche Kommentare:\n\n--attach\n" +
                                archive + "\n" + app::ServiceMailRecipient() + "\n");
}

// When the archive cannot be written, the mail goes without one: never with an earlier archive.
TEST_F(ServiceTest, AnArchiveThatCannotBeWrittenLeavesTheMailWithoutAttachment) {
  write(logFile, "a line of the last run\r\n");
  const std::string archive = root + "/tmp/tnvdump.zip";
  // A folder at the archive's path makes writing the archive fail.
  platform::makeDirs(archive + "/in-the-way");  // a folder where the archive belongs
  std::string mailArgs = root + "/mail.txt";
  setenv("TARNOVW_MAIL_COMMAND", recorder("mailer", mailArgs).c_str(), 1);

  answer({"no", "yes"});
  app::RunServiceFunctions();

  // A third box reports the failed write; it is compared only as a prefix.
  ASSERT_EQ(shown().size(), 3u);
  EXPECT_EQ(shown()[2].rfind("Die Datei '" + archive + "' kann nicht geschrieben werden.", 0), 0u) << shown()[2];
  // No --attach option follows the body.
  EXPECT_EQ(read(mailArgs), "--utf8\n--subject\nTARNOVW - service log\n--body\nDie Log-Dateien wurden angehängt als "
                            "'tnvdump.zip'\nZusätzliche Kommentare:\n\n" +
                                app::ServiceMailRecipient() + "\n");
}

TEST_F(ServiceTest, TheArchiveTakesEveryServiceFileOnceWithinTheLimitOfThirty) {
  // Every file the mail may take exists, some of them twice under other names.
  write(logFile, "log\r\n");
  write(app::settings().iniPath, "[TARNOVW]\n");
  write(root + "/tmp/tnvdumps.txt", "setup log");
  write(data + "KALO204.BIN", "2");
  write(data + "KALOC.BIN", "C");
  write(data + "xls/book.xls", "x");
  write(data + "xls/pdump.txt", "p");
  write(data + "xls/ddump.txt", "d");
  write(data + "a.pp", "pp");
  write(data + "a.rtf", "rd");
  write(data + "a.log", "lg");
  // The xs and rs entries point at files already listed under rd and pp, so each of these files
  // must be packed only once.
  auto& s = app::settings();
  s.lfnXD[0] = data + "xls/book.xls";
  s.lfnPP[0] = data + "a.pp";
  s.lfnRD[0] = data + "a.rtf";
  s.lfnLG = data + "a.log";
  s.lfnXS = data + "a.rtf";
  s.lfnRS = data + "a.pp";
  setenv("TARNOVW_MAIL_COMMAND", recorder("mailer", root + "/mail.txt").c_str(), 1);
  app::dumpLog().setEnabled(true);
  // SendDumpMail asks nothing here and returns the files it packed.
  std::vector<std::string> files = app::SendDumpMail();
  // Eleven distinct files were written above, and each duplicate counts once.
  EXPECT_EQ(files.size(), 11u);
  EXPECT_LE(files.size(), app::kMaxServiceFiles);
  ASSERT_EQ(run("unzip -q -P QXRT584 -d '" + root + "/out' '" + root + "/tmp/tnvdump.zip'"), 0);
  // Counting eleven unpacked entries shows that the archive holds no repeated file.
  EXPECT_EQ(run("test $(ls '" + root + "/out' | wc -l) -eq 11"), 0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(ServiceTest, ZipFilesPacksEachReadableFileOnceUnderAUniqueName) {
  platform::DynamicLibrary office;
  ASSERT_TRUE(office.load("tarnovxls.dll"));
  // ZipFiles takes the archive path, an array of paths, its count and a password, and returns how
  // many files it packed, or -1 if the archive cannot be created.
  auto zipFiles = office.function<ZipFilesFn>("ZipFiles");
  ASSERT_TRUE(zipFiles);
  write(root + "/one/notes.txt", "first");
  write(root + "/two/notes.txt", "second");
  std::string missing = root + "/gone.txt", a = root + "/one/notes.txt", b = root + "/two/notes.txt";
  // Two of these files share a base name; the missing file and the folder are skipped.
  const char* files[] = {a.c_str(), missing.c_str(), b.c_str(), root.c_str()};
  std::string archive = root + "/out.zip";
  // A file already at the archive path is replaced; otherwise unzip would fail on its content.
  write(archive, "an older archive");
  EXPECT_EQ(zipFiles(archive.c_str(), files, 4, "QXRT584"), 2);
  ASSERT_EQ(run("unzip -q -P QXRT584 -d '" + root + "/x' '" + archive + "'"), 0);
  EXPECT_EQ(read(root + "/x/notes.txt"), "first");
  // The second notes.txt gets the prefix 2_ so that the names stay unique.
  EXPECT_EQ(read(root + "/x/2_notes.txt"), "second");
  EXPECT_EQ(zipFiles((root + "/no/folder/out.zip").c_str(), files, 1, "QXRT584"), -1);
  EXPECT_EQ(zipFiles(archive.c_str(), files + 1, 1, "QXRT584"), 0);  // nothing to pack
}

TEST_F(ServiceTest, MailWithoutAMailProgramSaysSo) {
  struct Case {
    std::string command;
    const char* message;
  };
  // A missing mail program and exit code 3 both give the cannot-open message; exit code 1 gives
  // the send-failure message.
  const Case cases[] = {
      {root + "/no-such-mailer", "Die Datei 'mail - InitSimpleMAPI' kann nicht geöffnet werden."},
      {recorder("no-tool", root + "/m.txt", 3), "Die Datei 'mail - InitSimpleMAPI' kann nicht geöffnet werden."},
      {recorder("failing", root + "/m.txt", 1),
       "Die Email mit der letzten Log-Aufzeichnung konnte nicht verschickt werden."},
  };
  for (const Case& c : cases) {
    setenv("TARNOVW_MAIL_COMMAND", c.command.c_str(), 1);
    // Counted per case, because the boxes of earlier cases stay in the host's record.
    size_t before = shown().size();
    // SendMail returns 0 on each of these failures and shows exactly one box.
    EXPECT_EQ(app::SendMail("service", "s", "t", root + "/a.zip"), 0);
    ASSERT_EQ(shown().size(), before + 1);
    EXPECT_EQ(shown().back(), c.message);
  }
}

// Two rounds of the service sequence run on one fixture: the first switches the dump on and opens
// the log folder, the second switches it off and declines the mail.
TEST_F(ServiceTest, DumpSwitchWritesTheIniAndOffersTheLogFolder) {
  write(app::settings().iniPath, "[TARNOVW]\nTNVDUMP=0\n");
  std::string opened = root + "/opened.txt";
  setenv("TARNOVW_OPEN_COMMAND", recorder("opener", opened).c_str(), 1);
  answer({"yes", "yes"});  // switch it on; open the folder
  app::RunServiceFunctions();
  EXPECT_TRUE(app::dumpLog().enabled());
  // The switch is stored in the INI as 1 or 0.
  EXPECT_EQ(platform::IniFile(app::settings().iniPath).readInt("TARNOVW", "TNVDUMP"), 1);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[1], "Der Dump-Pfad enthält:\n  " + logFile + "\nVerzeichnis öffnen?");
  // The opener may finish after the call returns, so the test polls for its output file.
  for (int i = 0; i < 1000 && !platform::fileExists(opened); ++i) ::usleep(20000);  // up to 20 s
  // The opener receives the log's folder with a trailing slash.
  EXPECT_EQ(read(opened), root + "/tmp/\n");

  answer({"yes", "no"});  // switch it off; no mail
  app::RunServiceFunctions();
  EXPECT_FALSE(app::dumpLog().enabled());
  // The default of 9 keeps a missing key from passing as 0.
  EXPECT_EQ(platform::IniFile(app::settings().iniPath).readInt("TARNOVW", "TNVDUMP", 9), 0);
  ASSERT_EQ(shown().size(), 4u);
  EXPECT_EQ(shown()[2], "Es wird bereits eine Dump-Datei angelegt. Soll keine Dump-Datei mehr angelegt werden?");
  EXPECT_EQ(shown()[3], "Wollen Sie die letzte Log-Aufzeichnung zur Analyse als Email verschicken?");
  // Declining the mail leaves no archive behind.
  EXPECT_FALSE(platform::fileExists(root + "/tmp/tnvdump.zip"));
}

// --- the program's own files ---------------------------------------------------------------------

TEST_F(ServiceTest, IntroductionTestConnectionAndPathsCommands) {
  // The service actions must be registered before RunCommand can run them.
  app::RegisterServiceCommands();
  // Port index 2 reaches the connection file as COM3 below.
  app::settings().comPortIndex = 2;
  std::string opened = root + "/opened.txt";
  setenv("TARNOVW_OPEN_COMMAND", recorder("opener", opened).c_str(), 1);

  app::RunCommand(app::kCmdIntroduction);
  app::RunCommand(app::kCmdTestCom);
  ASSERT_EQ(shown().size(), 2u);
  // Both files are missing from the program directory at first, so each command shows a
  // cannot-open box.
  EXPECT_EQ(shown()[0], "Die Datei 'ZOZU.pps' kann nicht geöffnet werden.");
  EXPECT_EQ(shown()[1], "Die Datei 'TestCom.ht' kann nicht geöffnet werden.");

  write(programDir + "ZOZU.pps", "slides");
  app::RunCommand(app::kCmdIntroduction);
  for (int i = 0; i < 1000 && !platform::fileExists(opened); ++i) ::usleep(20000);  // up to 20 s
  // Once the file exists, the introduction goes to the opener by its full path.
  EXPECT_EQ(read(opened), programDir + "ZOZU.pps\n");

  std::string ran = root + "/testcom.txt";
  // A recorder written as TestCom.ht is moved into the program directory; the command passes the
  // port name as its only argument.
  recorder("TestCom.ht", ran);
  ::rename((root + "/TestCom.ht").c_str(), (programDir + "TestCom.ht").c_str());
  app::RunCommand(app::kCmdTestCom);
  EXPECT_EQ(read(ran), "COM3\n");
  // A successful run shows no box.
  EXPECT_EQ(shown().size(), 2u);

  recorder("TestCom.ht", ran, 3);  // no terminal program
  ::rename((root + "/TestCom.ht").c_str(), (programDir + "TestCom.ht").c_str());
  // Exit code 3 from the connection file gives the cannot-run message for the terminal.
  app::RunCommand(app::kCmdTestCom);
  setenv("TARNOVW_OPEN_COMMAND", (root + "/no-such-opener").c_str(), 1);
  // With an opener that does not exist, the introduction shows a cannot-run box, since the file
  // itself is there.
  app::RunCommand(app::kCmdIntroduction);
  // Show-paths gives two boxes: the program path first, then the INI path.
  app::RunCommand(app::kCmdShowPaths);
  ASSERT_EQ(shown().size(), 6u);
  EXPECT_EQ(shown()[2], "HyperTerminal kann nicht ausgeführt werden.\n");
  EXPECT_EQ(shown()[3], "ZOZU.pps kann nicht ausgeführt werden.\n");
  EXPECT_EQ(shown()[4], "Der Programmpfad enthält:\n  " + programDir);
  EXPECT_EQ(shown()[5], "Der INI-Pfad enthält:\n  " + app::settings().iniPath);
}

// The shipped connection file opens tnvmon on the port in the terminal it finds.
TEST_F(ServiceTest, ShippedTestConnectionOpensTnvmonInATerminal) {
  // A bin folder with only these tools becomes the whole PATH, so no terminal program installed on
  // the machine can be found.
  std::string bin = root + "/bin";
  platform::makeDirs(bin);
  for (const char* tool : {"sh", "dirname", "readlink", "setsid", "printf"})
    run("ln -s \"$(command -v " + std::string(tool) + ")\" '" + bin + "/" + tool + "'");
  std::string script = std::string(TNV_BIN_DIR) + "/TestCom.ht";
  // TERMINAL is removed so that the script's own search decides.
  std::string env = "env -u TERMINAL PATH='" + bin + "' ";

  // WEXITSTATUS takes the script's exit code out of the system status; 3 is the code the
  // test-connection command reports as a missing terminal.
  EXPECT_EQ(WEXITSTATUS(run(env + "'" + script + "' COM3 2>/dev/null")), 3);  // no terminal at all

  std::string args = root + "/xterm.txt";
  // An xterm in the bin folder is found on PATH, and its arguments are recorded.
  recorder("bin/xterm", args);
  EXPECT_EQ(WEXITSTATUS(run(env + "'" + script + "' COM3")), 0);
  for (int i = 0; i < 1000 && !platform::fileExists(args); ++i) ::usleep(20000);  // up to 20 s
  std::string got = read(args);
  // A title and -e come before an sh -c command line, which runs tnvmon from the build folder with
  // the port.
  EXPECT_EQ(got.substr(0, got.find("sh\n-c\n")), "-T\nTestCom COM3\n-e\n");
  EXPECT_NE(got.find("\n" + std::string(TNV_BIN_DIR) + "/tnvmon\nCOM3\n"), std::string::npos) << got;

  std::string own = root + "/own.txt";
  std::string mine = recorder("myterm", own);
  // A program named in TERMINAL is used instead of a PATH search and receives only -e before the
  // sh -c command.
  EXPECT_EQ(WEXITSTATUS(run("TERMINAL='" + mine + "' PATH='" + bin + "' '" + script + "' /dev/ttyUSB0")), 0);
  for (int i = 0; i < 1000 && !platform::fileExists(own); ++i) ::usleep(20000);  // up to 20 s
  EXPECT_EQ(read(own).substr(0, 9), "-e\nsh\n-c\n");
}

// --- the keeper of message boxes ----------------------------------------------------------------

class CountingKeeper : public app::FrontKeeper {
 public:
  // Counts start and stop calls and lets the test decide whether the program window is visible.
  bool windowVisible = false;
  int starts = 0, stops = 0;
  bool programWindowVisible() const override { return windowVisible; }
  void start(const std::string& caption) override {
    ++starts;
    // Every start must receive the program's caption.
    EXPECT_EQ(caption, "TARNOVW");
  }
  void stop() override { ++stops; }
};

// A Host whose first box opens a second one meanwhile, as a timer would.
class NestingHost : public ui::HeadlessHost {
 public:
  NestingHost() : HeadlessHost(std::vector<std::string>{}, nullptr) {}
  // On its first box only, it opens a second box before answering, so the second box is nested
  // inside the first.
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override {
    if (!nested_) {
      nested_ = true;
      app::MsgBox(app::kMbInformation, "from a timer");
    }
    return HeadlessHost::messageBox(text, caption, style);
  }

 private:
  // Set before the nested call, because that box comes back through this same method.
  bool nested_ = false;
};

TEST_F(ServiceTest, OnlyTheOutermostBoxWithoutAVisibleWindowStartsTheKeeper) {
  CountingKeeper keeper;
  app::setFrontKeeper(&keeper);
  NestingHost nesting;
  ui::setHost(&nesting);
  // The outer and the nested box together start the keeper once and stop it once, and both are
  // shown.
  app::MsgBox(app::kMbError, "outer");
  EXPECT_EQ(keeper.starts, 1);
  EXPECT_EQ(keeper.stops, 1);
  EXPECT_EQ(nesting.shown().size(), 2u);

  app::MsgBox(app::kMbError, "again");  // the flag was cleared: a later box starts its own
  EXPECT_EQ(keeper.starts, 2);

  keeper.windowVisible = true;  // a visible main window owns the box
  app::MsgBox(app::kMbError, "owned");
  // With the window visible, the keeper is not started.
  EXPECT_EQ(keeper.starts, 2);
  // Both the keeper and the host are global settings, so the test puts back the fixture's host and
  // removes its keeper for the tests that follow.
  app::setFrontKeeper(nullptr);
  ui::setHost(host.get());
}

}  // namespace
