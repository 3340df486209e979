// A private world for one test: HOME, the XDG folders and TMPDIR point into a fresh folder below
// the test's own temporary directory, so that no test touches the settings of the person running it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/dumplog.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "ui/headless_host.h"

namespace testenv {

// How often what stands in text.
inline size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A new empty folder for the running test.
inline std::string freshDir(const std::string& name) {
  const char* base = std::getenv("TNV_TEST_TMP");
  std::string root = base && *base ? base : "/tmp/tnv-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = root + "/" + (info ? std::string(info->test_suite_name()) + "." + info->name() : "x") + "-" + name +
                    "-" + std::to_string(::getpid());
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
  platform::makeDirs(dir);
  return dir;
}

class PrivateWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    root = freshDir("world");
    home = root + "/home";
    platform::makeDirs(home);
    platform::makeDirs(root + "/tmp");
    platform::makeDirs(root + "/run");
    programDir = root + "/prog/";
    platform::makeDirs(programDir);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Dokumente").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    platform::setProgramDirForTesting(programDir);
    platform::setRegistryFolderForTesting("");
    app::settings() = app::Settings{};
    app::settings().programDir = programDir;
    app::settings().iniPath = platform::configDir() + "TARNOVW.INI";
    host = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, nullptr);
    ui::setHost(host.get());
  }
  void TearDown() override {
    ui::setHost(nullptr);
    platform::setProgramDirForTesting("");
    app::dumpLog().setEnabled(false);
  }

  std::string root, home, programDir;
  std::unique_ptr<ui::HeadlessHost> host;
};

}  // namespace testenv
