/*
 * Takes master-data records from two tester dialogs. KALORIN text frames drive a small state
 * machine of BEGIN, R, F, E and END steps, while each QXN frame carries one hex-encoded record
 * that is decoded whole. Both paths end in store, which appends under the mutex and, when a
 * received file is set, rewrites that file from every record held so far. QxnSimulator reads
 * CR-ended frames from its pseudo-terminal and checks the checksum after the last "$". It then
 * passes the text to its receiver and sends the answer back as a command frame.
 */
#include "tools/testersim/master_data_receiver.h"

#include "data/data_writer.h"
#include "device/command_frame.h"
#include "extlib/tarnovwdr/master_data_protocol.h"

namespace testersim {
namespace {

namespace md = drv::masterdata;

// rfind from position 0 can only match at the very start, so it tests the prefix without scanning
// the rest of s.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::optional<std::string> MasterDataReceiver::onKaloFrame(const std::string& text) {
  // A frame without the prefix is no master data; nullopt lets the caller try its other commands.
  if (!startsWith(text, "STAMM0!")) return std::nullopt;
  std::string rest = text.substr(7);
  if (rest == "BEGIN") {
    transfer_ = true;
    // BEGIN starts over, so a record left open by an earlier transfer is dropped unstored.
    open_.reset();
    return std::string(md::kTaken);
  }
  if (rest == "END") {
    // A transfer ends well only after BEGIN and with no record still open. BEGIN, R1, F..., END
    // without E1 is refused, and the transfer is closed all the same.
    bool ok = transfer_ && !open_;
    transfer_ = false;
    if (ok) ++ended_;
    return std::string(ok ? md::kTaken : md::kRefused);
  }
  // Any step outside a BEGIN...END transfer is refused.
  if (!transfer_ || rest.empty()) return std::string(md::kRefused);
  char kind = rest[0];
  std::string arg = rest.substr(1);
  if (kind == 'R') {
    open_ = ReceivedRecord{};
    // atoi gives 0 for a non-numeric argument, so "R" and "Rx" both open record 0.
    openNumber_ = std::atoi(arg.c_str());
    return std::string(md::kTaken);
  }
  if (kind == 'F' && open_) {
    std::vector<std::pair<int, std::string>> fields;
    if (!md::parseFieldList(arg, fields)) return std::string(md::kRefused);
    // A field number seen twice keeps the later text.
    for (auto& f : fields) (*open_)[f.first] = f.second;
    return std::string(md::kTaken);
  }
  // The record is stored only when E names the open record's number; a mismatch is refused and
  // leaves the record open.
  if (kind == 'E' && open_ && std::atoi(arg.c_str()) == openNumber_) {
    store(std::move(*open_));
    open_.reset();
    return std::string(md::kTaken);
  }
  return std::string(md::kRefused);
}

std::optional<std::string> MasterDataReceiver::onQxnFrame(const std::string& text, const std::string& id) {
  // The port search is answered with the id the caller passes, not with a fixed text.
  if (text == md::kQxnQuery) return id;
  if (text == md::kQxnEnd) {
    // Unlike the KALORIN END, the QXN end counts a transfer without any state check.
    ++ended_;
    return std::string(md::kTaken);
  }
  if (!startsWith(text, md::kQxnRecordPrefix)) return std::nullopt;
  std::string bytes;
  // The hex after the prefix must decode, and decodeQxnRecord must then accept the bytes; either
  // failure is refused and stores nothing.
  if (!md::fromHex(text.substr(std::string(md::kQxnRecordPrefix).size()), bytes)) return std::string(md::kRefused);
  auto record = md::decodeQxnRecord(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!record) return std::string(md::kRefused);
  ReceivedRecord r;
  for (auto& f : md::qxnRecordFields(*record)) r[f.first] = f.second;
  store(std::move(r));
  return std::string(md::kTaken);
}

std::vector<ReceivedRecord> MasterDataReceiver::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

void MasterDataReceiver::store(ReceivedRecord record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(record));
  // The file is rebuilt from all records each time, so it holds every record taken so far, at a
  // cost that grows with the count.
  if (receivedFile_.empty()) return;
  data::DataFileWriter writer(headerCode_);
  for (const auto& r : records_) {
    writer.record();
    for (const auto& f : r) writer.field(f.first, f.second);
  }
  writer.writeTo(receivedFile_);
}

// The QXN receiver writes its file with the header code "VDE0LX5" instead of the default.
QxnSimulator::QxnSimulator(QxnOptions options) : opt_(std::move(options)), receiver_("VDE0LX5") {
  receiver_.setReceivedFile(opt_.receivedFile);
}

bool QxnSimulator::start(std::string* error) { return line_.open(error); }

void QxnSimulator::reply(const std::string& text) {
  // With garbage set, noise bytes go ahead of the frame. If a byte cannot be written within 2 s,
  // the rest of the reply is given up.
  std::string bytes = (opt_.garbage ? std::string("\x11\x13\n$~?\r") : std::string()) + device::commandFrame(text);
  for (unsigned char c : bytes)
    if (!line_.writeByte(c, 2000)) return;
}

void QxnSimulator::run(const std::atomic<bool>& stop) {
  std::string line;
  while (!stop.load()) {
    std::uint8_t b;
    if (!line_.readByte(b, 50)) continue;
    // A silent tester still drains the line but never answers.
    if (opt_.silent) continue;
    if (b != '\r') {
      // Only printable bytes are kept, and at most 2100 of them, so noise without a CR cannot grow
      // the line without end.
      if (b >= 0x20 && b < 0x7F && line.size() < 2100) line.push_back(static_cast<char>(b));
      continue;
    }
    std::string frame;
    frame.swap(line);
    if (frame.empty()) continue;
    // Without a "$", substr(0, npos) takes the whole frame, and the npos test below then refuses
    // it.
    size_t dollar = frame.rfind('$');
    std::string text = frame.substr(0, dollar);
    if (dollar == std::string::npos || frame.substr(dollar + 1) != device::commandChecksum(text)) {
      reply(md::kLineError);
      continue;
    }
    if (opt_.trace) *opt_.trace << "testersim: QXN " << text.substr(0, 40) << std::endl;
    auto answer = receiver_.onQxnFrame(text, opt_.id);
    // Frames the receiver does not know are answered with the line error.
    reply(answer ? *answer : std::string(md::kLineError));
  }
}

}  // namespace testersim
