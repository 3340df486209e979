// The frame's own menu commands: opening a report (1205) through the desktop's opener, the folder
// choice of the recent lists (1005-1007), and the folder watch over real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/menu_commands.h"
#include "app/program.h"
#include "app/recent_lists.h"
#include "support/test_env.h"
#include "ui/headless_host.h"

namespace {

class MenuCommands : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    // The opener records what it was asked to open.
    opened_ = root + "/opened.txt";
    std::string opener = root + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened_ << "'\n";
    ::chmod(opener.c_str(), 0755);
    setenv("TARNOVW_OPEN_COMMAND", opener.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TARNOVW_OPEN_COMMAND");
    ui::setHost(nullptr);
    PrivateWorld::TearDown();
  }
  void answers(std::vector<std::string> list) {
    host_ = std::make_unique<ui::HeadlessHost>(std::move(list), &out_);
    ui::setHost(host_.get());
  }
  // What the opener wrote, once it wrote a whole line: the shell makes the file before it writes
  // into it, so that the file is there says nothing yet. It runs on its own; waits on the clock.
  std::string opened() {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
      text = platform::readFile(opened_).value_or("");
      if (!text.empty() && text.back() == '\n') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
  app::ScopedProgram program_;
  std::string opened_;
  std::ostringstream out_;
  std::unique_ptr<ui::HeadlessHost> host_;
};

TEST_F(MenuCommands, OpenReportJoinsTheListAndOpensWithTheDesktop) {
  std::string report = root + "/Bericht.rtf";
  std::ofstream(report) << "{\\rtf1}";
  answers({report});
  app::OpenReportCommand();
  EXPECT_EQ(app::settings().lfnRD[1], report);
  EXPECT_EQ(opened(), report + "\n");
}

TEST_F(MenuCommands, AVanishedReportIsNotHandedOn) {
  answers({});
  EXPECT_FALSE(app::OpenReportFile(root + "/gone.rtf"));
  EXPECT_NE(out_.str().find("gone.rtf' kann nicht ge"), std::string::npos) << out_.str();
  EXPECT_FALSE(platform::fileExists(opened_));
}

TEST_F(MenuCommands, TheChosenFolderBecomesEntryZero) {
  answers({root + "/Berichte", ""});
  app::ChooseListFolder(app::FileGroup::Reports);
  EXPECT_EQ(app::settings().lfnRD[0], root + "/Berichte/");
  app::ChooseListFolder(app::FileGroup::Reports);  // cancelled: it stays
  EXPECT_EQ(app::settings().lfnRD[0], root + "/Berichte/");
}

TEST_F(MenuCommands, FolderWatchTakesTheNewestFilesOldestFirstAndDropsLostFolders) {
  app::Settings& s = app::settings();
  std::string dir = root + "/data/";
  platform::makeDirs(dir);
  s.lfnPP[0] = dir;
  s.lfnXD[0] = dir + "none/";  // cannot be watched: asked for again later, nothing breaks
  app::FolderWatch watch;
  EXPECT_EQ(watch.look(s), 0u);
  EXPECT_EQ(watch.folders(), std::vector<std::string>{root + "/data"});
  for (int i = 0; i < 22; ++i) {
    std::ofstream(dir + "f" + std::to_string(i) + ".pp") << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ofstream(dir + "other.txt") << "x";
  EXPECT_EQ(watch.look(s), 1u << static_cast<int>(app::FileGroup::DataFiles));
  EXPECT_EQ(s.lfnPP[1], dir + "f21.pp");  // the newest on top
  EXPECT_EQ(s.lfnPP[20], dir + "f2.pp");  // the 20 newest: f0 and f1 stay out
  EXPECT_EQ(watch.look(s), 0u);           // nothing new since

  // Entry 0 moves elsewhere: the old folder is dropped, the new one watched.
  std::string moved = root + "/moved/";
  platform::makeDirs(moved);
  s.lfnPP[0] = moved;
  watch.look(s);
  EXPECT_EQ(watch.folders(), std::vector<std::string>{root + "/moved"});
}

}  // namespace
