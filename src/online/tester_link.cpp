/*
 * Drives the serial link to the testers. ConnectTester picks a port, searching COM1 to COM9 for a
 * plug-in tester at a test station. ReadL5DeviceOpenComm_ chooses the baud rate and tells an RZTH
 * by its IDN? reply, and ReadL5DeviceOpenComm__ opens and wakes the line. ComRd and ComWR trace
 * every byte, honour a read hold-off, and re-open once after a failed write. The Send methods turn
 * the dialog's settings into 'C' frames. A settings cache means only changed values are sent, and
 * each batch starts a 2000 ms hold-off on reads.
 */
#include "online/tester_link.h"

#include <algorithm>
#include <cstring>

#include "app/msgbox.h"
#include "online/trace.h"
#include "platform/clock.h"
#include "ui/host.h"

namespace online {

namespace {

std::int64_t nowTick() {
  std::int64_t t = platform::clock().tickMs();
  // A tick of 0 is read as 1, so no time taken from it is ever 0.
  return t == 0 ? 1 : t;
}

// A byte as the trace shows it in its character column.
char shown(std::uint8_t b) { return b < 0x20 ? static_cast<char>(0xA9) : static_cast<char>(b); }

// A result of 0 or below traces only the count, and one byte goes on one line with its character.
// Longer runs trace a hex row and then a character row, where control bytes show as the 0xA9 byte.
void traceBytes(const char* name, int result, const std::uint8_t* bytes) {
  if (result <= 0) {
    Trace("%s(%d)\r\n", name, result);
    return;
  }
  if (result == 1) {
    Trace("%s(%d): %02X <%c>\r\n", name, result, bytes[0], shown(bytes[0]));
    return;
  }
  Trace("%s(%d): ", name, result);
  for (int i = 0; i < result; ++i) Trace("~%02X ", bytes[i]);
  Trace("~\r\n");
  Trace("~                <");
  for (int i = 0; i < result; ++i) Trace("~%c", shown(bytes[i]));
  Trace("~>\r\n");
}

}  // namespace

// Maps list indexes to tester codes: index 1 gives 0, index 0 gives 1, and 2 stays 2. Any other
// index, such as -1 or 5, gives 3.
int phasesCode(int phasesIndex) {
  switch (phasesIndex) {
    case 1: return 0;
    case 0: return 1;
    case 2: return 2;
    default: return 3;
  }
}

// Every protocol pause lasts 50 ms longer than asked, so wait(200) sleeps 250 ms.
void TesterLink::wait(int ms) { platform::clock().sleepMs(ms + 50); }

int TesterLink::ReadL5DeviceOpenComm__(int index, int baud) {
  // Only indexes 0..255 are opened, which is COM1 to COM256. The built name is used only in the
  // trace; the port itself opens by index.
  if (index < 0 || index > 255) return 0;
  CloseTesterPort();  // one port at a time
  std::string name = "\\\\.\\COM" + std::to_string(index + 1);
  Trace("ReadL5DeviceOpenComm__(%s, %d)\r\n", name.c_str(), baud);
  port_ = ports_.open(index);
  if (!port_) {
    Trace("ReadL5DeviceOpenComm__ ERR\r\n");
    return 0;
  }
  Trace("ReadL5DeviceOpenComm__ OK\r\n");
  port_->setLine(baud);
  // Both directions are purged before anything is sent, so bytes left from an earlier connection
  // are never read as a reply.
  port_->purge(true, true);
  // Some receivers take their power from DTR and RTS: a short DTR pulse wakes them.
  port_->setDtr(true);
  platform::clock().sleepMs(100);
  port_->setDtr(false);
  port_->setRts(true);
  // The settings cache is reset on each open, so values remembered from the earlier connection do
  // not keep SendTestSettings from sending.
  state.resetCache();
  if (onPortOpened) onPortOpened();
  return 1;
}

int TesterLink::ReadL5DeviceOpenComm_(GuidedTestState* dlg, int index) {
  // Each open leaves the stored-records mode, both in the link state and in the dialog's button.
  state.memMode = false;
  if (dlg) dlg->memButton = false;
  if (state.runMode == RunMode::Infrared || state.runMode == RunMode::Nanovex) return ReadL5DeviceOpenComm__(index, 9600);

  // Outside the RZT, a guided test first tries 19200 baud and asks IDN?. Only a reply holding both
  // words marks an RZTH. Any other reply closes the port, and the open falls through to 2400 baud.
  if (state.guidedTest && state.testerKind != kTesterRzt) {
    if (ReadL5DeviceOpenComm__(index, 19200)) {
      ComWR("S1\r\n");
      wait(200);
      PurgeTesterPort(1);
      ComWR("IDN?\r\n");
      wait(200);
      std::uint8_t reply[200] = {};
      int n = ComRd(reply, 199);
      // A read error of -1 is taken as an empty reply.
      if (n < 0 || n > 199) n = 0;
      std::string text(reinterpret_cast<const char*>(reply), static_cast<size_t>(n));
      if (text.find("KORVALIANT") != std::string::npos && text.find("RZTH") != std::string::npos) {
        state.testerKind = kTesterRzth;
        Trace("ReadL5DeviceOpenComm_ RZTH found\r\n");
        ComWR("00000001SDU\r\n");
        wait(200);
        PurgeTesterPort(1);
        return 1;
      }
      CloseTesterPort();
    }
  }
  // The LUXATOR 5 radio receiver and the RZT.
  return ReadL5DeviceOpenComm__(index, 2400);
}

// Reads single bytes for up to kPluginSearchMs (3000 ms) and waits 150 ms after each empty read.
// Each position accepts the character that any header has there, so "RzT" is found as well. A byte
// that does not match restarts at position 0 and is not itself tried as a first character, so
// "RRZT" is not found.
int TesterLink::ReadL5DeviceOpenCheckPlugin() {
  if (!port_) return 0;
  Trace("ReadL5DeviceOpenCheckPlugin...\r\n");
  static const char* kHeaders[] = {"RZT", "RZt", "Rzt", "RZh"};
  const std::int64_t start = nowTick();
  int position = 0;
  while (nowTick() - start < kPluginSearchMs) {
    std::uint8_t byte = 0;
    if (ComRd(&byte, 1) != 1) {
      wait(100);
      continue;
    }
    bool matches = false;
    for (const char* h : kHeaders)
      if (static_cast<std::uint8_t>(h[position]) == byte) matches = true;
    if (!matches) {
      position = 0;
      continue;
    }
    if (++position == 3) {
      Trace("ReadL5DeviceOpenCheckPlugin FOUND\r\n");
      return 1;
    }
  }
  Trace("ReadL5DeviceOpenCheckPlugin --not found--\r\n");
  return 0;
}

int TesterLink::ConnectTester(GuidedTestState* dlg, int port, bool search) {
  // Once the link was given up, every call reports success without opening anything.
  if (state.linkGivenUp) return 1;
  // A port of -1 means the remembered port, and any other value becomes the remembered one.
  if (port == -1 && state.rememberedPort != -1) port = state.rememberedPort;
  else state.rememberedPort = port;

  // Outside a test station the port value is used as the zero-based index itself.
  if (pmode != 1) return ReadL5DeviceOpenComm_(dlg, port);

  while (port == 0) {  // "USB-COM": search the ports for a plug-in tester
    // Without a search (a quiet re-open), the port found by the last search is opened again.
    if (!search) return ReadL5DeviceOpenComm_(dlg, state.foundPort);
    {
      ui::WaitCursor wait;
      for (int index : ports_.listPorts()) {
        // The indexes are zero-based, so index 9 would be COM10.
        if (index >= 9) break;  // only COM1 to COM9 are searched
        if (!ReadL5DeviceOpenComm_(dlg, index)) continue;
        if (ReadL5DeviceOpenCheckPlugin()) {
          state.foundPort = index;
          return 1;
        }
        CloseTesterPort();
      }
    }
    // Without a dialog, as in a re-open after a write error, or when the user does not choose
    // Retry, the search ends.
    if (!dlg || app::MsgBox(app::kMbError | ui::mb::kRetryCancel, kNoTesterFound, "USB/COM") != ui::IDRETRY) {
      // The test goes on without a tester.
      state.linkGivenUp = true;
      return 1;
    }
    std::optional<int> chosen;
    if (configurationDialog) chosen = configurationDialog();
    if (!chosen) {
      // No other port was chosen: searching again would find nothing new, so the test goes on
      // without a tester (and a station without a person never loops here).
      state.linkGivenUp = true;
      return 1;
    }
    // A chosen value of 0 loops into a new search; the values 1..9 leave the loop.
    port = *chosen;
    state.linkGivenUp = false;
  }
  // A station port value counts from 1: value 3 opens index 2, "\\.\COM3". Values outside 1..9
  // open nothing and return 0.
  if (port >= 1 && port <= 9) return ReadL5DeviceOpenComm_(dlg, port - 1);
  return 0;
}

void TesterLink::CloseTesterPort() { port_.reset(); }

void TesterLink::PurgeTesterPort(int both) {
  if (port_) port_->purge(both == 1, true);
}

int TesterLink::ComRd(std::uint8_t* buffer, int max) {
  // While the hold-off time after a settings frame has not passed, reads return 0 bytes. The first
  // read after it purges only the receive buffer, dropping what the tester sent meanwhile, and
  // clears the hold-off.
  if (state.readHoldOff != 0) {
    // After a settings frame the tester needs a while before its records count again.
    if (nowTick() < state.readHoldOff) return 0;
    PurgeTesterPort(0);
    state.readHoldOff = 0;
  }
  int result = port_ ? port_->read(buffer, max) : 0;
  traceBytes("ComRd", result, buffer);
  return result;
}

int TesterLink::ComWR(const std::uint8_t* bytes, int length) {
  // A length of -1 means NUL-terminated text, as the const char* overload passes.
  if (length == -1) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
  traceBytes("ComWR", length, bytes);
  int result = port_ ? port_->write(bytes, length) : 0;
  // Only a negative write result re-opens. The reopening_ flag is needed because the re-open
  // itself writes through ComWR (S1, IDN?), and a failure there would otherwise re-open again and
  // again.
  if (result < 0) {
    Trace("####COM err! - reopening\r\n");
    CloseTesterPort();
    if (!reopening_) {
      // Quietly, on the remembered port (or the one the search found), without searching.
      reopening_ = true;
      // With port -1 the remembered port is used. At a station whose remembered value is 0,
      // search=false opens the port of the last search.
      ConnectTester(nullptr, -1, false);
      reopening_ = false;
    }
  }
  return result;
}

// Works only for an RZTH with an open port, and starts every call with S1 and a purge. fetch 1
// asks for MSE and keeps the current mode. Any other value toggles memMode: leaving it sends SDU
// at once, while entering only sets the flag.
void TesterLink::SetRzthTransfer(int fetch) {
  if (!port_ || state.testerKind != kTesterRzth) return;
  ComWR("S1\r\n");
  wait(200);
  PurgeTesterPort(1);
  if (fetch == 1) {
    PurgeTesterPort(1);
    ComWR("00000001MSE\r\n");
    wait(200);
    return;
  }
  if (state.memMode) {
    state.memMode = false;
    ComWR("00000001SDU\r\n");
  } else {
    state.memMode = true;  // the next poll asks for the stored records
  }
}

void TesterLink::sendFrame(int code, int value) {
  // The value is cut to one byte. The largest value sent, 3 + 8 * 22 = 179, fits.
  const std::uint8_t frame[4] = {'C', static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(value), 0x0D};
  ComWR(frame, 4);
}

void TesterLink::SendTestSettings(GuidedTestState& dlg) {
  auto& cache = state.cache;
  const bool rzth = dlg.tester == TesterChoice::Rzth;
  bool sent = false;
  // The first frame of a call waits 150 ms before it, and each frame waits 110 ms after it. No
  // frame at all means no pause.
  auto send = [&](int code, int value) {
    if (!sent) wait(100);
    sendFrame(code, value);
    wait(60);
    sent = true;
  };

  // Field 215 "0" clears PE; any other text, empty included, sets 0x80. PE is compared only as
  // zero or non-zero, so any non-zero cached value counts as 0x80.
  int pe = dlg.record.get(215) == "0" ? 0 : 0x80;
  if ((pe == 0) != (cache[kCachePe] == 0)) {
    Trace("->RZT PE=%d\r\n", pe);
    send(1, pe);
    cache[kCachePe] = pe;
  }

  int classValue = dlg.classII ? 1 : 0;
  if (classValue != cache[kCacheClass]) {
    Trace("->RZT KL=%d\r\n", classValue);
    send(12, classValue);
    cache[kCacheClass] = classValue;
  }

  int touch = dlg.touchableParts ? 1 : 0;
  // Only bit 0 comes from the dialog. The other bits are kept from the cache: bit 1 for an RZTH,
  // bits 1 and 2 for other testers. While the cache holds -1, only bit 0 is sent.
  if (cache[kCacheTouchFlags] != -1) touch |= cache[kCacheTouchFlags] & (rzth ? 0x02 : 0x06);
  if (touch != cache[kCacheTouchFlags]) {
    Trace("->RZT Beru=%d\r\n", touch & 1);
    Trace("->RZT zange=%d\r\n", (touch >> 1) & 1);
    if (rzth) Trace("->RZT perd=%d\r\n", (touch >> 2) & 1);
    send(13, touch);
    cache[kCacheTouchFlags] = touch;
  }

  int flags = static_cast<int>(dlg.record.number(226).value_or(0));
  // Inspection is 0x01, function test 0x20, cooker 0x40 and converter 0x80, so inspection plus
  // cooker gives 0x41. An RZTH also gets 0x02 for the insulation measurement, and 0x04 unless bit
  // 4 is set in the number of field 226 (0 when that field does not read).
  int inspection = (dlg.inspection ? 0x01 : 0) | (dlg.functionTest ? 0x20 : 0) | (dlg.cooker ? 0x40 : 0) |
                   (dlg.converter ? 0x80 : 0);
  if (rzth) inspection |= (dlg.isoMeasurement ? 0x02 : 0) | ((flags & 4) ? 0 : 0x04);
  if (inspection != cache[kCacheInspection]) {
    Trace("->RZT Sicht=%d\r\n", inspection & 1);
    if (rzth) {
      Trace("->RZT IsoMess=%d\r\n", (inspection >> 1) & 1);
      Trace("->RZT SchutzltrPoss=%d\r\n", (inspection >> 2) & 1);
    }
    Trace("->RZT Funktionstest=%d\r\n", (inspection >> 5) & 1);
    Trace("->RZT Herd=%d\r\n", (inspection >> 6) & 1);
    Trace("->RZT FU=%d\r\n", (inspection >> 7) & 1);
    send(14, inspection);
    cache[kCacheInspection] = inspection;
  }

  int connection = dlg.connectionIndex;
  // The connection must lie in 0..3 for an RZTH and in 0..1 otherwise, and the heating index in
  // 0..22. Anything outside becomes 0. An RZTH with connection 0 is capped at heating 10. Both
  // travel in one value, connection + 8 * heating: connection 1 with heating 4 sends 33.
  if (connection < 0 || connection > (rzth ? 3 : 1)) connection = 0;
  int heating = dlg.heatingIndex;
  if (heating < 0 || heating > 22) heating = 0;
  if (rzth && connection == 0 && heating > 10) heating = 10;
  if (connection != cache[kCacheConnection] || heating != cache[kCacheHeating]) {
    Trace("->RZT Ansch+HLeist=%d\r\n", connection + 8 * heating);
    send(15, connection + 8 * heating);
    cache[kCacheConnection] = connection;
    cache[kCacheHeating] = heating;
  }

  int phases = phasesCode(dlg.phasesIndex);
  if (phases != cache[kCachePhases]) {
    Trace("->RZT Phas=%d\r\n", phases);
    send(16, phases);
    cache[kCachePhases] = phases;
  }

  // The length in field 201 (0 when it does not read) is reduced to the class the tester takes.
  int length = GuidedTestState::peLengthClass(dlg.record.number(201).value_or(0));
  if (length != cache[kCacheLength]) {
    Trace("->RZT Lang=%d\r\n", length);
    send(17, length);
    cache[kCacheLength] = length;
  }

  int cross = std::clamp(dlg.crossSectionIndex, 0, 7);
  if (cross != cache[kCacheCrossSection]) {
    Trace("->RZT Querrsh=%d\r\n", cross);
    send(18, cross);
    cache[kCacheCrossSection] = cross;
  }

  // After any frame, the receive buffer is purged and reads stay at 0 bytes for kHoldOffMs (2000
  // ms), so records the tester sends while it takes the settings are dropped.
  if (sent) {
    wait(100);
    PurgeTesterPort(0);
    state.readHoldOff = nowTick() + kHoldOffMs;
  }
}

void TesterLink::SendQuestionAnswers(int answer) {
  if (!port_) return;
  wait(100);
  // The answer frame keeps the low six bits of the cached inspection flags (0 while the cache
  // holds -1) and adds 0x40 for 100 or 0x80 for 200. A cached 0x61 with answer 200 sends 0x21 |
  // 0x80 = 0xA1. The answer is not written back to the cache.
  int flags = state.cache[kCacheInspection] < 0 ? 0 : state.cache[kCacheInspection] & 0x3F;
  if (answer == 100) flags |= 0x40;
  if (answer == 200) flags |= 0x80;
  Trace("->RZT QEnd Sicht=%d\r\n", flags & 1);
  Trace("->RZT      Funktionstest=%d\r\n", (flags >> 5) & 1);
  Trace("->RZT      Herd=%d\r\n", (flags >> 6) & 1);
  Trace("->RZT      FU=%d\r\n", (flags >> 7) & 1);
  sendFrame(14, flags);
  wait(60);
  // The touch frame closes the questions with 0xC0 added to the cached touch flags.
  int touch = (state.cache[kCacheTouchFlags] < 0 ? 0 : state.cache[kCacheTouchFlags]) | 0xC0;
  Trace("->RZT QClose & Beru=%d\r\n", touch);
  sendFrame(13, touch);
  wait(100);
  PurgeTesterPort(0);
  state.readHoldOff = nowTick() + kHoldOffMs;
}

void TesterLink::SendFinishOrReset(int reset) {
  if (!port_) return;
  wait(60);
  if (reset == 1) {
    Trace("->RZT Reset\r\n");
    // A reset sends 16 in the inspection frame. A finish sends the cached touch flags with 0x10.
    // Either is followed by a 1050 ms pause and a receive purge.
    sendFrame(14, 16);
  } else {
    int touch = (state.cache[kCacheTouchFlags] < 0 ? 0 : state.cache[kCacheTouchFlags]) | 0x10;
    Trace("->RZT Finish & Beru=%d\r\n", touch);
    sendFrame(13, touch);
  }
  wait(1000);
  PurgeTesterPort(0);
}

void TesterLink::clearLineErrors() {
  if (!port_) return;
  // Makes up to 20 queries and stops at the first one that works and reports no error.
  for (int i = 0; i < 20; ++i)
    if (port_->queryErrors()) break;
}

void TesterLink::reopenAfterSilence(GuidedTestState* dialog) {
  // Closing first and pausing 550 ms lets the line settle. The re-open uses the settings' port
  // without a search.
  CloseTesterPort();
  wait(500);
  ConnectTester(dialog, currentPort, false);
}

}  // namespace online
