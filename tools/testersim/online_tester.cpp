/*
 * Builds a fixed list of transmissions for the chosen tester kind at construction and plays it
 * back. nextTransmission steps through the list, giving each entry repeats times before moving on
 * and wrapping at the end. The optional faults are applied to each record as it goes out. receive
 * splits the program's bytes into 4-byte command frames and CR LF text commands, and only the RZTH
 * answers text commands. Its "SDU" command turns on the streaming that the other kinds have from
 * the start. sent_ counts every record given out, and both the fault pattern and silenceAfter go
 * by it.
 */
#include "tools/testersim/online_tester.h"

#include "online/plugin_record.h"
#include "online/record_matcher.h"
#include "online/simulated_records.h"

namespace testersim {

std::optional<OnlineKind> onlineKindByName(const std::string& name) {
  if (name == "rzth") return OnlineKind::Rzth;
  if (name == "rzt") return OnlineKind::Rzt;
  if (name == "rzt-lower") return OnlineKind::RztLower;
  if (name == "rzt-plain") return OnlineKind::RztPlain;
  if (name == "lx5") return OnlineKind::Radio;
  if (name == "lx5-plain") return OnlineKind::RadioPlain;
  if (name == "lx5-ir") return OnlineKind::Infrared;
  if (name == "nanovex") return OnlineKind::Nanovex;
  // Any other name, the empty one included, gives nullopt.
  return std::nullopt;
}

namespace {

online::RecordFormat formatOf(OnlineKind k) {
  switch (k) {
    case OnlineKind::Rzt: return online::RecordFormat::RztVersioned;
    case OnlineKind::RztLower: return online::RecordFormat::RztLower;
    case OnlineKind::RztPlain: return online::RecordFormat::RztPlain;
    // formatOf is only called for plug-in kinds, so the default case serves Rzth alone.
    default: return online::RecordFormat::Rzth;
  }
}

bool isPlugin(OnlineKind k) {
  return k == OnlineKind::Rzth || k == OnlineKind::Rzt || k == OnlineKind::RztLower || k == OnlineKind::RztPlain;
}

}  // namespace

OnlineTester::OnlineTester(OnlineOptions options) : opt_(std::move(options)) {
  if (opt_.repeats < 1) opt_.repeats = 1;
  if (isPlugin(opt_.kind)) {
    // fail turns the sequence's pass flag off.
    sequence_ = online::fullTestSequence(formatOf(opt_.kind), opt_.serial, !opt_.fail);
  } else if (opt_.kind == OnlineKind::Radio || opt_.kind == OnlineKind::RadioPlain) {
    // RSL, RISO, IEA, IS, IDIFF, voltage, current: each value as the receiver reports it.
    const struct {
      int pass, fail;
      char type;
    } kValues[] = {{12, 45, '0'}, {250, 20, '8'}, {50, 420, '7'}, {100, 800, '5'},
                   {50, 420, '4'},  {2300, 2300, '1'}, {120, 120, '2'}};
    for (const auto& v : kValues) {
      // With fail the fail column is used, otherwise the pass column; e.g. the first entry sends
      // 45 or 12.
      int digits = opt_.fail ? v.fail : v.pass;
      if (opt_.kind == OnlineKind::RadioPlain) {
        sequence_.push_back(online::plainRadioRecord(digits, v.type));
        continue;
      }
      sequence_.push_back(online::radioRecord(opt_.address, digits, v.type));
      // The second tester measures another appliance: the values of the other scenario.
      if (!opt_.foreignAddress.empty())
        sequence_.push_back(online::radioRecord(opt_.foreignAddress, opt_.fail ? v.pass : v.fail, v.type));
    }
  } else if (opt_.kind == OnlineKind::Infrared) {
    const char* kRecords[] = {"Lxr500120000\r\n", "Lxr502508000\r\n", "Lxr500507000\r\n", "Lxr501005000\r\n",
                              "Lxr500504000\r\n"};
    for (const char* r : kRecords) sequence_.push_back(r);
  } else {
    const char* kLines[] = {"NANOVEX PRO USB;F:023405 044;1;RSLD; 0.33OHM; 212.mA;1; \r\n",
                            "NANOVEX PRO USB;F:023405 044;2;RSLF; 0.22OHM; 212.mA;1; \r\n",
                            "NANOVEX PRO USB;F:023405 044;3;RISO;>9.99MOHM; 536.V;1; \r\n",
                            "NANOVEX PRO USB;F:023405 044;4;IDIF; 0.14mA; ----;1;\r\n",
                            "NANOVEX PRO USB;F:023405 044;5;IBER; 0.04mA; ----;1;\r\n"};
    for (const char* l : kLines) sequence_.push_back(l);
  }
  // The RZTH sends only when asked; the others as soon as the line is open.
  streaming_ = opt_.kind != OnlineKind::Rzth;
}

int OnlineTester::rate() const {
  switch (opt_.kind) {
    case OnlineKind::Rzth: return 19200;
    case OnlineKind::Infrared:
    case OnlineKind::Nanovex: return 9600;
    default: return 2400;
  }
}

std::string OnlineTester::receive(const std::string& bytes, int lineRate) {
  // Bytes at another rate are dropped without buffering, as the tester would not read them.
  if (opt_.checkRate && lineRate != rate()) return {};  // garbled at another rate
  pending_ += bytes;
  std::string reply;
  for (;;) {
    // The frame's code and value bytes are written as unsigned numbers; e.g. "C", 0x05, 0xFF, CR
    // is logged as "C5=255".
    if (pending_.size() >= 4 && pending_[0] == 'C' && pending_[3] == '\r') {
      // A command frame: "C", code, value, CR.
      commands_.push_back("C" + std::to_string(static_cast<std::uint8_t>(pending_[1])) + "=" +
                          std::to_string(static_cast<std::uint8_t>(pending_[2])));
      pending_.erase(0, 4);
      continue;
    }
    size_t end = pending_.find("\r\n");
    // A text command needs CR LF, and a 'C' with fewer than 4 bytes waits for the rest of its
    // frame.
    if (end == std::string::npos || (!pending_.empty() && pending_[0] == 'C' && pending_.size() < 4)) break;
    std::string text = pending_.substr(0, end);
    pending_.erase(0, end + 2);
    handleCommand(text, &reply);
  }
  // With no terminator in sight, more than 256 pending bytes are thrown away so noise cannot fill
  // memory.
  if (pending_.size() > 256) pending_.clear();
  return reply;
}

void OnlineTester::handleCommand(const std::string& text, std::string* reply) {
  commands_.push_back(text);
  // Every kind logs the command, but only the RZTH answers or acts on it.
  if (opt_.kind != OnlineKind::Rzth) return;
  if (text == "IDN?") *reply += "KORVALIANT,RZTH,V48E,SN" + std::to_string(opt_.serial) + "\r\n";
  else if (text == "00000001SDU") streaming_ = true;
  else if (text == "00000001MSE") *reply += storedTest();  // answered at once, as the tester does
}

std::string OnlineTester::withFaults(std::string record) {
  if (isPlugin(opt_.kind)) {
    // sent_ is taken before this record is counted, so the 2nd, 4th, ... records come from the
    // other tester.
    if (opt_.foreignSerial && sent_ % 2 == 1) {
      auto r = online::unpackPluginRecord(record);
      if (r) {
        // A second tester nearby, with the next serial number.
        int foreign = (opt_.serial + 1) & 0x0FFF;
        r->bytes[0] = static_cast<std::uint8_t>(foreign & 0xFF);
        r->bytes[1] = static_cast<std::uint8_t>((r->bytes[1] & 0xF0) | (foreign >> 8));
        record = online::encodePluginRecord(*r);
      }
    }
    // With wrongSum the 3rd, 6th, ... records (sent_ 2, 5, ...) have their last byte flipped with
    // 0x5A.
    if (opt_.wrongSum && sent_ % 3 == 2) record.back() = static_cast<char>(record.back() ^ 0x5A);
  }
  // Stray bytes go in front of every kind's records, not only the plug-in ones.
  if (opt_.stray) record = std::string("\x01\xFFxx", 4) + record;
  return record;
}

std::string OnlineTester::storedTest() {
  if (opt_.silenceAfter > 0 && sent_ >= opt_.silenceAfter) return {};
  // One stored record of the whole test.
  online::PluginValues v;
  v.serial = opt_.serial;
  v.memory = true;
  v.rsl = 120;
  v.riso = 250;
  v.touchCurrent = 100;
  v.idiff = 50;
  v.inspection = v.functionTest = true;
  ++sent_;
  // storedTest bypasses withFaults, but its ++sent_ still moves the fault pattern and the silence
  // count.
  return online::encodePluginRecord(online::packPluginValues(v, online::RecordFormat::Rzth, 48, 'E'));
}

std::string OnlineTester::nextTransmission(int lineRate) {
  // Rate, silence and streaming are all checked before step_ moves, so a refused call leaves the
  // position unchanged.
  if (opt_.checkRate && lineRate != rate()) return {};
  if (opt_.silenceAfter > 0 && sent_ >= opt_.silenceAfter) return {};
  if (!streaming_ || sequence_.empty()) return {};
  std::string record = sequence_[step_];
  // With repeats 12, an entry is given out 12 times before step_ advances; after the last entry it
  // wraps to 0.
  if (++repeat_ >= opt_.repeats) {
    repeat_ = 0;
    step_ = (step_ + 1) % sequence_.size();
  }
  record = withFaults(record);
  ++sent_;
  return record;
}

}  // namespace testersim
