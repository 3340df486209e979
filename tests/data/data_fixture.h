// A private world for the data tests: its own config, temporary and working folders, a headless
// Host with scripted answers, fresh settings and session, an empty data model and no hooks.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/dialogs.h"
#include "data/record_list.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "support/data_world.h"
#include "ui/headless_host.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TNV_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::path(base ? base : "/tmp/tnv_data_test") / info->test_suite_name() / info->name();
    oldDir_ = testsupport::enterDataWorld(root_);
    data::setProducerHook(nullptr);
    data::setValueTestHook(nullptr);
    host_ = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &hostOut_);
    ui::setHost(host_.get());
  }

  void TearDown() override {
    ui::setHost(nullptr);
    std::filesystem::current_path(oldDir_);
    data::model().clear();
  }

  // Runs body(run) for runs 0 .. count-1 in child processes at the same time, as separate program
  // runs would, and waits for them all; true when each body returned true.
  template <class Body>
  static bool runAtOnce(int count, Body body) {
    std::vector<pid_t> children;
    for (int run = 0; run < count; ++run) {
      pid_t pid = ::fork();
      if (pid == 0) _exit(body(run) ? 0 : 1);
      if (pid > 0) children.push_back(pid);
    }
    bool all = static_cast<int>(children.size()) == count;
    for (pid_t pid : children) {
      int status = 0;
      all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
  }

  void answer(const std::string& a) { host_->addAnswer(a); }
  const std::vector<std::string>& shown() const { return host_->shown(); }
  std::string path(const std::string& name) const { return (root_ / "work" / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    EXPECT_TRUE(platform::writeFileAtomic(p, bytes));
    return p;
  }
  std::string read(const std::string& p) const { return platform::readFile(p).value_or("<missing>"); }

  std::filesystem::path root_;
  std::filesystem::path oldDir_;
  std::ostringstream hostOut_;
  std::unique_ptr<ui::HeadlessHost> host_;
};
