// The loop of the guided test around its dialog: what follows save, history and print. The
// window is a stand-in that presses the buttons; the data file, the record list, the form fill
// and the protocol file are the real ones.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/program.h"
#include "data/record_list.h"
#include "online/guided_test_loop.h"
#include "online/test_storage.h"
#include "online_test_support.h"

namespace online {
namespace {

// The test dialog's view: each showing runs the next step, which sees the state as the window
// would and leaves with an exit code.
struct ScriptedWindows {
  std::vector<std::function<int(GuidedTestState&, StationRun&)>> steps;
  size_t shown = 0;
  void show(TestDialogRequest& request) {
    if (shown < steps.size()) request.exitCode = steps[shown++](request.state, request.run);
  }
};

class GuidedTestLoopTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    prog = tmp + "/prog/";
    data = tmp + "/data/";
    platform::makeDirs(prog);
    platform::makeDirs(data);
    program->settings.pmode = 1;
    program->settings.programDir = prog;
    program->settings.dataPath = data;
    program->session.hooks.openReport = [this](const std::string& path) {
      opened.push_back(path);
      openedText.push_back(platform::readFile(path).value_or("<missing>"));
    };
    program->presenters.install<TestDialogRequest>([this](TestDialogRequest& r) { windows.show(r); });
    // Two tests of the appliance, for two orders.
    save("4711", "0.10 Ohm");
    save("4712", "0.20 Ohm");
  }
  void save(const std::string& order, const std::string& rsl) {
    GuidedTestState dlg;
    dlg.record.set(27, "GER-8");
    dlg.record.set(217, order);
    dlg.record.set(3, rsl);
    dlg.record.set(159, "OK");
    ASSERT_EQ(SaveGuidedTestRecord(dlg, {data, ""}), 1);
  }
  // A dialog that leaves with the exit code for the appliance and order given.
  static std::function<int(GuidedTestState&, StationRun&)> press(int code, const std::string& order,
                                                                 bool onlyOrder = false) {
    return [=](GuidedTestState& s, StationRun& run) {
      s.record.set(27, "GER-8");
      s.record.set(217, order);
      run.restrictHistory = onlyOrder;
      return code;
    };
  }
  // A view of the history: remembers the shown record and leaves with the code (a history of
  // all orders).
  std::function<int(GuidedTestState&, StationRun&)> view(int code) {
    return [this, code](GuidedTestState& s, StationRun& run) {
      EXPECT_TRUE(s.viewMode);
      run.restrictHistory = false;
      viewed.push_back(s.record.get(217) + " " + s.record.get(3));
      return code;
    };
  }

  app::ScopedProgram program;
  ScriptedWindows windows;
  std::string prog, data;
  std::vector<std::string> viewed, opened, openedText;
};

TEST_F(GuidedTestLoopTest, HistoryRestrictedToTheOrderListsOnlyItsRecords) {
  windows.steps = {press(kExitHistory, "4711", true), view(kExitHistory), view(kExitClose)};
  StationRun run;
  RunGuidedTest(run, {data, ""});
  // Restricted: the one record of order 4711. Unrestricted (from the view): the last record.
  EXPECT_EQ(viewed, (std::vector<std::string>{"4711 0.10 Ohm", "4712 0.20 Ohm"}));
  EXPECT_TRUE(data::luxator5List().orderNumber.empty());  // the restriction ends with the history
}

TEST_F(GuidedTestLoopTest, PrintFillsTheProtocolFormIntoAFreeNumberAndOpensIt) {
  ASSERT_TRUE(platform::writeFileAtomic(prog + "MWS.FRM", platform::readFile(std::string(TNV_SOURCE_DIR) +
                                                                             "/tests/online/fixtures/MWS.FRM")
                                                              .value_or("")));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "GER-8.000", "an earlier protocol"));
  windows.steps = {press(kExitPrint, "4712"), view(kExitPrint), view(kExitClose)};
  StationRun run;
  RunGuidedTest(run, {data, ""});
  ASSERT_EQ(opened.size(), 2u) << hostOut.str();
  EXPECT_EQ(opened[0], prog + "GER-8.001");
  EXPECT_EQ(opened[1], prog + "GER-8.002");
  EXPECT_EQ(platform::readFile(prog + "GER-8.000").value_or(""), "an earlier protocol");
  // The kept record (the last one) in the form's fields.
  EXPECT_NE(openedText[0].find("GER-8"), std::string::npos) << openedText[0];
  EXPECT_NE(openedText[0].find("4712"), std::string::npos) << openedText[0];
  EXPECT_NE(openedText[0].find("0.20 Ohm"), std::string::npos) << openedText[0];
  EXPECT_EQ(openedText[0].find("0.10 Ohm"), std::string::npos) << openedText[0];
  EXPECT_EQ(openedText[0].find("Kennung"), std::string::npos) << openedText[0];  // the sample text went
}

TEST_F(GuidedTestLoopTest, TheShippedProtocolFormsFill) {
  for (const char* form : {"MWS.FRM", "MWSWP.FRM"}) {
    ASSERT_TRUE(platform::writeFileAtomic(
        prog + "MWS.FRM", platform::readFile(std::string(TNV_SOURCE_DIR) + "/templates/" + form).value_or("")));
    opened.clear();
    openedText.clear();
    windows.shown = 0;
    windows.steps = {press(kExitPrint, "4712"), view(kExitClose)};
    StationRun run;
    RunGuidedTest(run, {data, ""});
    ASSERT_EQ(opened.size(), 1u) << form << hostOut.str();
    EXPECT_EQ(openedText[0].rfind("{\\rtf1", 0), 0u) << form;
    EXPECT_NE(openedText[0].find("GER-8"), std::string::npos) << form;
    EXPECT_NE(openedText[0].find("4712"), std::string::npos) << form;
  }
}

TEST_F(GuidedTestLoopTest, PrintWithoutTheProtocolFormSaysSoAndShowsTheHistory) {
  windows.steps = {press(kExitPrint, "4712"), view(kExitClose)};
  StationRun run;
  RunGuidedTest(run, {data, ""});
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(host.shown().empty());
  EXPECT_EQ(host.shown().back(), "Die Datei '" + prog + "MWS.FRM' kann nicht geöffnet werden.");
  EXPECT_EQ(viewed, (std::vector<std::string>{"4712 0.20 Ohm"}));
}

}  // namespace
}  // namespace online
