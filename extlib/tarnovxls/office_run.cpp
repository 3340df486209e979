/*
 * Starts external programs under a time limit and builds three jobs on that: a headless
 * LibreOffice conversion, an lp print submission and an lpstat queue listing. runProgram spawns
 * each program in its own process group, with standard input from /dev/null and its output and
 * error sent to files. waitWithLimit then waits on a pidfd and kills the whole group when the time
 * runs out. WorkDir creates one private temporary folder that every helper uses for its output,
 * error and profile files, and deletes it recursively when destroyed, so callers must keep it
 * alive until they are done with those files.
 */
#include "office_run.h"

#include "tarnovxls_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace tnvxls {

void xlsLog(const char* format, ...) {
  using tarnovxls::g_log;
  if (!g_log) return;
  // Text longer than 2047 bytes is cut off, since vsnprintf always ends the buffer with a
  // terminator; when no log function is set, nothing is formatted at all.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The program's log function formats its first argument: hand the finished text over whole.
  g_log("%s", text);
}

namespace {

// Deletes depth first and ignores every error; lstat makes a symlink to a folder get unlinked
// rather than followed, and rmdir still runs when opendir fails.
void removeTree(const std::string& path) {
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(child);
      else ::unlink(child.c_str());
    }
    ::closedir(d);
  }
  ::rmdir(path.c_str());
}

// Waits for the child at most timeoutMs; ends its process group when it takes longer.
int waitWithLimit(pid_t pid, int timeoutMs) {
  int status = 0;
  // A pidfd becomes readable when the child exits, which lets poll wait with a timeout; when
  // pidfd_open fails, control falls through to a blocking waitpid with no limit.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int rc;
    // After a signal, poll restarts with the full timeout, so interruptions can lengthen the total
    // wait.
    while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
    // A zero result means the time ran out with the child still alive; -pid reaches the group
    // whose id equals the child's pid, and the waitpid that follows reaps the child so it does not
    // stay a zombie.
    if (rc == 0) {
      xlsLog("tarnovxls: %d takes too long, ended\r\n", static_cast<int>(pid));
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
  }
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal also gives -1, the same value as a timeout or a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

WorkDir::WorkDir() {
  const char* tmp = std::getenv("TMPDIR");
  // With TMPDIR unset or empty, the pattern is "/tmp/TNVxlsXXXXXX"; mkdtemp rewrites the six X in
  // place, which is why a writable copy is made in buf.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/TNVxlsXXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // On failure path_ stays empty, which ok() reports and the destructor skips.
  if (::mkdtemp(buf.data())) path_ = buf.data();
}

WorkDir::~WorkDir() {
  if (!path_.empty()) removeTree(path_);
}

int runProgram(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
               int timeoutMs) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // posix_spawnp does not modify the argument strings; they stay valid because argv outlives the
  // call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens these files before exec; O_TRUNC means a reused name, such as lpstat.out,
  // holds only the latest run's output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own: LibreOffice starts helpers, and a run that hangs is ended as a whole.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, which the kill(-pid) in waitWithLimit relies on.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid;
  // Searches PATH when args[0] has no slash; failure comes back as an error number in rc rather
  // than in errno, hence strerror(rc).
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    xlsLog("tarnovxls: cannot start %s: %s\r\n", argv[0].c_str(), std::strerror(rc));
    return -1;
  }
  return waitWithLimit(pid, timeoutMs);
}

std::string sofficeProgram() {
  const char* v = std::getenv("TARNOVW_SOFFICE");
  // An empty value counts as unset.
  return v && *v ? v : "soffice";
}

// Returns "" when the file is missing or empty.
std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string convertDocument(const WorkDir& work, const std::string& document, const std::string& extension) {
  // A failed mkdir is ignored; it then shows up as a missing result file.
  std::string outDir = work.path() + "/out";
  ::mkdir(outDir.c_str(), 0700);
  std::string err = work.path() + "/soffice.err";
  // A private profile per run: two conversions at once would otherwise share (and lock) one.
  int rc = runProgram({sofficeProgram(), "-env:UserInstallation=file://" + work.path() + "/profile", "--headless",
                       "--norestore", "--nolockcheck", "--convert-to", extension, "--outdir", outDir, document},
                      work.path() + "/soffice.out", err, 180000);
  // Predicts the name LibreOffice gives its output: "/data/rep.v2.docx" with "pdf" gives "rep.v2",
  // so the result is outDir + "/rep.v2.pdf"; with no slash, npos + 1 wraps to 0 and the whole
  // string is kept.
  std::string name = document.substr(document.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::string result = outDir + "/" + name + "." + extension;
  struct stat st;
  // A run that failed, crashed or was ended for its time limit may have left half a file.
  bool made = rc == 0 && ::stat(result.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  xlsLog("tarnovxls convert <%s> to %s: rc=%d %s\r\n", document.c_str(), extension.c_str(), rc,
         made ? "OK" : firstLineOf(err).c_str());
  return made ? result : std::string();
}

bool submitToPrinter(const WorkDir& work, const std::string& file, const std::string& queue, const std::string& title) {
  std::vector<std::string> argv{"lp", "-t", title};
  if (!queue.empty()) {
    argv.push_back("-d");
    argv.push_back(queue);
  }
  // "--" ends option parsing, so a file name starting with "-" is not taken as an option.
  argv.push_back("--");
  argv.push_back(file);
  std::string err = work.path() + "/lp.err";
  // Arguments go straight to exec without a shell, so spaces in the title need no quoting.
  int rc = runProgram(argv, work.path() + "/lp.out", err, 60000);
  xlsLog("tarnovxls lp <%s> queue=<%s>: rc=%d %s\r\n", file.c_str(), queue.c_str(), rc,
         rc == 0 ? firstLineOf(work.path() + "/lp.out").c_str() : firstLineOf(err).c_str());
  return rc == 0;
}

std::vector<std::string> printerQueues(const WorkDir& work, std::string* defaultQueue) {
  // Cleared first, so every early return leaves the default as "".
  defaultQueue->clear();
  std::vector<std::string> queues;
  std::string out = work.path() + "/lpstat.out";
  // Standard error goes to /dev/null; if lpstat cannot run or fails, the result is an empty list.
  if (runProgram({"lpstat", "-e"}, out, "", 20000) != 0) return queues;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) queues.push_back(line);
  // "system default destination: NAME"
  if (runProgram({"lpstat", "-d"}, out, "", 20000) == 0) {
    std::string line = firstLineOf(out);
    // The name is taken after the last ": ", so a default that is not among the listed queues
    // leaves defaultQueue as "".
    auto colon = line.rfind(": ");
    if (colon != std::string::npos) {
      std::string def = line.substr(colon + 2);
      for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i] == def) {
          *defaultQueue = def;
          // Moves the default to the front: {A, B, C} with default B becomes {B, A, C}.
          queues.erase(queues.begin() + static_cast<long>(i));
          queues.insert(queues.begin(), def);
          break;
        }
    }
  }
  return queues;
}

}  // namespace tnvxls
