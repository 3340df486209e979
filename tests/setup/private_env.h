// Every installer test runs in a private home: HOME, the XDG folders and TMPDIR point below the
// test's own temporary folder, so nothing touches the settings or menus of the person testing.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/registry.h"
#include "ui/headless_host.h"

namespace tnvtest {

inline std::string testRoot() {
  const char* t = std::getenv("TNV_TEST_TMP");
  // TNV_TEST_TMP wins when set and non-empty; otherwise a fixed folder below the system temporary
  // folder.
  std::string base = t && *t ? t : (std::filesystem::temp_directory_path() / "tnv-setup-tests").string();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name give each test its own folder; outside a running test only the base is
  // returned.
  if (info) base += std::string("/") + info->test_suite_name() + "." + info->name();
  return base;
}

class PrivateHome : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testRoot();
    // Clears what an earlier run of the same test left behind.
    std::filesystem::remove_all(root_);
    for (const char* d : {"home", "config", "data", "tmp", "run"}) std::filesystem::create_directories(root_ + "/" + d);
    ::setenv("HOME", (root_ + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ + "/data-dirs").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ + "/config-dirs").c_str(), 1);
    ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("TARNOVW_ANSWERS");
    ::unsetenv("TARNOVW_ANSWERS_FILE");
    ::unsetenv("TARNOVW_PROGRAM_DIR");
    ::unsetenv("TARNOVW_OPEN_COMMAND");
    std::filesystem::create_directories(root_ + "/config/tarnovw");
    // The registry is kept in files below the private config folder, so registry writes stay
    // inside the test root.
    platform::setRegistryFolderForTesting(root_ + "/config/tarnovw");
    // No scripted answers; every message shown is collected in shown_.
    host_ = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &shown_);
    ui::setHost(host_.get());
  }
  void TearDown() override {
    // The global host is unset before host_ is destroyed, so it never points at a freed object.
    ui::setHost(nullptr);
    platform::setRegistryFolderForTesting("");
  }
  std::string dir(const std::string& name) {
    std::string d = root_ + "/" + name;
    std::filesystem::create_directories(d);
    // The trailing slash lets callers append file names directly.
    return d + "/";
  }
  ui::HeadlessHost& host() { return *host_; }

  std::string root_;
  std::ostringstream shown_;
  std::unique_ptr<ui::HeadlessHost> host_;
};

}  // namespace tnvtest
