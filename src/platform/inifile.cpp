#include "platform/inifile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/settings_files.h"

namespace platform {
namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    i = j + 1;
  }
  return lines;
}

// "[name]" gives name; anything else gives nullopt.
std::optional<std::string> sectionName(const std::string& line) {
  std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  auto close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return trim(t.substr(1, close - 1));
}

// "key=value" gives key; comments and lines without '=' give nullopt.
std::optional<std::string> keyName(const std::string& line, std::string* value) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';') return std::nullopt;
  auto eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  if (value) *value = trim(t.substr(eq + 1));
  return trim(t.substr(0, eq));
}

std::string unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

struct Edit {
  std::string section, key;
  std::optional<std::string> value;
};

// A line of the file holds one key: a line break (or NUL) in a name or value, as a file name may
// have one, would start a line of its own and set another key ("pmode=1").
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\0') c = '_';
  return text;
}

// The text with one key written or deleted; every other line stays, lines end in CR LF.
std::string applyEdit(const std::string& text, const Edit& written) {
  const Edit edit{oneLine(written.section), oneLine(written.key),
                  written.value ? std::optional<std::string>(oneLine(*written.value)) : std::nullopt};
  const std::string& section = edit.section;
  const std::string& key = edit.key;
  const std::optional<std::string>& value = edit.value;
  std::vector<std::string> lines = splitLines(text);

  long sectionLine = -1, keyLine = -1, lastInSection = -1;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto s = sectionName(lines[i])) {
      inSection = equalsNoCase(*s, section);
      if (inSection && sectionLine < 0) {
        sectionLine = static_cast<long>(i);
        lastInSection = static_cast<long>(i);
      }
      continue;
    }
    if (!inSection) continue;
    if (!trim(lines[i]).empty()) lastInSection = static_cast<long>(i);
    if (keyLine < 0)
      if (auto k = keyName(lines[i], nullptr); k && equalsNoCase(*k, key)) keyLine = static_cast<long>(i);
  }

  if (!value) {
    if (keyLine < 0) return text;
    lines.erase(lines.begin() + keyLine);
  } else if (keyLine >= 0) {
    lines[static_cast<size_t>(keyLine)] = key + "=" + *value;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + lastInSection + 1, key + "=" + *value);
  } else {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + *value);
  }
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// What this process knows of one INI file.
struct IniState {
  FileStamp stamp;
  bool loaded = false;
  std::string onDisk;          // as last read or written
  std::vector<Edit> pending;   // this run's changes not yet written
  std::string seen;            // onDisk with the pending changes
};

std::map<std::string, std::shared_ptr<IniState>>& iniStates() {
  static std::map<std::string, std::shared_ptr<IniState>> states;
  return states;
}

std::shared_ptr<IniState> stateOf(const std::string& path) {
  auto& p = iniStates()[path];
  if (!p) p = std::make_shared<IniState>();
  return p;
}

// The text as this process sees it; nullopt (errno set) when the file cannot be read.
std::optional<std::string> currentText(const std::string& path) {
  auto st = stateOf(path);
  if (!st->loaded || !(stampOf(path) == st->stamp)) {
    FileStamp stamp;
    auto text = readStamped(path, stamp);
    if (!text) return std::nullopt;
    st->onDisk = std::move(*text);
    st->stamp = stamp;
    st->loaded = true;
    st->seen = st->onDisk;
    for (const auto& e : st->pending) st->seen = applyEdit(st->seen, e);
  }
  return st->pending.empty() ? st->onDisk : st->seen;
}

// Applies the edits to the file as it is now and writes it when that changes it (the caller holds
// the settings lock). A file that cannot be read is left alone.
bool writeEdits(IniState& st, const std::string& path, const std::vector<Edit>& edits) {
  FileStamp stamp;
  auto text = readStamped(path, stamp);
  if (!text) return false;
  std::string out = *text;
  for (const auto& e : edits) out = applyEdit(out, e);
  if (out != *text) {
    if (!writeFileAtomic(path, out)) return false;
    stamp = stampOf(path);
  }
  st.onDisk = std::move(out);
  st.stamp = stamp;
  st.loaded = true;
  st.pending.clear();
  st.seen = st.onDisk;
  return true;
}

}  // namespace

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  auto text = currentText(path_);
  if (!text) return def;
  bool inSection = false;
  for (const auto& line : splitLines(*text)) {
    if (auto s = sectionName(line)) {
      inSection = equalsNoCase(*s, section);
      continue;
    }
    if (!inSection) continue;
    std::string value;
    if (auto k = keyName(line, &value); k && equalsNoCase(*k, key)) return unquote(value);
  }
  return def;
}

long IniFile::readInt(const std::string& section, const std::string& key, long def) const {
  const std::string marker = "\x01missing\x01";
  std::string v = readString(section, key, marker);
  if (v == marker) return def;
  const char* p = v.c_str();
  char* end = nullptr;
  long n = std::strtol(p, &end, 10);
  return end == p ? 0 : n;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  auto text = currentText(path_);
  if (!text) return out;
  bool inSection = false;
  for (const auto& line : splitLines(*text)) {
    if (auto s = sectionName(line)) {
      inSection = equalsNoCase(*s, section);
      continue;
    }
    if (inSection)
      if (auto k = keyName(line, nullptr)) out.push_back(*k);
  }
  return out;
}

bool IniFile::writeString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value) {
  Edit edit{section, key, value};
  auto st = stateOf(path_);
  if (!settingsChangeSetOpen()) {
    SettingsLock lock(settingsLockFile());
    return writeEdits(*st, path_, {edit});
  }
  if (!currentText(path_)) return false;
  st->seen = applyEdit(st->pending.empty() ? st->onDisk : st->seen, edit);
  st->pending.push_back(std::move(edit));
  std::string path = path_;
  commitAtEndOfChangeSet(path, [st, path] {
    if (st->pending.empty()) return true;
    auto edits = std::move(st->pending);
    st->pending.clear();
    return writeEdits(*st, path, edits);
  });
  return true;
}

}  // namespace platform
