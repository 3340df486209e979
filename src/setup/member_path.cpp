/*
 * Turns a stored member name into checked path parts and walks them below a root folder
 * descriptor, refusing any name or symbolic link that could reach outside it. memberPathParts
 * validates and converts the name; placeMember then descends with fstatat and openat and creates
 * folders only when asked.
 */
#include "setup/member_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codepage.h"

namespace setup {

// Example: docs\a.txt yields the parts docs and a.txt.
std::optional<std::vector<std::string>> memberPathParts(const std::string& storedName) {
  std::vector<std::string> parts;
  std::string cur;
  auto finishPart = [&]() -> bool {
    if (cur.empty() || cur == "." || cur == "..") return false;
    parts.push_back(platform::ansiToUtf8(cur));
    cur.clear();
    return true;
  };
  for (unsigned char c : storedName) {
    if (c == '\\' || c == '/') {
      if (!finishPart()) return std::nullopt;  // leading, doubled or dot parts
      continue;
    }
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    cur.push_back(static_cast<char>(c));
  }
  if (!finishPart()) return std::nullopt;  // empty name or a trailing separator
  // "C:\..." names a drive: an absolute name from Windows.
  if (parts.front().size() == 2 && parts.front()[1] == ':') return std::nullopt;
  return parts;
}

MemberPlace placeMember(int rootFd, const std::vector<std::string>& parts, bool create) {
  MemberPlace place;
  if (parts.empty()) {
    place.status = MemberPlace::Refused;
    return place;
  }
  // Working on a duplicate lets every descriptor of the walk be closed without closing the
  // caller's root.
  int fd = ::dup(rootFd);
  if (fd < 0) {
    // status keeps its default SystemError on every errno path.
    place.error = errno;
    return place;
  }
  bool missing = false;  // a folder on the way does not exist yet (only when checking)
  for (std::size_t i = 0; i + 1 < parts.size() && !missing; ++i) {
    const char* name = parts[i].c_str();
    struct stat st;
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode)) {
        ::close(fd);
        place.status = MemberPlace::Refused;
        return place;
      }
    } else if (errno == ENOENT) {
      if (!create) {
        missing = true;
        break;
      }
      // EEXIST is accepted for a folder that appears between the check and mkdirat.
      if (::mkdirat(fd, name, 0755) != 0 && errno != EEXIST) {
        place.error = errno;
        ::close(fd);
        return place;
      }
    } else {
      place.error = errno;
      ::close(fd);
      return place;
    }
    // O_NOFOLLOW covers the gap after the check: a link placed there meanwhile fails with ELOOP
    // and is refused.
    int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      int e = errno;
      ::close(fd);
      if (e == ELOOP) {
        place.status = MemberPlace::Refused;
      } else {
        place.error = e;
      }
      return place;
    }
    ::close(fd);
    fd = next;
  }
  place.leaf = parts.back();
  // Past a missing folder the leaf cannot exist, so it is not checked; an existing folder may
  // still lack the leaf.
  if (!missing) {
    struct stat st;
    if (::fstatat(fd, place.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      ::close(fd);
      place.status = MemberPlace::Refused;
      return place;
    }
  }
  if (create) {
    place.folderFd = fd;
  } else {
    ::close(fd);
  }
  place.status = MemberPlace::Ok;
  return place;
}

}  // namespace setup
