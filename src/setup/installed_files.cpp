/*
 * Keeps the per-directory list of installed files together with content fingerprints. load parses
 * the list and skips damaged lines; add fingerprints a file as it is now on disk and inserts or
 * updates its entry; save writes the formatted list atomically. index_ maps each path to its
 * position in files_, so a repeated path keeps its first position and takes the latest
 * fingerprint. InstalledUnchanged and KeepRuleFor compare a file's current fingerprint with the
 * listed one to tell whether the user changed it.
 */
#include "setup/installed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/files.h"
#include "platform/paths.h"

namespace setup {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Needs exactly 16 hex digits in either case, most significant first; anything else gives nullopt.
std::optional<std::uint64_t> parseHex16(const std::string& s) {
  if (s.size() != 16) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<std::uint64_t>(d);
  }
  return v;
}

}  // namespace

// Splits the path at every '/'. "a/b" passes, while "a//b", "a/" and "./a" fail, as does any byte
// below 0x20 or equal to 0x7F.
bool IsPlainRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Computes FNV-1a from the descriptor's current position to its end, 64 KiB at a time. A read
// error gives nullopt, and empty input gives the offset basis.
std::optional<std::uint64_t> FingerprintOf(int fd) {
  std::uint64_t h = kFnvOffset;
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) return std::nullopt;
    if (n == 0) return h;
    for (ssize_t i = 0; i < n; ++i) h = (h ^ buf[i]) * kFnvPrime;
  }
}

std::optional<std::uint64_t> FingerprintOfFile(const std::string& path) {
  // O_NOFOLLOW makes a link as the last path component fail to open, and fstat rules out anything
  // that is not a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::uint64_t> h;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) h = FingerprintOf(fd);
  ::close(fd);
  return h;
}

// The first entry with the path decides. An unlisted, missing or unreadable file counts as
// changed.
bool InstalledUnchanged(const std::vector<InstalledFile>& listed, const std::string& programDir,
                        const std::string& relative) {
  for (const auto& f : listed)
    if (f.path == relative) {
      auto now = FingerprintOfFile(platform::withTrailingSlash(programDir) + relative);
      return now && *now == f.fingerprint;
    }
  return false;
}

// The list is read once here and the lambda holds a copy of it, so saves made while unpacking do
// not change the rule.
std::function<bool(const std::string&)> KeepRuleFor(const std::string& programDir) {
  InstalledFiles earlier(programDir);
  earlier.load();
  return [listed = earlier.files(), programDir](const std::string& relative) {
    return !InstalledUnchanged(listed, programDir, relative);
  };
}

InstalledFiles::InstalledFiles(std::string programDir) : programDir_(platform::withTrailingSlash(std::move(programDir))) {}

// A missing list leaves files_ empty and returns false; index_ is rebuilt to match files_.
bool InstalledFiles::load() {
  auto bytes = platform::readFile(listPath());
  files_ = bytes ? Parse(*bytes) : std::vector<InstalledFile>{};
  index_.clear();
  for (std::size_t i = 0; i < files_.size(); ++i) index_[files_[i].path] = i;
  return bytes.has_value();
}

void InstalledFiles::add(const std::string& relativePath) {
  // Non-plain paths and the list file itself are never recorded, and a file that cannot be
  // fingerprinted is skipped.
  if (!IsPlainRelativePath(relativePath) || relativePath == kInstalledFilesList) return;
  auto fingerprint = FingerprintOfFile(programDir_ + relativePath);
  if (!fingerprint) return;
  auto [at, added] = index_.try_emplace(relativePath, files_.size());
  if (added) files_.push_back({relativePath, *fingerprint});
  else files_[at->second].fingerprint = *fingerprint;
}

bool InstalledFiles::save() const { return platform::writeFileAtomic(listPath(), Format(files_)); }

std::vector<InstalledFile> InstalledFiles::Parse(const std::string& bytes) {
  std::vector<InstalledFile> files;
  std::unordered_map<std::string, std::size_t> index;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A valid line has 16 digits, a space at index 16 and a path of at least one character, so it
    // is at least 18 characters long.
    if (line.empty() || line.front() == '#' || line.size() < 18 || line[16] != ' ') continue;
    auto fingerprint = parseHex16(line.substr(0, 16));
    std::string path = line.substr(17);
    if (!fingerprint || !IsPlainRelativePath(path)) continue;
    auto [at, added] = index.try_emplace(path, files.size());
    if (added) files.push_back({path, *fingerprint});
    else files[at->second].fingerprint = *fingerprint;  // the later line counts
  }
  return files;
}

// Writes a header comment, then one line per plain path: 16 lowercase, zero-padded hex digits, a
// space and the path, which is the form Parse reads back.
std::string InstalledFiles::Format(const std::vector<InstalledFile>& files) {
  std::string out = "# TARNOVW: files installed into this folder, removed by uninst unless changed\n";
  for (const auto& f : files) {
    if (!IsPlainRelativePath(f.path)) continue;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(f.fingerprint));
    out += std::string(hex) + " " + f.path + "\n";
  }
  return out;
}

}  // namespace setup
