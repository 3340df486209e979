/*
 * Serves the DDE conversation on the program's own socket, all inside callbacks on the front end's
 * descriptor watches. A connection waits in pending_ until its first message; only an initiate
 * naming the service (or naming nothing) moves it into conversation_, and any other first message
 * drops it. Requests are answered by DdeRequestAnswer, in text or in a one-cell table block.
 * Execute commands change the table request of the data model or post an exit. endConversation
 * closes the conversation's socket and resets the table request in every case. terminateAll sends
 * our terminate first and then keeps serving until the partner's terminate arrives.
 */
#include "office/dde_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <poll.h>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "data/data_model.h"
#include "office/office_messages.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/local_socket.h"
#include "report/company_header.h"
#include "report/data_record_source.h"
#include "report/field_value.h"

namespace office {
namespace {

using dde::Kind;
using dde::Message;

// A function-local static, so the handler can be set before or after the server starts, and
// running it when it is unset does nothing.
std::function<void()>& openHandler() {
  static std::function<void()> h;
  return h;
}

// The code a partner reads for each data kind.
constexpr const char* kKindCodes[16] = {"100", "101", "700", "701", "702", "701", "751", "601",
                                        "5",   "204", "110", "670", "805", "602", "603", "4"};

// Only ASCII letters are changed, so keys compare without regard to case: "GRNUM" becomes "grnum".
std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The first word of a text (at most 19 characters) and the rest after the blanks that follow it.
std::string firstWord(const std::string& text, std::string* rest) {
  // Example: "cname  3" gives "cname" with rest "3"; a text with no blank gives the whole text
  // (cut to 19) and an empty rest.
  size_t end = text.find(' ');
  std::string word = text.substr(0, end).substr(0, 19);
  if (rest) {
    size_t next = end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    *rest = next == std::string::npos ? std::string() : text.substr(next);
  }
  return word;
}

// Data are ready once a file was loaded for the partner or a table file was read or written.
bool dataReady() {
  const data::TableRequest& t = data::model().tableRequest;
  // "open" and "open2" set state to 1; only a later step makes it 2 or fills targetPath.
  return t.state >= 2 || !t.targetPath.empty();
}

// The answer block of a request: text with CR LF and NUL, or a one-cell fast table.
std::string answerBlock(const std::string& text, std::uint16_t format) {
  // Text answers end in CR LF and one NUL. Any other format gets a cell of at most 255 bytes: six
  // 16-bit little-endian words, the last being the cell length plus one, then a length byte and
  // the cell. Example: "12" gives the words 16, 4, 1, 1, 2, 3, then byte 2, then "12".
  if (format == dde::kFormatText) return text + "\r\n" + std::string(1, '\0');
  std::string cell = text.substr(0, 255);
  std::string out;
  for (unsigned w : {16u, 4u, 1u, 1u, 2u, static_cast<unsigned>(cell.size() + 1)}) {
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(w >> 8);
  }
  out += static_cast<char>(cell.size());
  return out + cell;
}

}  // namespace

std::optional<std::string> DdeRequestAnswer(const std::string& itemText) {
  std::string item = itemText;
  bool question = false, apostrophe = false;
  for (int i = 0; i < 2 && !item.empty(); ++i) {
    if (item[0] == '?' && !question) question = true;
    else if (item[0] == '\'' && !apostrophe) apostrophe = true;
    else break;
    item.erase(0, 1);
  }
  std::string rest;
  std::string word = firstWord(item, &rest);
  std::string key = lower(word);
  data::DataModel& model = data::model();
  std::string answer;
  app::Log("DDE SetDDEdata cmd=<%s>\r\n", item.c_str());
  if (key == "grnum") {
    const data::TableRequest& t = model.tableRequest;
    // While a table target is set, its row count is reported; after "open2" has cleared it, the
    // count of loaded records is reported.
    long count = !t.targetPath.empty() ? t.rowCount : static_cast<long>(model.recordCount());
    answer = std::to_string(count);
  } else if (key == "devid") {
    int kind = model.fileKind();
    // Empty unless records are loaded and the kind indexes the 16 codes.
    if (model.recordCount() > 0 && kind >= 0 && kind < 16) answer = kKindCodes[kind];
  } else if (key == "cname") {
    // Only the first character after the key counts, as a digit from 0 to 9 that picks a line of
    // the company header.
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') answer = report::ReadCompanyHeader()[rest[0] - '0'];
  } else if (key == "fname") {
    answer = model.currentPath;
    // When there is no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. Example: "/data/kunden" becomes "/data/kunden.".
    std::string name = answer.substr(answer.rfind('/') + 1);
    if (!answer.empty() && name.find('.') == std::string::npos) answer += ".";
  } else if (key.rfind("#@(", 0) == 0) {
    // The whole code up to its first blank, then the record number (1-based).
    int record = std::atoi(rest.c_str());
    report::DataRecordSource source(model);
    // The code is taken again from the item so it keeps its case; only the key was lowercased.
    // atoi gives 0 when the record number is missing or not numeric.
    answer = report::FieldValue(source, firstWord(item, nullptr), record, false).value;
  } else if (key == "runmode") {
    answer = "0";
  } else {
    app::MsgBox(app::kMbExclamation, msg::kDdeWrongTopic, item.c_str());
    return std::nullopt;
  }
  // An empty answer is sent as one blank. The "..." for a question asked before data are ready
  // replaces it, and the apostrophe comes in front of either.
  if (answer.empty()) answer = " ";
  if (question && !dataReady()) answer = "...";
  if (apostrophe) answer = "'" + answer;
  app::Log("DDE SetDDEdata buf=<%s>\r\n", answer.c_str());
  return answer;
}

DdeServer& ddeServer() {
  static DdeServer server;
  return server;
}

void setDdeOpenHandler(std::function<void()> handler) { openHandler() = std::move(handler); }

DdeServer::~DdeServer() { stop(); }

bool DdeServer::start() {
  // Calling start again while already listening is harmless.
  if (listenFd_ >= 0) return true;
  std::string folder = dde::serverSocketFolder();
  ::mkdir(folder.c_str(), 0700);
  socketPath_ = dde::serverSocketPath(kDdeServiceName);
  // Another program serving the name keeps it: a connect that succeeds means it is alive.
  if (int probe = platform::connectLocal(socketPath_); probe >= 0) {
    ::close(probe);
    app::Log("DDE server: %s is served by another program\r\n", socketPath_.c_str());
    socketPath_.clear();
    return false;
  }
  listenFd_ = platform::listenLocal(socketPath_, 4);
  if (listenFd_ < 0) {
    app::Log("DDE server: cannot listen on %s\r\n", socketPath_.c_str());
    socketPath_.clear();
    return false;
  }
  // false: the listening watch does not by itself keep an otherwise idle loop running; only the
  // conversation's watch, set in initiate, passes true.
  app::frontEnd().watchFd(listenFd_, [this] { onListenReadable(); }, false);
  return true;
}

void DdeServer::stop() {
  // The partner gets our terminate while its watch still exists, before the pending connections
  // and the listener go away.
  terminateAll();
  for (auto& [fd, p] : pending_) {
    app::frontEnd().unwatchFd(fd);
    ::close(fd);
  }
  pending_.clear();
  if (listenFd_ >= 0) {
    app::frontEnd().unwatchFd(listenFd_);
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(socketPath_.c_str());
  }
}

void DdeServer::onListenReadable() {
  for (;;) {
    // The socket is non-blocking, so the loop accepts every waiting connection and ends when
    // accept fails with nothing left.
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // The socket lives in the user's own folder; a peer of another user is turned away all the same.
    if (!platform::peerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    auto p = std::make_unique<Partner>();
    p->fd = fd;
    pending_[fd] = std::move(p);
    // Only a conversation keeps a loop without other work running, not a connection that never
    // says anything.
    app::frontEnd().watchFd(fd, [this, fd] { onPartnerReadable(fd); }, false);
  }
}

void DdeServer::onPartnerReadable(int fd) {
  Partner* p = nullptr;
  if (conversation_ && conversation_->fd == fd) p = conversation_.get();
  else if (auto it = pending_.find(fd); it != pending_.end()) p = it->second.get();
  if (!p) return;
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  // A spurious wake-up or an interrupted read leaves everything as it was; 0 bytes or a real error
  // means the peer is gone.
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    // The partner hung up without a terminate: the conversation is over all the same.
    if (p == conversation_.get()) {
      app::Log("DDE ServerTerminate\r\n");
      endConversation();
    } else {
      drop(fd);
    }
    return;
  }
  p->reader.feed(buf, static_cast<size_t>(n));
  while (auto m = p->reader.next()) {
    handle(*p, *m);
    // The message may have ended the conversation or replaced the partner.
    bool alive = (conversation_ && conversation_->fd == fd) || pending_.count(fd);
    if (!alive) return;
  }
  // The loop also stops when the reader breaks; a broken stream cannot be resynchronised, so the
  // connection ends.
  if (p->reader.broken()) {
    app::Log("DDE ServerRequest ERR\r\n");
    if (p == conversation_.get()) endConversation();
    else drop(fd);
  }
}

void DdeServer::drop(int fd) {
  app::frontEnd().unwatchFd(fd);
  ::close(fd);
  pending_.erase(fd);
}

void DdeServer::endConversation() {
  if (!conversation_) return;
  app::frontEnd().unwatchFd(conversation_->fd);
  ::close(conversation_->fd);
  conversation_.reset();
  data::model().tableRequest.tableMode = false;
  data::model().tableRequest.state = 0;
}

// The write's result is ignored here: a partner that is gone shows up as a failed read on its
// socket.
void DdeServer::send(Partner& p, const Message& m) { dde::writeAll(p.fd, dde::encode(m)); }

void DdeServer::handle(Partner& p, const Message& m) {
  bool inConversation = conversation_ && &p == conversation_.get();
  if (!inConversation) {
    if (m.kind == Kind::Initiate) initiate(p, m);
    else drop(p.fd);  // nothing but an initiate opens a conversation
    return;
  }
  switch (m.kind) {
    case Kind::Ack:
      app::Log("DDE ServerAcknowledge\r\n");
      // A partner's negative acknowledgement, for instance of data we sent, is only shown to the
      // user.
      if (!(m.status & dde::kAckPositive)) app::MsgBox(app::kMbExclamation, "%s", msg::kDdeSendFailed);
      break;
    case Kind::Request: request(p, m); break;
    case Kind::Execute: execute(p, m); break;
    case Kind::Advise:
    case Kind::Unadvise:
    case Kind::Data:
    case Kind::Poke: {
      app::Log("DDE SendNACK\r\n");
      // A default Message has status 0, which has no fAck bit: a negative acknowledgement of that
      // item.
      Message nack;
      nack.kind = Kind::Ack;
      nack.item = m.item;
      send(p, nack);
      break;
    }
    case Kind::Terminate:
      app::Log("DDE ServerTerminate\r\n");
      // When terminateAll already sent our terminate, this is the partner's answer, and nothing
      // more is sent back.
      if (!p.terminateSent) {
        Message t;
        t.kind = Kind::Terminate;
        send(p, t);
      }
      endConversation();
      break;
    case Kind::Initiate:
      // An initiate belongs on a connection of its own; here it is noise.
      app::Log("DDE SendNACK\r\n");
      break;
  }
}

void DdeServer::initiate(Partner& p, const Message& m) {
  int fd = p.fd;
  app::Log("DDE ServerInitiate DDEinitName=%s\r\n", kDdeServiceName);
  if (conversation_) {
    app::Log("DDE ServerInitiate too many\r\n");
    // A new initiate ends the running conversation first; this can block for up to 10000 ms while
    // the old partner is served.
    terminateAll();
  }
  // The application is compared by its first 8 bytes and the topic by its first 32. An absent or
  // empty name matches any service, and the comparison ignores case.
  std::string application = (m.flags & dde::kFlagHasApplication) ? m.item.substr(0, 8) : "";
  app::Log("DDE ServerInitiate app=<%s>\r\n", application.c_str());
  if (!application.empty() && !platform::equalsNoCase(application, kDdeServiceName)) {
    drop(fd);
    return;
  }
  std::string topic = (m.flags & dde::kFlagHasTopic) ? m.data.substr(0, 32) : "";
  app::Log("DDE ServerInitiate topic=<%s>\r\n", topic.c_str());
  if (!topic.empty() && !platform::equalsNoCase(topic, kDdeServiceName)) {
    drop(fd);
    return;
  }
  app::Log("DDE ServerInitiate CreateWindow\r\n");
  auto it = pending_.find(fd);
  if (it == pending_.end()) return;
  conversation_ = std::move(it->second);
  pending_.erase(it);
  // Watching again with true makes this socket keep the loop running while the conversation lasts.
  app::frontEnd().watchFd(fd, [this, fd] { onPartnerReadable(fd); }, true);
  data::model().tableRequest.state = 0;
  Message ack;
  ack.kind = Kind::Ack;
  ack.status = dde::kAckPositive;
  ack.flags = dde::kFlagHasApplication | dde::kFlagHasTopic;
  ack.item = kDdeServiceName;
  ack.data = kDdeServiceName;
  send(*conversation_, ack);
  app::Log("DDE ServerInitiate OK\r\n");
}

void DdeServer::request(Partner& p, const Message& m) {
  app::Log("DDE ServerRequest: <%s> LW:0x%X\r\n", m.item.c_str(), static_cast<unsigned>(m.format));
  auto answer = DdeRequestAnswer(m.item);
  if (!answer) {
    app::Log("DDE ServerRequest ERR\r\n");
    Message nack;
    nack.kind = Kind::Ack;
    nack.item = m.item;
    send(p, nack);
    return;
  }
  Message data;
  data.kind = Kind::Data;
  // fResponse marks the data as the answer to a request. The format is echoed, so any format other
  // than text gets the table block.
  data.status = dde::kDataResponse | dde::kDataRelease;
  data.format = m.format;
  data.item = m.item;
  data.data = answerBlock(*answer, m.format);
  app::Log("DDE SendDataToClient <%s>\r\n", answer->c_str());
  if (dde::writeAll(p.fd, dde::encode(data))) app::Log("DDE SendDataToClient OK\r\n");
  else app::Log("DDE ServerRequest ERR\r\n");
}

void DdeServer::execute(Partner& p, const Message& m) {
  std::string command = m.data.substr(0, 100);
  // The command is cut at 100 bytes and at its first NUL, since partners often end it with one.
  if (auto nul = command.find('\0'); nul != std::string::npos) command.resize(nul);
  app::Log("DDE ServerExecute <%s>\r\n", command.c_str());
  std::string key = lower(firstWord(command, nullptr));
  Message ack;
  ack.kind = Kind::Ack;
  ack.item = command;
  bool known = key == "close" || key == "close_h" || key == "open" || key == "open2";
  if (!known) {
    app::MsgBox(app::kMbExclamation, "%s", msg::kDdeUnknownCommand);
    app::Log("DDE ServerExecute ILL\r\n");
    app::Log("DDE ServerExecute ERR\r\n");
    // The acknowledgement keeps status 0, which is negative.
    send(p, ack);
    return;
  }
  // The partner hears the positive answer before anything changes.
  ack.status = dde::kAckPositive;
  send(p, ack);
  data::TableRequest& t = data::model().tableRequest;
  if (key == "close") {
    // Posting the command lets the exit run after this callback returns, once the acknowledgement
    // has been written.
    app::PostCommand(app::kCmdExit);
  } else if (key == "close_h") {
    if (app::session().options.hidden) app::PostCommand(app::kCmdExit);
  } else if (key == "open") {
    t.tableMode = false;
    t.state = 1;
    app::session().ddeOpened = true;
    // The menu dialog changes in the loop's next turn, when the partner already holds its answer.
    app::frontEnd().post([] {
      if (openHandler()) openHandler()();
    });
  } else {
    t.tableMode = true;
    t.state = 1;
    // Clearing the target and the count makes dataReady false and makes "grnum" fall back to the
    // record count until a new table target is set.
    t.targetPath.clear();
    t.rowCount = 0;
  }
  app::Log("DDE ServerExecute OK\r\n");
}

void DdeServer::terminateAll() {
  if (!conversation_) return;
  app::Log("DDE TerminateDDEConversations\r\n");
  Partner& p = *conversation_;
  Message t;
  t.kind = Kind::Terminate;
  app::Log("DDE SendDDETerminate\r\n");
  // When the write fails, terminateSent stays false, the loop below is skipped, and the
  // conversation is closed at once.
  p.terminateSent = dde::writeAll(p.fd, dde::encode(t));
  using Clock = std::chrono::steady_clock;
  auto hardEnd = Clock::now() + std::chrono::milliseconds(10000);
  const int fd = p.fd;
  // Serve the partner until its terminate arrived; a partner silent for 500 ms is not waited for.
  while (conversation_ && conversation_->fd == fd && p.terminateSent) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(hardEnd - Clock::now()).count();
    if (left <= 0) break;
    pollfd pf{fd, POLLIN, 0};
    // Each wait lasts at most 500 ms and never past the 10000 ms limit; a timeout or a poll error
    // ends the waiting.
    int rc = ::poll(&pf, 1, static_cast<int>(left < 500 ? left : 500));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    onPartnerReadable(fd);
  }
  // Does nothing when the partner's terminate already ended the conversation inside the loop.
  endConversation();
}

}  // namespace office
