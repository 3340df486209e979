// A private folder per test program below TNV_TEST_TMP, created on first use, and small file
// helpers for the report tests.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace report::test {

inline std::string testDir() {
  const char* base = std::getenv("TNV_TEST_TMP");
  std::string dir = base && *base ? base : "/tmp/tnv_report_test";
  platform::makeDirs(dir);
  return dir;
}

inline std::string readAll(const std::string& path) { return platform::readFile(path).value_or(""); }

inline void writeAll(const std::string& path, const std::string& bytes) { platform::writeFileAtomic(path, bytes); }

}  // namespace report::test
