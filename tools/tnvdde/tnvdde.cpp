// tnvdde: a DDE partner for scripts and other programs. It opens a conversation with a running
// TARNOVW (or another server of the local DDE socket), runs the operations given in order, prints
// every answer on a line of its own, and ends the conversation.
//
//   tnvdde request grnum
//   tnvdde execute open2 request ?grnum
//   tnvdde request '#@(27,20) 3'
//   tnvdde execute open2 await ?grnum     (the count, once the user has read a table file)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "office/dde_client.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tnvdde [--service NAME|--any-service] [--topic NAME|--no-topic] [--timeout MS]\n"
               "              [--wait MS] [--table] OPERATION...\n"
               "operations, run in order in one conversation:\n"
               "  request ITEM        print the answer (grnum, devid, cname 0, fname, runmode, \"#@(27,20) 3\",\n"
               "                      with \"?\" or \"'\" in front as the program knows them)\n"
               "  await ITEM          ask again every 200 ms while the answer is \"...\" (data not ready,\n"
               "                      for an item with \"?\"), at most --wait MS (default 600000), then print it\n"
               "  execute COMMAND     open, open2, close, close_h\n"
               "  poke ITEM DATA      send data (the program refuses them)\n"
               "exit codes: 0 done, 1 refused, 2 no server answered, 3 no answer in time or the server hung up,\n"
               "            64 bad usage\n");
  return 64;
}

int exitCodeOf(office::dde::Client::Result r) {
  using R = office::dde::Client::Result;
  switch (r) {
    case R::Ok: return 0;
    case R::Refused: return 1;
    case R::NoServer: return 2;
    default: return 3;
  }
}

// Asks for the item until the program has the data ready: a "?" item is answered "..." (or "'..."
// with "'") before that. The conversation stays open meanwhile, as the program wants it.
office::dde::Client::Result await(office::dde::Client& client, const std::string& item, std::uint16_t format,
                                  int waitMs, std::string* answer) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    auto r = client.request(item, format, answer);
    if (r != office::dde::Client::Result::Ok || (*answer != "..." && *answer != "'...")) return r;
    if (std::chrono::steady_clock::now() >= end) return office::dde::Client::Result::TimedOut;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string service = "TARNOVW", topic = "TARNOVW";
  bool anyService = false, noTopic = false;
  int timeoutMs = 10000;
  int waitMs = 600000;
  std::uint16_t format = office::dde::kFormatText;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string opt = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (opt == "--service") {
      const char* v = value();
      if (!v) return usage();
      service = v;
    } else if (opt == "--any-service") {
      anyService = true;
    } else if (opt == "--topic") {
      const char* v = value();
      if (!v) return usage();
      topic = v;
    } else if (opt == "--no-topic") {
      noTopic = true;
    } else if (opt == "--timeout") {
      const char* v = value();
      if (!v || std::atoi(v) <= 0) return usage();
      timeoutMs = std::atoi(v);
    } else if (opt == "--wait") {
      const char* v = value();
      if (!v || std::atoi(v) <= 0) return usage();
      waitMs = std::atoi(v);
    } else if (opt == "--table") {
      format = office::dde::kFormatXlTable;
    } else {
      return usage();
    }
  }
  if (i >= argc) return usage();

  office::dde::Client client(timeoutMs);
  auto r = anyService ? client.initiate(nullptr, noTopic ? nullptr : &topic)
                      : client.initiate(&service, noTopic ? nullptr : &topic);
  if (r != office::dde::Client::Result::Ok) {
    std::fprintf(stderr, "tnvdde: initiate %s: %s\n", service.c_str(), office::dde::resultText(r));
    return exitCodeOf(r);
  }
  int code = 0;
  for (; i < argc; ++i) {
    std::string op = argv[i];
    if ((op == "request" || op == "await") && i + 1 < argc) {
      std::string answer;
      ++i;
      r = op == "request" ? client.request(argv[i], format, &answer) : await(client, argv[i], format, waitMs, &answer);
      if (r == office::dde::Client::Result::Ok) std::printf("%s\n", answer.c_str());
    } else if (op == "execute" && i + 1 < argc) {
      r = client.execute(argv[++i]);
    } else if (op == "poke" && i + 2 < argc) {
      r = client.poke(argv[i + 1], argv[i + 2]);
      i += 2;
    } else {
      client.terminate();
      return usage();
    }
    std::fflush(stdout);
    if (r != office::dde::Client::Result::Ok) {
      std::fprintf(stderr, "tnvdde: %s %s: %s\n", op.c_str(), argv[i], office::dde::resultText(r));
      code = exitCodeOf(r);
      if (code >= 2) return code;  // the conversation is gone
    }
  }
  client.terminate();
  return code;
}
