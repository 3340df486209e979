// The partner side of a DDE conversation over the local socket: initiate, request, execute, poke,
// terminate, each waiting at most the time-out for its answer. Used by the editor's open command
// (EditFile) and by the command-line partner tnvdde.
#pragma once
#include <optional>
#include <string>

#include "office/dde_message.h"

namespace office::dde {

class Client {
 public:
  explicit Client(int timeoutMs) : timeoutMs_(timeoutMs) {}
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  enum class Result { Ok, Refused, NoServer, TimedOut, HungUp };

  // Opens the conversation: the initiate goes to every server listening in the socket folder, and
  // the first that acknowledges is the partner (nullptr application or topic: not named, as an
  // initiate with no atom). Ok once a server acknowledged.
  Result initiate(const std::string* application, const std::string* topic);
  // Asks for an item; the text of the answer (a text answer without its CR LF and NUL).
  Result request(const std::string& item, std::uint16_t format, std::string* answer);
  Result execute(const std::string& command);
  Result poke(const std::string& item, const std::string& data);
  // Ends the conversation and waits for the server's terminate (at most the time-out).
  Result terminate();
  bool connected() const { return fd_ >= 0; }
  // The server's acknowledgement of the initiate: the application and topic it named.
  const Message& initiateAnswer() const { return initiateAnswer_; }

 private:
  // The next message of the server, or the reason there is none.
  Result receive(Message* m);
  void close();

  int timeoutMs_;
  int fd_ = -1;
  FrameReader reader_;
  Message initiateAnswer_;
};

const char* resultText(Client::Result r);

// The text of a one-cell fast table (XlTable) answer; the bytes as they are when it is none.
std::string textOfTable(const std::string& data);

}  // namespace office::dde
