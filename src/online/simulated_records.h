// Records as the on-line testers send them, built from scenarios: the developer's "Test" input of
// the guided test dialog (with INPUT_DATA_TEST), the tester simulator and the tests use them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "online/plugin_record.h"

namespace online {

// The measurements of a plug-in tester's full test of a class I appliance on a plug, one record
// each: new test, RSL (settling and held), RISO (RZTH), IS, four IDIFF readings, end of test.
// pass chooses values within the delivered limits or beyond them.
std::vector<std::string> fullTestSequence(RecordFormat format, int serial, bool pass);

// A radio record of the LUXATOR 5: "A", the address, the value as four digits, the type.
std::string radioRecord(const std::string& address, int digits, char type);
// The same without the address, as a receiver set up for a single tester sends it: the four
// digits and the type.
std::string plainRadioRecord(int digits, char type);

// What the "Test" input sends for a text: "%", "#", "$" or "^" followed by a measurement type
// number and a scenario letter builds an RZTH, RZT, "RZt" or "RZT" record (two or three filler
// bytes in front, correct checksum); "!" the same as a stored RZTH record. Scenario "a" gives
// passing values, "b" failing ones, "c" the differential current through a clamp. Any other
// text is sent as it is, with CR LF. "~1", "~2", "~3" ask for a sound and send nothing (nullopt).
std::optional<std::string> testInputBytes(const std::string& text);

}  // namespace online
