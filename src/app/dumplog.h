// The dump log: a diagnostic log in "$TMPDIR/tnvdump.txt", meant to be mailed to service. Lines
// collect in a 50000-byte buffer and are appended to the file in blocks; each run starts with a
// banner and earlier runs are trimmed; in normal mode only the detail of the latest device command
// stays in the file. The same printf-like function is handed to every library the program loads.
#pragma once
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

namespace app {

// The log function as libraries receive it through START_TESCIK (null when the log is off).
extern "C" {
typedef void (*LogFunction)(const char* format, ...);
}

class DumpLog {
 public:
  static constexpr size_t kBufferSize = 50000;
  static constexpr size_t kLineArea = 5000;
  static constexpr const char* kStartMarker = "<.!START!.>";
  static constexpr const char* kVersionText = "S93 27.03.2020";

  DumpLog();

  // Where the log goes; "" switches it off for good. Default: "$TMPDIR/tnvdump.txt".
  void setPath(const std::string& path) { path_ = path; }
  const std::string& path() const { return path_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_ && !path_.empty(); }
  // Whether a line could be written at all: Log() returns before formatting when not, so that the
  // lines a fill notes for every record cost nothing while the log is off.
  bool mayWrite() const { return enabled_; }
  void setFullMode(bool on) { fullMode_ = on; }
  bool fullMode() const { return fullMode_; }

  // The program the banner names: "PROG" for tarnovw, "SETUP" for the installer.
  void setProgramLabel(const std::string& label) { programLabel_ = label; }

  // What the banner says about the screen; the desktop front end fills it in (0x0x0 headless).
  void setScreen(int width, int height, int bits) { screenW_ = width, screenH_ = height, screenBits_ = bits; }

  // Start of the program: creates the folder, makes sure the file can be appended to (else the
  // log stays off), trims earlier runs and writes the banner. Returns whether the log is on.
  bool start();

  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list args);
  void flush();

  // Bytes waiting in the buffer (tests).
  size_t buffered() const { return fill_; }

 private:
  void trimEarlierRuns();
  void writeBanner();
  void deviceReadLine(const std::string& text);
  void addToBuffer(const std::string& line);
  void flushLocked();

  std::recursive_mutex mutex_;
  std::string path_;
  std::atomic<bool> enabled_{false};  // read without the lock by Log()'s early way out
  bool fullMode_ = false;
  std::string buffer_;
  size_t fill_ = 0;
  std::uint64_t deviceReadMark_ = 0;
  std::uint64_t loggedSinceMark_ = 0;  // bytes this run appended after the mark
  int screenW_ = 0, screenH_ = 0, screenBits_ = 0;
  std::string programLabel_ = "PROG";
};

DumpLog& dumpLog();

// Log(format, ...): one line into the dump log ("@" flushes, "`" marks a device-read line, "~"
// continues without time stamp). Does nothing while the log is off.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The function to hand to START_TESCIK: Log when the dump is on, null otherwise.
LogFunction logFunctionForLibraries();

}  // namespace app
