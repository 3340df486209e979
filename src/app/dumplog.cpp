#include "app/dumplog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "platform/paths.h"

namespace app {
namespace {

constexpr std::uint64_t kKeepAtLeast = 20000;
constexpr std::uint64_t kReadAtMost = 500000;

// Language id and short name as the banner prints them, from the locale of the session.
void languageOf(int& id, const char*& name) {
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LC_MESSAGES");
  if (!lang || !*lang) lang = std::getenv("LANG");
  std::string l = lang ? lang : "";
  struct Entry {
    const char* prefix;
    int id;
    const char* name;
  };
  static const Entry table[] = {{"en_GB", 2057, "ENG"}, {"en_US", 1033, "USA"}, {"en", 2057, "ENG"},
                                {"fr", 1036, "FRE"},    {"de", 1031, "GER"},    {"it", 1040, "ITA"},
                                {"pl", 1045, "POL"},    {"es", 1034, "SPA"},    {"cs", 1029, "CZE"},
                                {"ru", 1049, "RUS"}};
  for (const auto& e : table)
    if (l.rfind(e.prefix, 0) == 0) {
      id = e.id;
      name = e.name;
      return;
    }
  id = 0;  // C or POSIX locale: no language
  name = "ENG";
}

// The log lives in the shared temporary folder: it is opened only as a regular file of its own
// name, never through a link someone planted there, and never a FIFO or device that would block.
int openLogFile(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool appendToLog(const std::string& path, const std::string& bytes) {
  int fd = openLogFile(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return false;
  // Every write to the log and every cut of it is made under an flock on the log: two runs that
  // log at once (the desktop and a batch job) must not cut what the other just wrote.
  platform::lockExclusive(fd);
  bool ok = platform::writeAllTo(fd, bytes);
  ::close(fd);
  return ok;
}

// The last `count` bytes of the file (fewer when it is shorter); nullopt when it cannot be read.
std::optional<std::string> readTail(const std::string& path, std::uint64_t count) {
  int fd = openLogFile(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0) {
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t n = size < count ? size : count;
    std::string part(static_cast<size_t>(n), '\0');
    off_t from = static_cast<off_t>(size - n);
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::pread(fd, part.data() + got, n - got, from + static_cast<off_t>(got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    if (got == n) out = std::move(part);
  }
  ::close(fd);
  return out;
}

}  // namespace

DumpLog::DumpLog() : path_(platform::joinPath(platform::tempDir(), "tnvdump.txt")) {
  buffer_.resize(kBufferSize);
}

bool DumpLog::start() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (path_.empty()) return false;
  deviceReadMark_ = 0;
  loggedSinceMark_ = 0;
  platform::makeDirs(platform::dirPart(path_));
  int fd = openLogFile(path_, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) {
    path_.clear();
    enabled_ = false;
    return false;
  }
  ::close(fd);
  enabled_ = true;
  trimEarlierRuns();
  writeBanner();
  return true;
}

// Only the tail that can be kept is read, never the whole file, however long it has grown.
void DumpLog::trimEarlierRuns() {
  auto size = platform::fileSize(path_);
  if (!size || *size <= kKeepAtLeast) return;
  std::uint64_t toRead = *size > kReadAtMost ? kReadAtMost : *size;
  bool ok = false;
  if (auto part = readTail(path_, toRead); part && part->size() == toRead) {
    size_t keepFrom = 0;
    size_t marker = part->rfind(kStartMarker);
    if (marker != std::string::npos) {
      keepFrom = marker;
      if (part->size() - keepFrom < kKeepAtLeast) keepFrom = part->size() - kKeepAtLeast;
    }
    // Written under a fresh temporary name and renamed over the log (a link is replaced, not followed).
    ok = platform::writeFileAtomic(path_, "(...)\r\n" + part->substr(keepFrom));
  }
  if (!ok) {
    char line[200];
    std::snprintf(line, sizeof line, "%s\r\n!!! skipped %d of previous file !!!\r\n", kStartMarker,
                  static_cast<int>(toRead));
    platform::writeFileAtomic(path_, line);
  }
}

void DumpLog::writeBanner() {
  std::tm t = platform::clock().localTime();
  print("~%s\r\n", kStartMarker);
  print("~%ld (%02d.%02d.%04d %02d:%02d:%02d) ------ TARNOVW %s START --------\r\n",
        static_cast<long>(platform::clock().tickMs()), t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
        t.tm_min, t.tm_sec, programLabel_.c_str());
  print("~COMPIL: < TNV > Ver <%s>\r\n", kVersionText);

  utsname u{};
  long major = 0, minor = 0, build = 0;
  std::string sysname = "OS?", release;
  if (::uname(&u) == 0) {
    sysname = u.sysname;
    release = u.release;
    std::sscanf(u.release, "%ld.%ld.%ld", &major, &minor, &build);
  }
  print("~%s OSV=%ld.%ld.%ld(%ld)<%s>\r\n", sysname.c_str(), major, minor, build, 0L, release.c_str());
  print("~SCR: %dx%dx%d\r\n", screenW_, screenH_, screenBits_);

  int langId;
  const char* langName;
  languageOf(langId, langName);
  std::string flags;
  static const char* names[] = {"Ger", "Eng", "Eng", "Eng", "Eng", "Eng", "Eng", "Ned"};
  for (const char* n : names)
    if (platform::fileExists(platform::programDir() + n)) flags += std::string(n) + " ";
  print("~LNG: SystemDefaultLangID=%d=<%s>, Ansi code page %d, Prog=%s, Flg:<", langId, langName, 1252, "GER");
  print("~%s>\r\n", flags.c_str());
  print("~User is%s admin\r\n\r\n", ::geteuid() == 0 ? "" : " not");
}

void DumpLog::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void DumpLog::vprint(const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!enabled()) return;
  if (!format) {
    start();
    return;
  }
  if (std::strcmp(format, "@") == 0) {
    flushLocked();
    return;
  }
  char area[kLineArea];
  std::vsnprintf(area, sizeof area, format, args);
  std::string text = area;
  if (format[0] == '`' && !fullMode_) {
    deviceReadLine(text.substr(1));
    return;
  }
  if (format[0] == '~') {
    addToBuffer(text.substr(1));
    return;
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "t%-10ld: ", static_cast<long>(platform::clock().tickMs()));
  addToBuffer(stamp + text);
}

void DumpLog::addToBuffer(const std::string& line) {
  if (fill_ + line.size() > kBufferSize - 1) flushLocked();
  size_t n = std::min(line.size(), kBufferSize - 1);
  std::memcpy(buffer_.data() + fill_, line.data(), n);
  fill_ += n;
}

void DumpLog::deviceReadLine(const std::string& text) {
  flushLocked();
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  int fd = openLogFile(path_, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return;
  platform::lockExclusive(fd);
  // Cut back to the mark: everything logged since the previous device-read line is dropped, but
  // only while the log holds nothing beyond it but this run's own lines: another run's lines stay,
  // and a log that another run cut shorter is never stretched with NUL bytes. A log that cannot
  // be cut back keeps growing; nothing else to do about it.
  struct stat st;
  const bool onlyOurs =
      ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == deviceReadMark_ + loggedSinceMark_;
  if (deviceReadMark_ > 0 && onlyOurs && ::ftruncate(fd, static_cast<off_t>(deviceReadMark_)) != 0) {
  }
  platform::writeAllTo(fd, "==DEV-RD== " + line + "\r\n");
  deviceReadMark_ = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  loggedSinceMark_ = 0;
  ::close(fd);
}

void DumpLog::flush() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  flushLocked();
}

void DumpLog::flushLocked() {
  if (fill_ == 0 || path_.empty()) return;
  if (appendToLog(path_, std::string(buffer_.data(), fill_))) loggedSinceMark_ += fill_;
  fill_ = 0;
}

DumpLog& dumpLog() { return program().log; }

void Log(const char* format, ...) {
  if (!dumpLog().mayWrite()) return;
  va_list args;
  va_start(args, format);
  dumpLog().vprint(format, args);
  va_end(args);
}

extern "C" void tnvLogForLibraries(const char* format, ...) {
  va_list args;
  va_start(args, format);
  dumpLog().vprint(format, args);
  va_end(args);
}

LogFunction logFunctionForLibraries() { return dumpLog().enabled() ? &tnvLogForLibraries : nullptr; }

}  // namespace app
