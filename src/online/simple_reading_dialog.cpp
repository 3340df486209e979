/*
 * Runs the simple reading dialog. RunSimpleReading opens the port and the data file, then shows
 * one SimpleReadingDialog per appliance. It writes each record and clears its values for the next
 * appliance. All dialogs of a run share one SimpleReadingState and one SimpleLineReader. Because
 * of that, the class, the lead choice and the learned address filter carry over between
 * appliances. tick reads the port, and the choose and set methods follow the controls. Each change
 * re-runs EvaluateSimpleTest.
 */
#include "online/simple_reading_dialog.h"

#include <ctime>

#include "app/msgbox.h"
#include "app/program.h"
#include "app/session.h"
#include "online/guided_test_dialog.h"
#include "online/scripted_station.h"
#include "online/test_data_file.h"
#include "online/tester_link.h"
#include "online/trace.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace online {

namespace {
constexpr double kCrossSections[] = {0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};

// The sample lines of the NANOVEX that "#1" to "#5" send.
constexpr const char* kNanovexSamples[] = {
    "NANOVEX PRO USB;F:023405 044;1;RSLD; 0.33OHM; 212.mA;1; \r\n",
    "NANOVEX PRO USB;F:023405 044;2;RSLF; 0.22OHM; 212.mA;1; \r\n",
    "NANOVEX PRO USB;F:023405 044;3;RISO;>9.99MOHM; 536.V;1; \r\n",
    "NANOVEX PRO USB;F:023405 044;4;IDIF; 0.14mA; ----;1;\r\n",
    "NANOVEX PRO USB;F:023405 044;5;IBER; 0.04mA; ----;1;\r\n",
};
}  // namespace

std::vector<std::string> SimpleReadingDialog::lengthEntries() {
  std::vector<std::string> e;
  for (int m = 1; m <= 50; ++m) e.push_back(std::to_string(m));
  return e;
}

// The list shows the session's decimal separator, so with ',' the value 0.75 reads "0,75". The
// record keeps the "%g" form with a point.
std::vector<std::string> SimpleReadingDialog::crossSectionEntries() {
  std::vector<std::string> e;
  char separator = app::session().decimalSeparator;
  for (double a : kCrossSections) {
    std::string t = format("%g", a);
    for (char& c : t)
      if (c == '.') c = separator;
    e.push_back(t);
  }
  return e;
}

SimpleReadingDialog::SimpleReadingDialog(SimpleReadingState& state, SimpleLineReader& reader, TesterLink* link,
                                         bool firstOfLoop)
    : s_(state), reader_(reader), link_(link) {
  s_.nanovexRslLimit = 0.3;
  // Only the first dialog of a loop resets the radio address filter. Later dialogs keep the
  // address learned from the last taken record.
  if (reader_.layout == SimpleLayout::RadioWithAddress && firstOfLoop) reader_.addressFilter = "AXX";
  s_.classColumn = kSimpleI;
  // The class is restored from the text that EvaluateSimpleTest wrote into field 110 for the
  // previous appliance; an unmatched text leaves class I.
  for (int c = 0; c < 7; ++c)
    if (s_.record.get(110) == SimpleReadingState::classTexts()[static_cast<size_t>(c)]) s_.classColumn = c;
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  s_.record.set(22, format("%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900));
  double length = s_.record.number(201).value_or(0);
  // A length outside 1 to 50 starts the list at index 14, the entry "15". An unmatched
  // cross-section starts at the first entry, 0.5.
  lengthIndex = length >= 1 && length <= 50 ? static_cast<int>(length) - 1 : 14;
  double cross = s_.record.number(202).value_or(0);
  crossSectionIndex = 0;
  for (int i = 0; i < 10; ++i)
    if (std::abs(cross - kCrossSections[i]) < 1e-6) crossSectionIndex = i;
  s_.inspectionItems.fill(true);
  s_.functionTest = true;
  if (s_.classColumn == kSimpleLead) {
    s_.record.set(201, std::to_string(lengthIndex + 1));
    s_.record.set(202, format("%g", kCrossSections[crossSectionIndex]));
  }
  bool test = app::session().inputDataTest != 0;
  reader_.inputDataTest = test;
  testText = reader_.layout == SimpleLayout::Infrared ? "Lxr530008000"
             : reader_.layout == SimpleLayout::RadioWithAddress ? "A99022010" : "30008";
  evaluate();
  // The opening evaluation must not beep, so its beep series is dropped.
  s_.beepSeries = 0;
}

void SimpleReadingDialog::evaluate(int slot) { EvaluateSimpleTest(s_, slot); }

int SimpleReadingDialog::tick() {
  int slot = link_ ? reader_.ReadSimpleRecord(s_, *link_) : -1;
  if (slot >= 0) evaluate(slot);
  platform::Clock& clock = platform::clock();
  // Beeps are at least the beep gap apart. A negative series counts up to 0 and a positive one
  // counts down, so a failure sounds two warning beeps and a pass one information beep.
  if (s_.beepSeries != 0 && clock.tickMs() - lastBeep_ >= simple::kBeepGapMs) {
    // A warning beep for a failed value, an information beep otherwise.
    ui::host().beep(s_.beepSeries < 0 ? ui::mb::kIconError : ui::mb::kIconInformation);
    s_.beepSeries += s_.beepSeries < 0 ? 1 : -1;
    lastBeep_ = clock.tickMs();
  }
  return slot;
}

void SimpleReadingDialog::chooseClass(int column) {
  s_.classColumn = column;
  // Only the lead class takes its length and cross-section from the list indices; for other
  // classes EvaluateSimpleTest clears those fields.
  if (column == kSimpleLead) {
    s_.record.set(201, std::to_string(lengthIndex + 1));
    s_.record.set(202, format("%g", kCrossSections[crossSectionIndex]));
  }
  evaluate();
}

void SimpleReadingDialog::setInspection(int item, bool on) {
  if (item < 0 || item >= 6) return;
  s_.inspectionItems[static_cast<size_t>(item)] = on;
  evaluate();
}

void SimpleReadingDialog::setFunctionTest(bool on) {
  s_.functionTest = on;
  evaluate();
}

void SimpleReadingDialog::chooseLength(int index) {
  if (index < 0 || index >= 50) return;
  lengthIndex = index;
  s_.record.set(201, std::to_string(index + 1));
  evaluate();
}

void SimpleReadingDialog::chooseCrossSection(int index) {
  if (index < 0 || index >= 10) return;
  crossSectionIndex = index;
  s_.record.set(202, format("%g", kCrossSections[index]));
  evaluate();
}

void SimpleReadingDialog::setId(const std::string& utf8) {
  s_.record.set(27, platform::utf8ToAnsi(utf8));
  evaluate();
}

std::optional<int> SimpleReadingDialog::finish(bool another) {
  // A last evaluation with no slot read clears the marker. If any control is invalid, the error is
  // shown and no code is returned; otherwise 1 asks for another appliance and 0 ends.
  if (int invalid = EvaluateSimpleTest(s_, -1)) {
    (void)invalid;
    app::MsgBox(app::kMbError, "%s", station::kInvalidValue);
    return std::nullopt;
  }
  return another ? 1 : 0;
}

void SimpleReadingDialog::testInput() {
  if (!link_ || !link_->hasPort() || !reader_.inputDataTest) return;
  // "#1" to "#5" send the matching NANOVEX sample line. Any other text goes out as one record
  // followed by CR LF.
  if (testText.size() == 2 && testText[0] == '#' && testText[1] >= '1' && testText[1] <= '5') {
    link_->ComWR(kNanovexSamples[testText[1] - '1']);
    return;
  }
  link_->ComWR((testText + "\r\n").c_str());
}

namespace {
int showSimpleDialog(SimpleReadingDialog& dialog) {
  SimpleDialogRequest request{dialog};
  // The scripted station answers only when no presenter shows the dialog.
  if (!app::presenters().show(request)) request.code = scriptedStation().showSimpleReading(dialog);
  return request.code;
}
}  // namespace

int RunSimpleReading(TesterLink& link, const std::string& dataFile, SimpleLayout layout, bool nanovex,
                     bool readTargetNamed) {
  if (!link.ConnectTester(nullptr, link.currentPort, true)) {
    Trace("RunSimpleReading: no port\r\n");
    return 0;
  }
  bool existed = platform::fileExists(dataFile);
  auto file = OpenTestDataFile(dataFile, TestFileMode::SimpleDialog);
  if (!file) {
    link.CloseTesterPort();
    return 0;
  }
  SimpleLineReader reader;
  reader.layout = layout;
  SimpleReadingState state;
  state.nanovex = nanovex;
  state.readTargetNamed = readTargetNamed;
  int written = 0;
  int code = 1;
  bool first = true;
  // A negative code leaves without writing. Code 0 writes the record and ends the loop. A positive
  // code writes it and opens the next dialog, up to kMaxRecords.
  while (code > 0 && written < simple::kMaxRecords) {
    SimpleReadingDialog dialog(state, reader, &link, first);
    first = false;
    code = showSimpleDialog(dialog);
    if (code < 0) break;
    std::string id = state.record.get(27);
    replaceUnsafeNameChars(id);
    state.record.set(27, id);
    RecordWriteOptions options;
    options.guidedTest = false;
    options.readTargetNamed = readTargetNamed;
    if (!WriteTestRecord(*file, state.record, options)) break;
    ++written;
    // The next appliance starts with empty values; class and lead stay as chosen.
    for (int slot = 0; slot < kSimpleSlotCount; ++slot) state.record.clear(simpleSlotInfo(slot).valueField);
    state.record.clear(27);
  }
  link.CloseTesterPort();
  // A file that this run created and left without any record is removed again; the count written
  // is returned, 0 also when the port or file failed.
  if (!existed && written == 0) platform::removeFile(dataFile);
  return written;
}

}  // namespace online
