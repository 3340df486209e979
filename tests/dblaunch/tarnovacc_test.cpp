// tarnovacc: the command line it builds, the registration it finds, and the real program started
// with a recorder in place of the database program.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "dblaunch/database_command.h"
#include "dblaunch/front_end.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/private_env.h"

namespace fs = std::filesystem;
using namespace dblaunch;

// posix_spawn gets this environment, so the child sees TARNOVW_PROGRAM_DIR as set by runTarnovacc.
extern char** environ;

TEST(TarnovaccCommandLine, FollowsTheQuotingAndPlaceholderRules) {
  struct Case {
    const char* command;
    const char* frontEnd;
    const char* line;
  } cases[] = {
      {"C:\\Program Files\\Office\\MSACCESS.EXE \"%1\"", "/opt/tnv/TARNOVACC.MDE",
       "\"C:\\Program Files\\Office\\MSACCESS.EXE\" \"/opt/tnv/TARNOVACC.MDE\""},
      {"C:\\Program Files\\Office\\msaccess.exe /nostartup", "/p/X.MDE",
       "\"C:\\Program Files\\Office\\msaccess.exe\" /nostartup /p/X.MDE"},
      {"MSACCESS.EXE", "/p/TARNOVACC.MDE", "MSACCESS.EXE /p/TARNOVACC.MDE"},
      {"MSACCESS.EXE", "", "MSACCESS.EXE "},
      {"\"/opt/My Access/access.exe\" %1", "/p/X.MDE", "\"/opt/My Access/access.exe\" /p/X.MDE"},
      {"/usr/bin/access.exe %1", "/home/u/Meine Daten/X.MDE", "/usr/bin/access.exe \"/home/u/Meine Daten/X.MDE\""},
      {"xdg-open", "/home/u/Meine Daten/X.MDE", "xdg-open \"/home/u/Meine Daten/X.MDE\""},
      {"office-base \"%1\"", "/home/u/Meine Daten/X.MDE", "office-base \"/home/u/Meine Daten/X.MDE\""},
  };
  // An unquoted program path with spaces gets quoted up to its .EXE. "%1" is replaced by the front
  // end, which is quoted only when the placeholder was quoted or the path has spaces; without a
  // placeholder the front end is appended, and an empty one leaves a trailing blank.
  for (const auto& c : cases) EXPECT_EQ(BuildCommandLine(c.command, c.frontEnd), c.line) << c.command;
}

namespace {

class Tarnovacc : public tnvtest::PrivateHome {
 protected:
  void SetUp() override {
    PrivateHome::SetUp();
    prog_ = dir("prog");
    // The FIFO lets the test block until the recorder has written, instead of relying on timing.
    fifo_ = root_ + "/calls";
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    // The recorder's path contains a space, which tests quoting through each launch path.
    recorder_ = root_ + "/record access";
    // The script writes one "arg:" line per argument and then END, all through a single open of
    // the FIFO.
    ASSERT_TRUE(platform::writeFileAtomic(
        recorder_, "#!/bin/sh\n{ for a in \"$@\"; do echo \"arg:$a\"; done; echo END; } > '" + fifo_ + "'\n"));
    ::chmod(recorder_.c_str(), 0755);
    ::unsetenv("TARNOVW_OPEN_COMMAND");
  }
  // Both variables set by the tests are cleared, because setenv changes the whole test process.
  void TearDown() override {
    ::unsetenv("TARNOVW_OPEN_COMMAND");
    ::unsetenv("TARNOVW_PROGRAM_DIR");
    PrivateHome::TearDown();
  }

  // Runs build/bin/tarnovacc with the program directory prog_; its exit code.
  int runTarnovacc() {
    ::setenv("TARNOVW_PROGRAM_DIR", prog_.c_str(), 1);
    // TNV_BIN_DIR must be defined at build time and point at the built programs.
    std::string exe = std::string(TNV_BIN_DIR) + "/tarnovacc";
    char* argv[] = {exe.data(), nullptr};
    pid_t pid;
    // A failed spawn reports -1, the same as an abnormal end.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The arguments the recorder was started with (it writes them into the FIFO). Waits on the FIFO.
  std::vector<std::string> recordedCall() {
    // With O_RDWR the open does not wait for a writer, and because this end also writes, read does
    // not see end of file between writers.
    int fd = ::open(fifo_.c_str(), O_RDWR | O_CLOEXEC);  // read and write: never an early end
    std::string text;
    while (text.find("END\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) break;  // a generous limit against a hang, not a timing
      char buf[512];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::vector<std::string> args;
    std::size_t pos = 0, nl;
    // Only complete lines with the "arg:" prefix become arguments; END and any partial last line
    // are dropped.
    while ((nl = text.find('\n', pos)) != std::string::npos) {
      std::string line = text.substr(pos, nl - pos);
      if (line.rfind("arg:", 0) == 0) args.push_back(line.substr(4));
      pos = nl + 1;
    }
    return args;
  }

  std::string prog_, fifo_, recorder_;
};

}  // namespace

TEST_F(Tarnovacc, TheFrontEndIsTarnovaccThenRozadizod) {
  // Without a front end the result is empty; rozadizod.mde is found, and TARNOVACC.MDE takes
  // precedence once it exists.
  EXPECT_EQ(FrontEndFile(prog_), "");
  platform::writeFileAtomic(prog_ + "rozadizod.mde", "v");
  EXPECT_EQ(FrontEndFile(prog_), prog_ + "rozadizod.mde");
  platform::writeFileAtomic(prog_ + "TARNOVACC.MDE", "n");
  EXPECT_EQ(FrontEndFile(prog_), prog_ + "TARNOVACC.MDE");
}

TEST_F(Tarnovacc, ABlankRegistrationIsPassedOver) {
  auto& reg = platform::registry();
  // The user class points to a command of blanks only; the search passes over it to the machine
  // entry, whose class name is spelled in lower case.
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\.mdb", "", "Access.Application.9");
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\Access.Application.9\\shell\\open\\command", "",
                "   ");
  reg.setString(platform::RegRoot::LocalMachine, "Software\\Classes\\access.application.9\\shell\\open\\command", "",
                "msaccess.exe \"%1\"");
  EXPECT_EQ(FindDatabaseCommand(platform::ClassView()), "msaccess.exe \"%1\"");
  // A command longer than its buffer cannot be read either.
  reg.setString(platform::RegRoot::LocalMachine, "Software\\Classes\\access.application.9\\shell\\open\\command", "",
                std::string(kCommandMax, 'x'));
  // A value of exactly kCommandMax characters already gives an empty result.
  EXPECT_EQ(FindDatabaseCommand(platform::ClassView()), "");
}

TEST_F(Tarnovacc, StartsTheRegisteredCommandWithTheQuotedFrontEnd) {
  platform::writeFileAtomic(prog_ + "TARNOVACC.MDE", "front end");
  auto& reg = platform::registry();
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\.MDB", "", "Access.Application");
  reg.setString(platform::RegRoot::CurrentUser, "Software\\Classes\\Access.Application\\shell\\open\\command", "",
                "\"" + recorder_ + "\" /excl \"%1\"");
  EXPECT_EQ(runTarnovacc(), 0);
  // The recorder gets /excl and the front-end path as two separate arguments, so the quoting kept
  // the path with its space intact.
  EXPECT_EQ(recordedCall(), (std::vector<std::string>{"/excl", prog_ + "TARNOVACC.MDE"}));
}

TEST_F(Tarnovacc, AnXdgRegistrationOpensTheFrontEnd) {
  // Here the variant front end is named in upper case.
  platform::writeFileAtomic(prog_ + "ROZADIZOD.MDE", "variant front end");
  fs::create_directories(root_ + "/data/mime");
  fs::create_directories(root_ + "/data/applications");
  platform::writeFileAtomic(root_ + "/data/mime/globs2", "50:application/vnd.ms-access:*.mdb\n");
  std::string escaped;
  // A space in the Exec path is written as \s, the desktop entry escape, and the path is also
  // quoted.
  for (char c : recorder_) escaped += c == ' ' ? std::string("\\s") : std::string(1, c);
  platform::writeFileAtomic(root_ + "/data/applications/recorder.desktop",
                            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + escaped +
                                "\" %f\nMimeType=application/vnd.ms-access;\n");
  EXPECT_EQ(runTarnovacc(), 0);
  EXPECT_EQ(recordedCall(), (std::vector<std::string>{prog_ + "ROZADIZOD.MDE"}));
}

TEST_F(Tarnovacc, WithoutRegistrationTheOpenerIsUsedAndWithoutFrontEndNothingFollows) {
  ::setenv("TARNOVW_OPEN_COMMAND", ("\"" + recorder_ + "\"").c_str(), 1);
  EXPECT_EQ(runTarnovacc(), 0);
  // With no registration the opener is used; without a front end the recorder is called with no
  // arguments.
  EXPECT_EQ(recordedCall(), std::vector<std::string>{});
  platform::writeFileAtomic(prog_ + "TARNOVACC.MDE", "front end");
  EXPECT_EQ(runTarnovacc(), 0);
  EXPECT_EQ(recordedCall(), (std::vector<std::string>{prog_ + "TARNOVACC.MDE"}));
}

TEST_F(Tarnovacc, EndsWithZeroWhenTheProgramCannotBeStarted) {
  ::setenv("TARNOVW_OPEN_COMMAND", "/nonexistent/opener", 1);
  // The exit code stays 0 even when the opener does not exist.
  EXPECT_EQ(runTarnovacc(), 0);
}
