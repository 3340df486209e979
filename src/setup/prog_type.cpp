/*
 * Decides whether a program directory holds this system's program. CheckExistingProgType takes the
 * regular files that are executable or end in .exe and matches their names against KnownPrograms.
 * For entries with signatures, ProgramTypeOf scans the file with MultiSearch, which runs one
 * Knuth-Morris-Pratt matcher per signature in step; entries without signatures are typed by name
 * alone.
 */
#include "setup/prog_type.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "app/dumplog.h"
#include "platform/paths.h"

namespace setup {
namespace {

// Searches several byte strings at once in a stream, with the fall-back of Knuth, Morris and Pratt
// after a partial match, so that "aab" is found in "aaab".
class MultiSearch {
 public:
  explicit MultiSearch(const std::vector<const std::string*>& patterns) : patterns_(patterns) {
    for (const auto* p : patterns_) {
      std::vector<std::size_t> fail(p->size(), 0);
      // fail[i] is the length of the longest proper prefix of the pattern that also ends at i: for
      // "aab" it is 0, 1, 0.
      for (std::size_t i = 1, k = 0; i < p->size(); ++i) {
        while (k > 0 && (*p)[i] != (*p)[k]) k = fail[k - 1];
        if ((*p)[i] == (*p)[k]) ++k;
        fail[i] = k;
      }
      failure_.push_back(std::move(fail));
      matched_.push_back(0);
    }
  }
  // Feeds one byte; the index of the first pattern completed with it, or -1.
  int feed(char c) {
    for (std::size_t n = 0; n < patterns_.size(); ++n) {
      const std::string& p = *patterns_[n];
      std::size_t& k = matched_[n];
      while (k > 0 && p[k] != c) k = failure_[n][k - 1];
      if (p[k] == c) ++k;
      if (k == p.size()) return static_cast<int>(n);
    }
    return -1;
  }

 private:
  std::vector<const std::string*> patterns_;
  std::vector<std::vector<std::size_t>> failure_;
  std::vector<std::size_t> matched_;
};

bool sameProgram(const std::string& fileName, const char* known) {
  if (::strcasecmp(fileName.c_str(), known) == 0) return true;
  // TARNOVW and tarnovw.exe both match tarnovw; the length check requires exactly the known name
  // plus four characters.
  return fileName.size() == std::strlen(known) + 4 && ::strncasecmp(fileName.c_str(), known, std::strlen(known)) == 0 &&
         ::strcasecmp(fileName.c_str() + std::strlen(known), ".exe") == 0;
}

bool endsWithExe(const std::string& name) {
  return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}

}  // namespace

const std::vector<KnownProgram>& KnownPrograms() {
  // The editions of this system differ by a mark their program carries.
  static const std::vector<KnownProgram> table = {
      {"tarnovw", {{"TNV-EDITION:ZEPRA10", 8}, {"TNV-EDITION:REMOTE", 9}, {"", kOurProgramType}}},
      {"kalorinw", {{"KALORINW-C-EDITION", 11}, {"", 1}}},
      {"doranexw", {{"", 2}}},
      {"miralexw", {{"", 3}}},
      {"orbelonw", {{"", 4}}},
      {"qxnw", {{"", 5}}},
      {"nanovexw", {{"", 6}}},
      {"luxatorw", {{"", 7}}},
  };
  return table;
}

int ProgramTypeOf(std::istream& in, const KnownProgram& program, bool* found) {
  std::vector<const std::string*> patterns;
  int defaultType = 0;
  for (const auto& s : program.signatures) {
    // Signatures before the first empty one are searched; the empty one supplies the default type,
    // which is 0 when the list has none.
    if (s.bytes.empty()) {
      defaultType = s.type;
      break;
    }
    patterns.push_back(&s.bytes);
  }
  if (found) *found = false;
  if (patterns.empty()) return defaultType;
  MultiSearch search(patterns);
  char buf[65536];
  // Reads 64 KiB at a time; the matcher's state carries over, so a signature split across two
  // reads is still found.
  while (in) {
    in.read(buf, sizeof buf);
    std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i)
      if (int hit = search.feed(buf[i]); hit >= 0) {
        if (found) *found = true;
        return program.signatures[static_cast<std::size_t>(hit)].type;
      }
  }
  return defaultType;
}

int CheckExistingProgType(const std::string& programDir) {
  app::Log("CheckExistingProgType for %d\r\n", kOurProgramType);
  // Stays 1 unless a known program is found that is not of our type; finding ours at any point
  // settles it at 1, so directory order does not change the answer. A directory that cannot be
  // opened also gives 1.
  int result = 1;
  if (DIR* d = ::opendir(programDir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      std::string path = platform::joinPath(programDir, name);
      struct stat st;
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // folders skipped
      if (!(st.st_mode & 0111) && !endsWithExe(name)) continue;              // executables only
      app::Log("   found <%s>\r\n", name.c_str());
      const KnownProgram* known = nullptr;
      for (const auto& k : KnownPrograms())
        if (sameProgram(name, k.name)) known = &k;
      if (!known) continue;
      app::Log("Existing prog <%s>\r\n", name.c_str());
      int type = 0;
      for (const auto& s : known->signatures)
        if (s.bytes.empty()) {
          type = s.type;  // the default type
          break;
        }
      // The file is read only when the entry's first signature is non-empty; if it cannot be
      // opened, the default type stands.
      if (!known->signatures.empty() && !known->signatures.front().bytes.empty()) {
        std::ifstream in(path, std::ios::binary);
        bool found = false;
        if (in) type = ProgramTypeOf(in, *known, &found);
        if (found) app::Log("exeType found\r\n");
        else app::Log("exeType = defType\r\n");
      }
      app::Log("exeType = %d\r\n", type);
      if (type == kOurProgramType) {
        result = 1;
        break;
      }
      result = 0;
    }
    ::closedir(d);
  }
  app::Log("Is our exe type = %d\r\n", result);
  return result;
}

}  // namespace setup
