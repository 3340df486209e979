// The testers of the on-line appliance test as the simulator plays them: the LUXATOR 5 receiver
// (radio records with addresses, IR "Lxr5" records), the plug-in testers RZT (all three record
// formats) and RZTH (identification, "SDU"/"MSE" transfer, stored records), and the NANOVEX
// lines. Each plays a measurement sequence (a full test: new test, RSL, RISO, IS, IDIFF, end),
// each step for a few seconds as a real tester reports a running measurement, with the faults a
// real line shows: wrong checksums, a second tester's records, stray bytes, silence.
//
// The model has no clock and no line: the simulator hands it what arrived and asks it for the
// next transmission at its pace.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testersim {

enum class OnlineKind { Rzth, Rzt, RztLower, RztPlain, Radio, RadioPlain, Infrared, Nanovex };

// "rzth", "rzt", "rzt-lower", "rzt-plain", "lx5", "lx5-plain" (a receiver that sends the value and
// its type only, without an address), "lx5-ir", "nanovex".
std::optional<OnlineKind> onlineKindByName(const std::string& name);

struct OnlineOptions {
  OnlineKind kind = OnlineKind::Rzth;
  int serial = 1234;           // of the plug-in tester
  std::string address = "07";  // of the radio tester
  std::string foreignAddress;   // a second radio tester nearby, each of its steps after ours
  bool fail = false;           // values beyond the limits
  bool wrongSum = false;       // every third record with a wrong checksum
  bool foreignSerial = false;  // every other record from a second plug-in tester
  bool stray = false;          // stray bytes before every record
  long silenceAfter = 0;       // stop sending after this many records (0: never)
  int repeats = 12;            // transmissions per measurement step
  bool checkRate = true;       // bytes and records only at the tester's baud rate
};

class OnlineTester {
 public:
  explicit OnlineTester(OnlineOptions options);

  // The baud rate the tester listens and sends on.
  int rate() const;
  // Takes bytes the program wrote at the given rate; returns what the tester answers at once.
  std::string receive(const std::string& bytes, int lineRate);
  // The next transmission at the tester's pace ("" when it sends nothing now).
  std::string nextTransmission(int lineRate);

  // What the tester was told: text commands ("IDN?") and command frames as "C<code>=<value>".
  const std::vector<std::string>& commands() const { return commands_; }
  bool streaming() const { return streaming_; }
  long recordsSent() const { return sent_; }

 private:
  void handleCommand(const std::string& text, std::string* reply);
  std::string withFaults(std::string record);
  // The RZTH's answer to a memory request: its stored test as one record.
  std::string storedTest();

  OnlineOptions opt_;
  std::string pending_;
  std::vector<std::string> commands_;
  std::vector<std::string> sequence_;  // one transmission per step
  size_t step_ = 0;
  int repeat_ = 0;
  bool streaming_ = false;
  long sent_ = 0;
};

}  // namespace testersim
