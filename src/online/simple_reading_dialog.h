// The simple reading dialog ("LUXATOR 5 FUNK/IR", "NANOVEX") without a window, and its loop
// RunSimpleReading: one appliance per dialog, each confirmed record appended to the data file.
#pragma once
#include <string>
#include <vector>

#include "online/simple_line_reader.h"
#include "online/simple_reading.h"

namespace online {

class TesterLink;

namespace simple {
inline constexpr const char* kNewTest = "&Neue Prüfung";
inline constexpr const char* kEnd = "&Ende";
inline constexpr const char* kCancel = "&Abbrechen";
inline constexpr const char* kInspectionItems[6] = {"Schutzltr.", "Gehäuse", "Isolierteile", "Anschl.Ltg",
                                                     "Kennzeichnungen", "Dichtheit"};
inline constexpr int kMaxRecords = 200;
inline constexpr int kTimerMs = 200;
inline constexpr int kBeepGapMs = 550;
}  // namespace simple

class SimpleReadingDialog {
 public:
  SimpleReadingDialog(SimpleReadingState& state, SimpleLineReader& reader, TesterLink* link, bool firstOfLoop);

  SimpleReadingState& state() { return s_; }
  std::string title() const { return s_.nanovex ? "NANOVEX" : "LUXATOR 5 FUNK/IR"; }
  static std::vector<std::string> lengthEntries();        // "1" .. "50"
  static std::vector<std::string> crossSectionEntries();  // "0.5" .. "6" with the decimal separator
  int lengthIndex = 14;
  int crossSectionIndex = 0;
  std::string testText;  // the "Test" field

  // The 200 ms tick: read the port, evaluate a taken value, sound the queued beeps. The slot or -1.
  int tick();
  // The class buttons, the inspection items, the function test and the two lists.
  void chooseClass(int column);
  void setInspection(int item, bool on);
  void setFunctionTest(bool on);
  void chooseLength(int index);
  void chooseCrossSection(int index);
  void setId(const std::string& utf8);
  // "&Neue Prüfung" (1), "&Ende" (0): the code, or nullopt with the message when a value is
  // invalid. "&Abbrechen": -1.
  std::optional<int> finish(bool another);
  void testInput();

 private:
  void evaluate(int slot = -1);

  SimpleReadingState& s_;
  SimpleLineReader& reader_;
  TesterLink* link_;
  std::int64_t lastBeep_ = 0;
};

// The simple dialog as the loop asks a front end to show it (the model of its presenter): the view
// runs it until it closes and sets the code 1 ("&Neue Prüfung"), 0 ("&Ende") or -1 ("&Abbrechen"
// or the end of the script). Without a view the scripted station shows it.
struct SimpleDialogRequest {
  SimpleReadingDialog& dialog;
  int code = -1;
};

// The loop: connect, open the data file, one dialog per record (at most 200), close; a new file
// into which nothing was written is removed. Returns the count of records written.
int RunSimpleReading(TesterLink& link, const std::string& dataFile, SimpleLayout layout, bool nanovex,
                     bool readTargetNamed);

}  // namespace online
