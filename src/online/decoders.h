// Applying decoded tester records to the record under test: the binary records of the plug-in
// testers RZT and RZTH (plugin_decoder.cpp) and the text records of the LUXATOR 5 receiver
// (radio_decoder.cpp).
#pragma once
#include <string>

#include "online/guided_test_state.h"
#include "online/link_state.h"

namespace online {

// What the decoders keep between records for the whole program run.
struct DecoderState {
  int expectedSerial = -1;           // of the plug-in tester; -1 any
  std::string addressFilter = "AXX"; // of the radio receiver; "AXX" any
};

// The update warning for outdated plug-in tester firmware.
inline constexpr const char* kUpdateWarning = "ACHTUNG!\n\nDie Softwareversion vom Prüfgerät muss aktualisiert werden!";

// Decodes one binary record and applies it; returns the measurement slot to show, or -1 when
// nothing changed.
int AnalyzePluginData3(LinkState& link, DecoderState& decoder, GuidedTestState& dlg, const std::string& record,
                       bool questionMode);

// Applies one accepted radio/IR text record ("A07", 4 digits, type, one character, CR LF); returns
// its slot or -1.
int AnalyzeRadioLine(DecoderState& decoder, GuidedTestState& dlg, const std::string& record);

// The RISO of touchable parts of a class II appliance stands for its insulation resistance.
bool risoLtAsRiso(bool rzth, bool classII, int type);

}  // namespace online
