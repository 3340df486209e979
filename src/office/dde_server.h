// The DDE server "TARNOVW": a partner program (a spreadsheet, a database front end, tnvdde) opens a
// conversation on the local socket, tells the program to show its reading commands ("open") or to
// prepare a table file ("open2"), asks for values (record count, data kind, file name, any field
// of any record) and ends the program ("close"). One conversation at a time, all work on the
// program's one thread through the front end's descriptor watches.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "office/dde_message.h"

namespace office {

inline constexpr const char* kDdeServiceName = "TARNOVW";

class DdeServer {
 public:
  DdeServer() = default;
  ~DdeServer();
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Listens on the service's socket; false when another running program serves it already or the
  // socket cannot be made.
  bool start();
  // Terminate all, then no more listening.
  void stop();
  // Ends the conversation: sends the terminate, then serves the partner's last messages until its
  // terminate arrived, at most 10000 ms, and earlier when nothing came for 500 ms.
  void terminateAll();

  bool hasConversation() const { return conversation_ != nullptr; }
  int listenFd() const { return listenFd_; }

  // Serves what waits on the socket(s) now (the front end calls these when they are readable).
  void onListenReadable();
  void onPartnerReadable(int fd);

 private:
  struct Partner {
    int fd = -1;
    dde::FrameReader reader;
    bool terminateSent = false;
  };

  void handle(Partner& p, const dde::Message& m);
  void initiate(Partner& p, const dde::Message& m);
  void request(Partner& p, const dde::Message& m);
  void execute(Partner& p, const dde::Message& m);
  void send(Partner& p, const dde::Message& m);
  void drop(int fd);
  void endConversation();

  int listenFd_ = -1;
  std::string socketPath_;
  std::map<int, std::unique_ptr<Partner>> pending_;  // connected, no initiate yet
  std::unique_ptr<Partner> conversation_;
};

// The answer to a request item (what WM_DDE_DATA carries as text), or nullopt when the item is
// unknown (its message has been shown).
std::optional<std::string> DdeRequestAnswer(const std::string& item);

// The one server of the program (started at start-up unless a batch job runs).
DdeServer& ddeServer();

// What "open" makes the menu dialog do: show its data-file and reading buttons (the session says
// so to its rules). The desktop sets it; without a menu dialog there is nothing to show. It runs
// after the partner's acknowledgement has been sent.
void setDdeOpenHandler(std::function<void()> handler);

}  // namespace office
