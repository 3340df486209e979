#include "app/command_line.h"

#include <cstdlib>

#include "platform/ascii.h"

namespace app {
namespace {

struct OptionArg {
  std::string name;   // canonical, e.g. "/a", "/W", "/ms"
  std::string value;  // attached value (may be empty)
};

std::string trimSpaces(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Recognises the option an argument starts with. Longer names first; "/setlimit" and the
// difference between "/w" and "/W" are case-sensitive, everything else is not.
bool matchOption(const std::string& arg, OptionArg& out) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
  std::string body = arg.substr(1);
  if (body == "setlimit") {
    out = {"/setlimit", ""};
    return true;
  }
  static const char* twoLetter[] = {"us", "mr", "ms", "ss", "su", "ur", "4r", "4s", "5s", "2r", "kr"};
  std::string lower = platform::asciiLower(body);
  for (const char* o : twoLetter)
    if (lower.rfind(o, 0) == 0) {
      out = {std::string("/") + o, body.substr(2)};
      return true;
    }
  char c = body[0];
  std::string rest = body.substr(1);
  switch (c) {
    case 'w': out = {"/w", rest}; return true;
    case 'W': out = {"/W", rest}; return true;
    case 'h': case 'H':
      if (!rest.empty()) return false;  // a lone path like "/home/..." is no option
      out = {"/h", ""};
      return true;
    default: break;
  }
  static const char oneLetter[] = {'x', 'a', 'p', 'c', '@', 'i', 'f', 't', 'b', 'n'};
  char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (char o : oneLetter)
    if (lc == o) {
      out = {std::string("/") + (o == 'f' || o == 't' || o == 'b' || o == 'n' ? static_cast<char>(o - 'a' + 'A') : o), rest};
      return true;
    }
  return false;
}

bool isBatchOption(const std::string& name) {
  static const char* batch[] = {"/us", "/x", "/a", "/p", "/w", "/W", "/c", "/mr", "/ms", "/ss",
                                "/su", "/ur", "/4r", "/4s", "/5s", "/2r", "/kr"};
  for (const char* b : batch)
    if (name == b) return true;
  return false;
}

// A quoted DATAFILE of the send jobs: the text up to the closing quote; a missing closing quote
// makes the job malformed with the text after the quote.
bool unquoteValue(const std::string& value, std::string& out, std::string& bad) {
  if (value.empty() || value[0] != '"') {
    out = trimSpaces(value);
    return true;
  }
  size_t close = value.find('"', 1);
  if (close == std::string::npos) {
    bad = value.substr(1);
    return false;
  }
  out = value.substr(1, close - 1);
  return true;
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) {
    if (!line.empty()) line.push_back(' ');
    if (a.find(' ') != std::string::npos) line += "\"" + a + "\"";
    else line += a;
  }
  return line;
}

StartOptions ParseCommandLine(const std::vector<std::string>& argsIn) {
  StartOptions o;
  std::vector<std::string> args;
  for (const auto& a : argsIn) {
    if (a == "DEBUGSTOP") {
      o.debugStop = true;
      continue;
    }
    if (a == "ORBELON") {
      o.orbelon = true;
      continue;
    }
    args.push_back(a);
  }
  o.commandLine = JoinCommandLine(args).substr(0, 519);

  // First pass: which options are there, with their attached values and positions.
  struct Found {
    OptionArg opt;
    size_t index;
  };
  std::vector<Found> found;
  std::vector<bool> consumed(args.size(), false);
  auto valueOf = [&](const Found& f, size_t count) {
    // The attached value, then following arguments, up to count values. Texts ("/i", "/B", "/@"
    // ...) never take a following argument that is itself an option.
    bool textOption = f.opt.name.size() == 2 && std::string("/i/F/T/B/N/@").find(f.opt.name) != std::string::npos;
    std::vector<std::string> values;
    if (!f.opt.value.empty()) values.push_back(f.opt.value);
    size_t i = f.index + 1;
    while (values.size() < count && i < args.size()) {
      OptionArg probe;
      if (consumed[i] || (textOption && matchOption(args[i], probe))) break;
      values.push_back(args[i]);
      consumed[i] = true;
      ++i;
    }
    return values;
  };
  // Options whose values are paths take the next arguments, so a path starting with '/' is never
  // mistaken for an option.
  auto valueCount = [](const std::string& name) -> size_t {
    if (name == "/a" || name == "/p" || name == "/w" || name == "/W") return 2;
    if (name == "/c") return 3;
    if (name == "/h" || name == "/setlimit") return 0;
    return 1;
  };

  std::vector<std::pair<std::string, std::vector<std::string>>> options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (consumed[i]) continue;
    OptionArg opt;
    if (!matchOption(args[i], opt)) continue;
    consumed[i] = true;
    Found f{opt, i};
    options.emplace_back(opt.name, valueOf(f, valueCount(opt.name)));
  }
  auto has = [&](const std::string& name) {
    for (auto& [n, v] : options)
      if (n == name) return true;
    return false;
  };
  auto values = [&](const std::string& name) -> const std::vector<std::string>* {
    for (auto& [n, v] : options)
      if (n == name) return &v;
    return nullptr;
  };

  for (auto& [n, v] : options)
    if (isBatchOption(n)) o.batch = true;

  if (auto v = values("/@")) {
    long n = v->empty() ? 0 : std::strtol((*v)[0].c_str(), nullptr, 10);
    if (n < 0) n = 0;
    o.templateTestCount = n > 100000 ? 100000 : n;
  }
  o.hidden = has("/h");
  o.setLimit = has("/setlimit");

  // "/p", "/w", "/W", "/c" are form fills with the plain-fill flag and a print mode.
  std::string fillOption;
  if (has("/a")) fillOption = "/a";
  for (const char* p : {"/p", "/w", "/W", "/c"})
    if (has(p)) {
      o.plainFill = true;
      if (fillOption.empty() || fillOption == "/a") fillOption = p;
    }
  if (has("/w")) o.printMode = 1;
  else if (has("/W")) o.printMode = 2;
  else if (has("/c")) o.printMode = 1;

  auto setMalformed = [&](const std::string& text) {
    o.malformed = true;
    o.malformedText = text;
  };

  if (auto v = values("/x")) {
    o.job = Job::Read;
    o.readJob = 1;
    o.readTarget = v->empty() ? std::string() : (*v)[0];
  } else if (!fillOption.empty()) {
    o.job = Job::FormFill;
    const auto& v = *values(fillOption);
    if (v.size() >= 1) o.batchDataFile = v[0];
    if (v.size() >= 2) o.formPath = v[1];
    if (fillOption == "/c" && v.size() >= 3) o.target = v[2].substr(0, 260);
    if (o.batchDataFile.empty()) setMalformed(o.commandLine);
    else if (o.formPath.empty()) setMalformed(o.commandLine);
    else if (fillOption == "/c" && o.target.empty()) setMalformed(o.commandLine);
  } else {
    struct SendOption {
      const char* name;
      int mode;
    };
    static const SendOption sends[] = {{"/ms", 1}, {"/4s", 4}, {"/5s", 5}, {"/us", 3}};
    static const SendOption reads[] = {
        {"/mr", 2}, {"/ur", 3}, {"/4r", 4}, {"/2r", kReadJobKalo204}, {"/kr", kReadJobKaloC}};
    bool done = false;
    for (const auto& s : sends)
      if (auto v = values(s.name)) {
        o.job = Job::Send;
        o.sendMode = s.mode;
        std::string bad;
        if (v->empty() || !unquoteValue((*v)[0], o.batchDataFile, bad)) setMalformed(bad);
        done = true;
        break;
      }
    if (!done)
      for (const auto& r : reads)
        if (auto v = values(r.name)) {
          o.job = Job::Read;
          o.readJob = r.mode;
          o.readTarget = v->empty() ? std::string() : (*v)[0];
          done = true;
          break;
        }
    if (!done)
      for (const char* s : {"/ss", "/su"})
        if (auto v = values(s)) {
          o.job = Job::Send;
          o.sendMode = 2;
          o.suFlag = std::string(s) == "/su";
          std::string bad;
          if (v->empty() || !unquoteValue((*v)[0], o.batchDataFile, bad)) setMalformed(bad);
          break;
        }
  }
  if (o.job == Job::Send && o.batchDataFile.empty() && !o.malformed) setMalformed(o.commandLine);
  if (o.job == Job::Read && o.readTarget.empty()) setMalformed(o.commandLine);

  // Prefill texts of the guided test.
  auto text = [&](const char* name, size_t max, bool trim) {
    auto v = values(name);
    if (!v || v->empty()) return std::string();
    std::string s = (*v)[0];
    if (trim) {
      // The value ends at the next slash.
      if (auto slash = s.find('/'); slash != std::string::npos) s.resize(slash);
      s = trimSpaces(s);
    }
    return s.substr(0, max);
  };
  o.prefillSerial = text("/i", 251, false);
  if (auto f = text("/F", 250, true); !f.empty()) o.prefillSerial = f;
  o.prefillType = text("/T", 250, true);
  o.prefillOrder = text("/B", 250, true);
  o.prefillInspector = text("/N", 100, true);
  return o;
}

}  // namespace app
