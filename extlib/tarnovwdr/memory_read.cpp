/*
 * Reads a framed tester's memory over a TesterLink. It identifies the tester, asks for the head
 * frame with the record count and type line, collects that many 'r' frames and a closing 'e', then
 * writes either a reader log or, for families that send a finished data file, that file itself.
 * Every step returns its error code at once, and a file is written only after the whole transfer
 * succeeded, through writeFileAtomic. clearTesterMemory tries each family's rate in turn until a
 * tester answers.
 */
#include "memory_read.h"

#include <cstdlib>

#include "data/data_writer.h"
#include "data/file_layout.h"
#include "driver_log.h"
#include "error_codes.h"
#include "platform/files.h"
#include "reader_log.h"
#include "tester_link.h"

namespace drv {
namespace {

// "count;type line" of the 'h' frame.
bool parseMemoryHead(const std::string& payload, long& count, std::string& typeLine) {
  size_t semi = payload.find(';');
  // The count is one to nine digits before the first ';', so it fits a long; the rest, possibly
  // empty, is the type line.
  if (semi == std::string::npos || semi == 0 || semi > 9) return false;
  count = 0;
  for (size_t i = 0; i < semi; ++i) {
    if (payload[i] < '0' || payload[i] > '9') return false;
    count = count * 10 + (payload[i] - '0');
  }
  typeLine = payload.substr(semi + 1);
  return true;
}

int identify(TesterLink& link, const TesterFamily& family, std::string& id) {
  if (int e = link.ask('I', "", 'i', id, TesterLink::kAnswerTimeoutMs)) return e;
  log("ID <%s>\r\n", escapeLogText(id).c_str());
  if (!family.identifies(id)) return kErrUnknownDevice;
  return kOk;
}

}  // namespace

int readTesterMemory(const TesterFamily& family, int portIndex, const std::string& logPath, ProgressCallback progress) {
  log("read %s port %d -> <%s>\r\n", family.name, portIndex, logPath.c_str());
  TesterLink link(progress);
  if (int e = link.open(portIndex, family.baudRate)) return e;
  ReaderLog record;
  record.device = family.name;
  if (int e = identify(link, family, record.identification)) return e;
  if (progress && progress(0, 100)) return kErrCancelled;

  std::string head;
  if (int e = link.ask('R', "", 'h', head, TesterLink::kFrameTimeoutMs)) return e;
  long count = 0;
  if (!parseMemoryHead(head, count, record.typeLine)) return kErrTransmission;
  log("memory: %ld record(s) <%s>\r\n", count, escapeLogText(record.typeLine).c_str());
  if (!family.holds(record.typeLine)) return kErrUnexpectedKind;
  // An empty memory, and more records than a data file can hold, are refused before any record
  // frame is read.
  if (count == 0) return kErrNothingStored;
  if (count > static_cast<long>(data::kMaxRecords)) return kErrTooLarge;

  // count record frames and then one end frame: i runs up to count inclusive, and only i == count
  // may, and must, be 'e'.
  for (long i = 0; i <= count; ++i) {
    char type = 0;
    std::string payload;
    int e = link.next(type, payload, TesterLink::kFrameTimeoutMs);
    if (e == kErrNoAnswer) e = kErrLineBrokenOff;  // it spoke before: the transfer stopped
    if (e) return e;
    bool last = i == count;
    if (type != (last ? 'e' : 'r')) {
      log("frame '%c' at record %ld\r\n", type, i + 1);
      return kErrTransmission;
    }
    if (!last) record.records.push_back(std::move(payload));
    // Progress counts the end frame too: with 3 records it reports 25, 50, 75 and 100.
    if (progress && progress(static_cast<int>((i + 1) * 100 / (count + 1)), 100)) return kErrCancelled;
  }
  // The port is closed before any file is written.
  link.close();

  if (family.sendsDataFile(record.typeLine)) {
    std::string file = record.typeLine + "\r\n";
    for (std::string r : record.records) {
      for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';  // a record stays one line
      file += r + "\r\n";
    }
    if (!platform::writeFileAtomic(logPath, file)) return kErrLogNotWritable;
    log("memory sent as a data file\r\n");
    return kLogIsDataFile;
  }
  if (!platform::writeFileAtomic(logPath, formatReaderLog(record))) return kErrLogNotWritable;
  return kOk;
}

int clearTesterMemory(int portIndex) {
  int result = kErrNoAnswer;
  // doranexFamily's rate is tried first. Only a missing answer moves on to qsmInterface; any other
  // error, or an answer, ends the loop.
  for (const TesterFamily* family : {&doranexFamily(), &qsmInterface()}) {
    TesterLink link(nullptr);
    if (int e = link.open(portIndex, family->baudRate)) return e;
    std::string id, answer;
    result = link.ask('I', "", 'i', id, TesterLink::kAnswerTimeoutMs);
    if (result == kErrNoAnswer) continue;  // perhaps a tester of the other rate
    if (result) return result;
    // An identification that nanovexMemory accepts is taken at either rate as well.
    if (!family->identifies(id) && !nanovexMemory().identifies(id)) return kErrUnknownDevice;
    log("CLEARMEM <%s>\r\n", escapeLogText(id).c_str());
    return link.ask('C', "", 'c', answer, TesterLink::kFrameTimeoutMs);
  }
  // Still kErrNoAnswer when neither rate got an answer.
  return result;
}

}  // namespace drv
