// The menu's load command in a batch job and from the open dialog.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/front_end.h"
#include "data/load_command.h"
#include "data_fixture.h"

namespace {

// Builds the path of a shipped demo file below the source directory that the build passes in as
// TNV_SOURCE_DIR.
std::string demo(const std::string& name) { return std::string(TNV_SOURCE_DIR) + "/demodata/" + name; }

class LoadCommandTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    data::RegisterDataCommands();
    // Every command the load command may post is replaced by a recorder, so each test sees which
    // follow-up was posted instead of running it; id is captured by value, so each lambda records
    // its own number.
    for (int id : {app::kCmdExit, app::kCmdFillForm, app::kCmdNextStep, app::kCmdSendKaloM, app::kCmdSendQxn,
                   app::kCmdSendOrbelon, app::kCmdSendDoranex4, app::kCmdSendDoranex4Stick})
      app::RegisterCommand(id, [this, id] { ran_.push_back(id); });
  }
  // Runs 1201 and everything it posts.
  std::vector<int> run() {
    // Clearing first makes each call return only what this one load posted.
    ran_.clear();
    app::PostCommand(app::kCmdLoadDataFile);
    app::frontEnd().run();
    return ran_;
  }
  std::vector<int> ran_;
};

TEST_F(LoadCommandTest, BatchJobLoadsEveryRecordAndGoesOn) {
  app::session().options.batchDataFile = demo("Luxator_Lager.pm");
  // With a batch data file the load takes all four records and posts form fill; sendMode then
  // picks the follow-up, 2 giving kCmdSendQxn and 4 giving kCmdSendDoranex4.
  EXPECT_EQ(run(), std::vector<int>{app::kCmdFillForm});
  EXPECT_EQ(data::model().recordCount(), 4u);
  EXPECT_EQ(data::model().currentPath, demo("Luxator_Lager.pm"));
  app::session().options.sendMode = 2;
  EXPECT_EQ(run(), std::vector<int>{app::kCmdSendQxn});
  app::session().options.sendMode = 4;
  EXPECT_EQ(run(), std::vector<int>{app::kCmdSendDoranex4});
}

TEST_F(LoadCommandTest, FailedBatchLoadShowsItsMessageAndEndsTheProgram) {
  std::string bad = write("kurz.ps", "VDE0701\r\n");
  app::session().options.batchDataFile = bad;
  // A refused batch file posts only exit and leaves currentPath empty.
  EXPECT_EQ(run(), std::vector<int>{app::kCmdExit});
  EXPECT_EQ(shown().back(), "Unzulässige Daten-Datei '" + bad + "' (90000009).");
  EXPECT_EQ(data::model().currentPath, "");
}

TEST_F(LoadCommandTest, InteractiveOpenGoesToTheNextStep) {
  app::settings().lfiPP = 2;
  answer(demo("Kalorin_C_Verwaltung.pt"));
  // Without a batch file the path comes from the answered open dialog and is kept in lfnPP[1].
  EXPECT_EQ(run(), std::vector<int>{app::kCmdNextStep});
  EXPECT_EQ(data::model().recordCount(), 6u);
  EXPECT_EQ(app::settings().lfnPP[1], demo("Kalorin_C_Verwaltung.pt"));
  answer("cancel");
  // Cancelling the dialog posts nothing.
  EXPECT_TRUE(run().empty());
}

}  // namespace
