/*
 * Extracts an LHA archive into a program folder. Unpack reads headers one after another through
 * readHeader and hands each member to extract, until the end marker, a damaged header or a
 * failure. stage_ records where it stopped, and fileError_ reports system errors. extract writes
 * each member into a temporary file beside its target, decoding "-lh4-"/"-lh5-" data through
 * Lh5Decoder or copying "-lh0-" data. It checks the CRC and only then renames the file over the
 * target, after makeBackup has copied any file it replaces into a time-numbered backup folder.
 */
#include "setup/lha_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "setup/crc16.h"
#include "setup/lh5_decoder.h"
#include "setup/member_path.h"
#include "setup/setup_msgbox.h"

namespace setup {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A member's compressed bytes, read from the archive through its buffered stream.
class ArchiveInput : public ByteInput {
 public:
  ArchiveInput(std::FILE* f, std::uint64_t size) : f_(f), left_(size) {}
  std::size_t read(std::uint8_t* buf, std::size_t n) override {
    if (n > left_) n = static_cast<std::size_t>(left_);
    std::size_t got = n ? std::fread(buf, 1, n, f_) : 0;
    left_ -= got;
    // A short read with no stream error means the archive ended before the member's data did,
    // which is marked ENODATA.
    if (got < n && error_ == 0) error_ = std::ferror(f_) ? (errno ? errno : EIO) : ENODATA;
    return got;
  }
  // errno of a failed or short read (ENODATA when the archive ended early); 0 when none.
  int error() const { return error_; }

 private:
  std::FILE* f_;
  std::uint64_t left_;
  int error_ = 0;
};

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// The umask can only be read by setting it, so a value is set and the old one is restored at once.
mode_t currentUmask() {
  mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

// Random 24-bit suffix; with O_EXCL at the caller, a clash fails instead of opening another file.
std::string tempNameFor(const std::string& leaf) {
  static std::mt19937 rng{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".~tnv%06x", static_cast<unsigned>(rng() & 0xFFFFFF));
  return leaf + suffix;
}

}  // namespace

struct LhaUnpacker::Member {
  std::string method;
  std::uint32_t compressedSize = 0;
  std::uint32_t originalSize = 0;
  std::uint16_t crc = 0;
  std::uint16_t firstExtendedSize = 0;
  std::string storedName;
  std::vector<std::string> parts;
  std::string path;  // for messages
};

LhaUnpacker::LhaUnpacker() : fileError_(ShowFileError) {}

// Returns 1 when the end marker is reached and 0 after a reported file error. It returns -1 when
// the archive cannot be opened, cannot be read or is damaged, and stage_ then tells where.
int LhaUnpacker::Unpack(const std::string& installDir, const std::string& programDir,
                        const std::string& archiveName, bool backup) {
  stage_ = kStageOpenArchive;
  archivePath_ = platform::joinPath(installDir, archiveName);
  // "e" is the glibc flag for close-on-exec.
  File archive(std::fopen(archivePath_.c_str(), "rbe"));
  if (!archive) {
    fileError_(errno, archivePath_);
    return -1;
  }
  stage_ = kStageArchiveOpened;
  programDir_ = platform::withTrailingSlash(programDir);
  int rootFd = ::open(programDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) {
    fileError_(errno, programDir);
    return 0;
  }
  int result;
  for (;;) {
    Member m;
    result = readHeader(archive.get(), m);
    if (result <= 0) break;
    if (m.method.empty()) {  // the end marker
      result = 1;
      break;
    }
    std::string relative;
    for (const auto& part : m.parts) relative += (relative.empty() ? "" : "/") + part;
    m.path = platform::joinPath(programDir, relative);
    stage_ = kStageExtract;
    result = extract(archive.get(), rootFd, m, backup);
    if (result <= 0) break;
    if (memberObserver_) memberObserver_(relative);
  }
  ::close(rootFd);
  return result;
}

// 1 with the member (an empty method for the end marker), -1 for a damaged header.
int LhaUnpacker::readHeader(void* file, Member& m) {
  std::FILE* f = static_cast<std::FILE*>(file);
  stage_ = kStageReadHeader;
  // A zero size byte is the end marker; m keeps its empty method.
  int size = std::fgetc(f);
  if (size == EOF) return -1;  // the archive ends without its end marker
  if (size == 0) return 1;
  int sum = std::fgetc(f);
  if (sum == EOF) return -1;
  std::uint8_t h[256];
  if (std::fread(h, 1, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size)) return -1;
  std::uint8_t total = 0;
  // The header's byte sum modulo 256 must equal the stored check byte.
  for (int i = 0; i < size; ++i) total = static_cast<std::uint8_t>(total + h[i]);
  if (total != static_cast<std::uint8_t>(sum)) {
    stage_ = kStageHeaderSum;
    return -1;
  }
  // Method(5) sizes(4+4) time(4) attribute level name-length name ... CRC at S-5, OS id, next size at S-2.
  if (size < 25) return -1;
  int nameLength = h[19];
  // The name must end before the 5 trailing bytes (CRC, OS id, next extended size); 25 is the size
  // of a header with an empty name.
  if (20 + nameLength > size - 5) return -1;
  m.method.assign(reinterpret_cast<const char*>(h), 5);
  m.compressedSize = le32(h + 5);
  m.originalSize = le32(h + 9);
  m.storedName.assign(reinterpret_cast<const char*>(h + 20), static_cast<std::size_t>(nameLength));
  m.crc = le16(h + size - 5);
  m.firstExtendedSize = le16(h + size - 2);
  auto parts = memberPathParts(m.storedName);
  if (!parts) return -1;
  m.parts = std::move(*parts);
  return 1;
}

int LhaUnpacker::extract(void* file, int rootFd, Member& m, bool backup) {
  std::FILE* f = static_cast<std::FILE*>(file);
  // The name is checked against links before anything is touched; a refusal is a header failure.
  if (placeMember(rootFd, m.parts, false).status == MemberPlace::Refused) {
    stage_ = kStageReadHeader;
    return -1;
  }
  // A refusal on either call counts as a damaged header; any other failure is a file error and
  // stops with 0.
  MemberPlace place = placeMember(rootFd, m.parts, true);
  if (place.status == MemberPlace::Refused) {
    stage_ = kStageReadHeader;
    return -1;
  }
  if (place.status != MemberPlace::Ok) {
    fileError_(place.error, m.path);
    return 0;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } folderCloser{place.folderFd};
  const int folder = place.folderFd;
  const char* leaf = place.leaf.c_str();

  struct stat existing;
  // Only an existing regular file is made owner-writable and possibly backed up; a link is not
  // followed.
  if (::fstatat(folder, leaf, &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode)) {
    if (!(existing.st_mode & S_IWUSR)) ::fchmodat(folder, leaf, (existing.st_mode & 07777) | S_IWUSR, 0);
    // Every replaced file is kept, whatever the length of its name: the copy may be the only one.
    std::string relative;
    for (const auto& part : m.parts) relative += (relative.empty() ? "" : "/") + part;
    if ((backup || (keepRule_ && keepRule_(relative))) && !makeBackup(rootFd, folder, m.parts)) {
      fileError_(errno, backupFolder_.empty() ? m.path : backupFolder_ + relative);
      return 0;
    }
  }

  std::string tempName = tempNameFor(place.leaf);
  // The target stays untouched until the CRC passes; every failure below removes the temporary
  // file through discard or unlinkat.
  int out = ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    fileError_(errno, m.path);
    return 0;
  }
  bool outOpen = true;
  auto discard = [&] {
    if (outOpen) ::close(out);
    outOpen = false;
    ::unlinkat(folder, tempName.c_str(), 0);
  };

  stage_ = kStageMethod;
  bool stored = m.method == "-lh0-";
  // The temporary file exists already, so an unsupported method must discard it too.
  if (!stored && m.method != "-lh4-" && m.method != "-lh5-") {
    discard();
    return -1;
  }

  stage_ = kStageExtendedHeaders;
  std::uint64_t dataSize = m.compressedSize;
  // The mode is 0644 unless a Unix permission header sets it. There it keeps only the 0755 bits
  // and always gains owner read and write, so 0444 becomes 0644. The umask is applied when the
  // file is finished.
  mode_t mode = 0644;
  // Extended headers are chained by the 2-byte size at the end of each and are counted in the
  // compressed size, so each is subtracted to leave the data size. A size under 3, or beyond the
  // remaining size, ends as a damaged header.
  for (std::uint32_t next = m.firstExtendedSize; next != 0;) {
    if (next < 3 || next > dataSize) {
      discard();
      return -1;
    }
    std::vector<std::uint8_t> ext(next);
    if (std::fread(ext.data(), 1, next, f) != next) {
      discard();
      return -1;
    }
    // The Unix permission header: the only one that matters here (executable program files).
    if (ext[0] == 0x50 && next >= 5) mode = (le16(&ext[1]) & 0755) | 0600;
    dataSize -= next;
    next = le16(&ext[next - 2]);
  }
  // Kept so the stream can be set to the next header afterwards, whatever the decoder has read.
  const long long dataStart = ftello(f);

  stage_ = kStageMemberData;
  // A limit of 0 means none.
  if (memberSizeLimit_ && m.originalSize > memberSizeLimit_) {
    discard();
    return -1;
  }
  Crc16 crc;
  ArchiveInput input(f, dataSize);
  std::unique_ptr<Lh5Decoder> decoder;
  if (!stored) decoder = std::make_unique<Lh5Decoder>(input, dataSize);
  std::vector<std::uint8_t> block(kBlockSize);
  std::uint64_t left = m.originalSize;
  while (left > 0) {
    std::size_t n = left < kBlockSize ? static_cast<std::size_t>(left) : kBlockSize;
    if (stored) {
      if (input.read(block.data(), n) != n) {
        discard();
        fileError_(input.error(), archivePath_);
        return -1;
      }
    } else {
      auto r = decoder->decode(block.data(), n);
      // ENODATA alone is not reported here; a cut-off member is left to the decoder's result and
      // the CRC.
      if (input.error() != 0 && input.error() != ENODATA) {
        discard();
        fileError_(input.error(), archivePath_);
        return -1;
      }
      if (r != Lh5Decoder::Result::Ok) {
        discard();
        if (r == Lh5Decoder::Result::BadTable) stage_ = kStageHuffmanTable;
        return -1;
      }
    }
    if (!writeAll(out, block.data(), n)) {
      int e = errno;
      discard();
      fileError_(e, m.path);
      return 0;
    }
    if (blockObserver_) blockObserver_(n);
    crc.update(block.data(), n);
    left -= n;
  }
  ::fchmod(out, mode & ~currentUmask());
  outOpen = false;
  if (::close(out) != 0) {
    int e = errno;
    ::unlinkat(folder, tempName.c_str(), 0);
    fileError_(e, m.path);
    return 0;
  }

  stage_ = kStageCrc;
  // A CRC mismatch leaves the old file in place and counts as a damaged member, not a file error.
  if (crc.value() != m.crc) {
    ::unlinkat(folder, tempName.c_str(), 0);
    return -1;
  }
  if (::renameat(folder, tempName.c_str(), folder, leaf) != 0) {
    int e = errno;
    ::unlinkat(folder, tempName.c_str(), 0);
    fileError_(e, m.path);
    return 0;
  }
  // The next header starts right after this member's data; seeking there places the stream
  // correctly whether or not every compressed byte was read.
  if (dataStart < 0 || fseeko(f, static_cast<off_t>(dataStart + static_cast<long long>(dataSize)), SEEK_SET) != 0) {
    stage_ = kStageReadHeader;
    return -1;
  }
  return 1;
}

bool LhaUnpacker::makeBackup(int rootFd, int folderFd, const std::vector<std::string>& parts) {
  // The backup folder is made once per unpacker; after a failed attempt, later backups fail with
  // EEXIST without trying again.
  if (backupFolder_.empty()) {
    if (backupTried_) {
      errno = EEXIST;
      return false;
    }
    backupTried_ = true;
    // Eight decimal digits from the time in tens of seconds, wrapping at 10^8; two consecutive
    // numbers are tried with mkdirat below the program folder.
    unsigned long number = static_cast<unsigned long>(std::time(nullptr) / 10) % 100000000UL;
    for (int attempt = 0; attempt < 2 && backupFolder_.empty(); ++attempt, number = (number + 1) % 100000000UL) {
      char name[32];
      std::snprintf(name, sizeof name, "%08lu.bak", number);
      if (::mkdirat(rootFd, name, 0755) == 0) backupFolder_ = programDir_ + name + "/";
    }
    if (backupFolder_.empty()) return false;
  }
  // The copy keeps the member's folders below the backup folder, so equal names never clash.
  std::string relative;
  for (const auto& part : parts) relative += (relative.empty() ? "" : "/") + part;
  std::string target = backupFolder_ + relative;
  if (!platform::makeDirs(platform::withoutTrailingSlash(platform::dirPart(target)))) return false;
  int from = ::openat(folderFd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return false;
  // The whole file is read into memory, then written to target + ".~tmp", synced and renamed over
  // the target, so an existing backup copy is replaced only by a complete one.
  std::string content;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(from, buf, sizeof buf)) > 0) content.append(buf, static_cast<std::size_t>(n));
  // errno is saved before close, which may change it.
  int e = errno;
  ::close(from);
  if (n < 0) {
    errno = e;
    return false;
  }
  std::string temp = target + ".~tmp";
  int to = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (to < 0) return false;
  bool ok = writeAll(to, reinterpret_cast<const std::uint8_t*>(content.data()), content.size()) && ::fsync(to) == 0;
  e = errno;
  ok = (::close(to) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    if (ok) e = errno;
    ::unlink(temp.c_str());
    errno = e;
    return false;
  }
  return true;
}

}  // namespace setup
