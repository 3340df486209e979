// The composition root: a fresh program per test, the command table and the dialog views.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/program.h"

namespace {

// A plain model type used both as a program part and as a dialog model; shownBy records what
// touched it.
struct SomeDialog {
  int shownBy = 0;
};

TEST(Program, FreshProgramHasItsOwnSettingsSessionAndState) {
  // Set on the current program before the scope, so the test can show that the fresh one does not
  // inherit it.
  app::settings().askFileName = 7;
  {
    // While fresh lives, the free accessors resolve to its members; when the scope ends, the
    // previous program is current again.
    app::ScopedProgram fresh;
    EXPECT_EQ(app::settings().askFileName, 0);
    EXPECT_EQ(&app::settings(), &fresh->settings);
    EXPECT_EQ(&app::session(), &fresh->session);
    EXPECT_EQ(&app::dumpLog(), &fresh->log);
    // part<T>() gives one instance per program: the same object on the second call, and a separate
    // default one in the outer program after the scope.
    fresh->part<SomeDialog>().shownBy = 3;
    EXPECT_EQ(fresh->part<SomeDialog>().shownBy, 3);
  }
  EXPECT_EQ(app::settings().askFileName, 7);
  EXPECT_EQ(app::program().part<SomeDialog>().shownBy, 0);
  // Reset by hand, because this test changed the program that outlives it.
  app::settings().askFileName = 0;
}

TEST(CommandTable, EveryMenuCommandHasOneEntryWithNameAndLabel) {
  app::CommandTable table;
  std::vector<int> ids;
  for (const auto& e : table.entries()) {
    for (int seen : ids) EXPECT_NE(seen, e.id) << "defined twice";
    ids.push_back(e.id);
    // Hidden entries and the service command may have an empty label, but every entry still needs
    // a name.
    if (e.place != app::CommandPlace::Hidden && e.id != app::kCmdService) {
      EXPECT_FALSE(e.label.empty()) << e.id;
    }
    EXPECT_FALSE(e.name.empty()) << e.id;
  }
  const app::CommandEntry* kalo = table.find(app::kCmdReadKalo204);
  ASSERT_NE(kalo, nullptr);
  EXPECT_EQ(kalo->name, "IDD_READ_KALO_204");
  EXPECT_EQ(kalo->label, "Kalorin 204");
}

TEST(CommandTable, TesterButtonsInTheirOrder) {
  app::CommandTable table;
  std::vector<int> order;
  for (const auto* e : table.at(app::CommandPlace::TesterButton)) order.push_back(e->id);
  // The buttons come in the table's order for this place, not sorted by id.
  EXPECT_EQ(order, (std::vector<int>{1239, 1243, 1242, 1244, 1247, 1241, 1240, 1245, 1246, 1255, 1256, 1252}));
}

TEST(CommandTable, CommandWithoutActionIsUnavailableAndRunsNothing) {
  app::ScopedProgram fresh;
  // An entry with no registered action reports itself unavailable.
  EXPECT_FALSE(app::commands().find(app::kCmdClearMemory)->available());
  EXPECT_FALSE(app::HasCommand(app::kCmdClearMemory));
  app::RunCommand(app::kCmdClearMemory);  // logged, nothing else

  int runs = 0;
  bool allowed = false;
  app::RegisterCommand(app::kCmdClearMemory, [&] { ++runs; });
  // Once an action is registered, availability follows the enabled rule each time available() is
  // called.
  app::SetCommandEnabledRule(app::kCmdClearMemory, [&] { return allowed; });
  EXPECT_FALSE(app::commands().find(app::kCmdClearMemory)->available());
  allowed = true;
  EXPECT_TRUE(app::commands().find(app::kCmdClearMemory)->available());
  app::RunCommand(app::kCmdClearMemory);
  EXPECT_EQ(runs, 1);

  // A number outside the table still registers, hidden.
  app::RegisterCommand(4711, [&] { ++runs; });
  // The new entry can be found and run by its id, and each run calls the action once.
  EXPECT_EQ(app::commands().find(4711)->place, app::CommandPlace::Hidden);
  app::RunCommand(4711);
  EXPECT_EQ(runs, 2);
}

TEST(Presenters, ShowsThroughTheViewOfTheModelType) {
  app::Presenters views;
  SomeDialog dialog;
  // show returns false and leaves the model untouched while no view is installed for its type.
  EXPECT_FALSE(views.show(dialog));
  views.install<SomeDialog>([](SomeDialog& d) { d.shownBy = 1; });
  EXPECT_TRUE(views.show(dialog));
  EXPECT_EQ(dialog.shownBy, 1);
  // Installing a null view removes the view for that type.
  views.install<SomeDialog>(nullptr);
  EXPECT_FALSE(views.has<SomeDialog>());
}

}  // namespace
