/*
 * Checks that the headless host answers each box and dialog from a scripted list in call order,
 * reports every message box on one line with its newline escaped, and picks the default button or
 * cancels once the list is used up.
 */
#include "ui/headless_host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(HeadlessHost, ReportsEveryBoxOnOneLineAndAnswersFromTheScript) {
  std::ostringstream out;
  ui::HeadlessHost h({"no", "Anderen Pfad auswählen", "/home/u/file.pp", ""}, &out);
  EXPECT_EQ(h.messageBox("Datei 'x' schon vorhanden.\nÜberschreiben?", "TARNOVW", 36), ui::IDNO);
  ui::OwnButtonRequest r;
  r.text = "Pfad";
  r.buttons = {{1, "&OK", true, false}, {3, "&Anderen Pfad auswählen", false, false}};
  // The answer gives the button label without its ampersand, and the box returns that button's id.
  EXPECT_EQ(h.ownButtonBox(r).value, 3);
  EXPECT_EQ(h.openFile({}).value().path, "/home/u/file.pp");
  EXPECT_FALSE(h.chooseFolder("Pfad für Dateien wählen", "/").has_value()) << "an empty answer cancels";
  // Answers used up: the default button, and questions are cancelled.
  EXPECT_EQ(h.messageBox("x", "TARNOVW", 52 | ui::mb::kDefButton2), ui::IDNO);
  EXPECT_EQ(h.messageBox("y", "TARNOVW", 17), ui::IDOK);
  EXPECT_FALSE(h.saveFile({}).has_value());
  EXPECT_NE(out.str().find("MsgBox: Datei 'x' schon vorhanden.\\nÜberschreiben?\n"), std::string::npos);
}

TEST(HeadlessHost, AnOkBoxTakesNoAnswer) {
  ui::HeadlessHost h({"yes"}, nullptr);
  EXPECT_EQ(h.messageBox("info", "TARNOVW", 64), ui::IDOK);
  EXPECT_EQ(h.messageBox("question", "TARNOVW", 36), ui::IDYES);
}

}  // namespace
