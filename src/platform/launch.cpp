#include "platform/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/doc_classes.h"

extern char** environ;

namespace platform {
namespace {

std::vector<char*> argvOf(const std::vector<std::string>& args) {
  std::vector<char*> v;
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

int spawn(const std::vector<std::string>& args, pid_t& pid, bool newSession) {
  if (args.empty() || args[0].empty()) return ENOENT;
  auto argv = argvOf(args);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (newSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc;
}

int waitFor(pid_t pid, int& exitCode) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return errno;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return 0;
}

}  // namespace

std::string openerCommand() {
  const char* v = std::getenv("TARNOVW_OPEN_COMMAND");
  return v && *v ? std::string(v) : std::string("xdg-open");
}

int startDetached(const std::vector<std::string>& argv) {
  // posix_spawn starts the program without a fork of this process, so nothing of ours (locks held
  // by other threads, atfork handlers, allocation) runs between the split and the exec. A thread
  // of its own reaps the program when it ends, so it never lingers as a zombie; should we end
  // first, init adopts it.
  pid_t pid;
  if (int rc = spawn(argv, pid, true); rc != 0) return rc;
  std::thread([pid] {
    int ignored;
    waitFor(pid, ignored);
  }).detach();
  return 0;
}

int runAndWait(const std::vector<std::string>& argv, int& exitCode) {
  pid_t pid;
  if (int rc = spawn(argv, pid, false); rc != 0) return rc;
  return waitFor(pid, exitCode);
}

int openWithDesktop(const std::string& path) {
  std::vector<std::string> argv = splitCommandLine(openerCommand());
  if (argv.empty()) return ENOENT;
  argv.push_back(path);
  return startDetached(argv);
}

}  // namespace platform
