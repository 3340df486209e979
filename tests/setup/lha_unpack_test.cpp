// The unpacker against archives built here: the edge cases of the installer's archives, damaged
// headers and data, member names that try to leave the program directory, and the reference
// unpacker lhasa on the same archives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/files.h"
#include "private_env.h"
#include "setup/crc16.h"
#include "setup/lh5_decoder.h"
#include "setup/lh5_encoder.h"
#include "setup/lha_unpack.h"
#include "setup/lha_writer.h"

namespace fs = std::filesystem;
using namespace setup;

namespace {

// Each draw keeps only its low eight bits, and the seed fixes the sequence, so a given seed always
// yields the same bytes; such data hardly compresses, which is why RANDOM.BIN below ends up
// stored.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Text-like data with repeats near and far, as program files and templates have.
std::string mixedBytes(std::size_t n, unsigned seed) {
  // Deterministic for a seed, like randomBytes, so a failing case can be rerun with the same data.
  std::mt19937 rng(seed);
  static const char* words[] = {"Messung ", "Isolationswiderstand ", "{\\rtf1\\ansi ", "#@(12) ", "\r\n",
                                "Schutzleiter ", "0,25 MOhm ", "VDE 0701-0702 "};
  std::string s;
  while (s.size() < n) {
    // Of ten outcomes, 0–6 add a word, 7–8 add one random byte, and 9 copies 40 to 339 bytes from
    // 8000 to 8099 bytes back; the copy only happens once the string is past 9000 bytes, so the
    // source always lies inside it and never starts before index 0.
    unsigned r = rng() % 10;
    if (r < 7) s += words[rng() % 8];
    else if (r < 9) s += static_cast<char>(rng() & 0xFF);
    else if (s.size() > 9000) s += s.substr(s.size() - 8000 - rng() % 100, 40 + rng() % 300);  // far match
  }
  // The last word or copy can run past n; cutting back gives exactly n bytes.
  s.resize(n);
  return s;
}

// Decodes in pieces of at most 8192 bytes and stops at the first result that is not Ok, so 20000
// bytes take calls of 8192, 8192 and 3616; with size 0 no call is made and the result stays Ok.
std::string decodeAll(const std::string& packed, std::size_t size, Lh5Decoder::Result* result = nullptr) {
  MemoryInput in(packed.data(), packed.size());
  Lh5Decoder d(in, packed.size());
  std::string out(size, '\0');
  std::size_t done = 0;
  Lh5Decoder::Result r = Lh5Decoder::Result::Ok;
  while (done < size && r == Lh5Decoder::Result::Ok) {
    std::size_t n = std::min<std::size_t>(8192, size - done);
    r = d.decode(reinterpret_cast<std::uint8_t*>(out.data() + done), n);
    // done advances even after a failed call, but the loop condition ends the loop on that result.
    done += n;
  }
  if (result) *result = r;
  return out;
}

// A member whose payload is the data itself, with the CRC taken over that same data; the other
// fields keep RawMember's defaults, and tests change a field afterwards to damage it.
RawMember stored(const std::string& name, const std::string& data) {
  RawMember m;
  m.name = name;
  m.payload = data;
  m.originalSize = static_cast<std::uint32_t>(data.size());
  m.crc = Crc16::of(data.data(), data.size());
  return m;
}

std::string archiveOf(std::initializer_list<RawMember> members) {
  std::string a;
  // EXPECT rather than ASSERT: a refused member marks the test failed but the archive is still
  // finished with its end marker.
  for (const auto& m : members) EXPECT_TRUE(appendRawMember(a, m));
  appendEndMarker(a);
  return a;
}

// An absent file reads as "<missing>", so it never compares equal to expected content, not even to
// an empty file.
std::string slurp(const std::string& path) { return platform::readFile(path).value_or("<missing>"); }

// kit_ holds the archive and prog_ receives the members; both are fresh folders below the test
// root and end in a slash.
class Unpack : public tnvtest::PrivateHome {
 protected:
  void SetUp() override {
    PrivateHome::SetUp();
    kit_ = dir("kit");
    prog_ = dir("prog");
  }
  // Rewrites the archive each time, so one test can unpack several archives in turn. A caller's
  // unpacker is used when the test needs its observer or backup folder afterwards. The stage is
  // copied because the local unpacker is gone after return. Results seen in these tests: 1 for
  // success, -1 with a stage for a refused archive, 0 when a member cannot be written.
  int unpack(const std::string& archive, bool backup = false, LhaUnpacker* with = nullptr) {
    platform::writeFileAtomic(kit_ + "TARNOVW.001", archive);
    LhaUnpacker own;
    LhaUnpacker& u = with ? *with : own;
    int r = u.Unpack(kit_, prog_, "TARNOVW.001", backup);
    stage_ = u.stage();
    return r;
  }
  std::string kit_, prog_;
  int stage_ = 0;
};

}  // namespace

TEST(Crc16, IsTheLhaChecksum) {
  EXPECT_EQ(Crc16::of("123456789", 9), 0xBB3D);
  // Empty input must leave the start value 0 untouched.
  EXPECT_EQ(Crc16::of("", 0), 0);
}

// The eight-bytes-at-a-time update against the polynomial worked bit by bit, for every length
// around the step size and for data handed over in uneven pieces.
TEST(Crc16, FoldsEightBytesAtATimeLikeBitByBit) {
  // Reference: reflected polynomial 0xA001, starting at 0, one shift per bit.
  auto bitwise = [](const std::string& d) {
    unsigned r = 0;
    for (unsigned char c : d) {
      r ^= c;
      for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
    }
    return static_cast<std::uint16_t>(r);
  };
  std::string data = mixedBytes(4099, 11);
  // Lengths just below, at and above multiples of 8 reach the bytes left after the eight-byte
  // steps; 4099 is 512 steps plus 3 bytes.
  for (std::size_t len : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 4099u}) {
    std::string part = data.substr(0, len);
    EXPECT_EQ(Crc16::of(part.data(), part.size()), bitwise(part)) << len;
  }
  Crc16 pieces;
  // Piece sizes run 1, 4, 13, 11, 5, 16, 20, 3, … and none is a multiple of 8 from the start, so
  // the running state must carry across calls; min cuts the last piece to what is left.
  for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 29 + 1)
    pieces.update(reinterpret_cast<const std::uint8_t*>(data.data()) + at, std::min(step, data.size() - at));
  EXPECT_EQ(pieces.value(), bitwise(data));
}

TEST(Lh5, RoundTripsEveryKindOfData) {
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"one byte", "x"},
      {"two symbols", "abababababababababab"},
      {"a long run", std::string(70000, 'A')},
      {"random", randomBytes(30000, 1)},
      {"mixed with far matches", mixedBytes(200000, 2)},
      {"all byte values", [] {
         std::string s;
         for (int r = 0; r < 40; ++r)
           for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b * (r + 1)));
         return s;
       }()},
  };
  for (const auto& c : cases) {
    std::string packed = encodeLh5(c.data);
    Lh5Decoder::Result r;
    // The output must match byte for byte and the decoder must also report Ok; equal output alone
    // would not catch a late error result.
    EXPECT_EQ(decodeAll(packed, c.data.size(), &r), c.data) << c.what;
    EXPECT_EQ(r, Lh5Decoder::Result::Ok) << c.what;
  }
}

TEST(Lh5, IncompleteCodeLengthsAreRefused) {
  // One code, then a pre-table of two symbols with lengths 1 and 0: half a code.
  std::string bits = "0000000000000001" "00010" "001" "000";
  // 27 bits are padded with zeros to 32, four whole bytes.
  bits.resize((bits.size() + 7) / 8 * 8, '0');
  std::string packed;
  // Each group of eight characters becomes one byte, the first character as the highest bit.
  for (std::size_t i = 0; i < bits.size(); i += 8) packed.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  // Zero bytes after the table keep the input from ending right there, so the refusal must come
  // from the table itself and not from missing data.
  packed += std::string(8, '\0');
  Lh5Decoder::Result r;
  decodeAll(packed, 10, &r);
  EXPECT_EQ(r, Lh5Decoder::Result::BadTable);
}

TEST(Lh5, DataCutShortIsRefused) {
  std::string data = mixedBytes(50000, 3);
  std::string packed = encodeLh5(data);
  Lh5Decoder::Result r;
  // Half of the packed stream with the full size requested: the input runs out before the output
  // is complete.
  decodeAll(packed.substr(0, packed.size() / 2), data.size(), &r);
  EXPECT_EQ(r, Lh5Decoder::Result::BadData);
}

TEST_F(Unpack, AnArchiveThatStartsWithItsEndMarkerSucceedsWithNothing) {
  // A single zero byte is a header of length 0, i.e. the end marker; the result is success with an
  // empty program directory.
  EXPECT_EQ(unpack(std::string(1, '\0')), 1);
  EXPECT_TRUE(fs::is_empty(prog_));
}

TEST_F(Unpack, StoredAndCompressedMembersLandInTheProgramDirectory) {
  std::string a;
  std::string text = mixedBytes(40000, 4), bin = randomBytes(5000, 5);
  ASSERT_TRUE(appendFile(a, {"TEXT.FRM", text, 0, 0}));
  ASSERT_TRUE(appendFile(a, {"RANDOM.BIN", bin, 0, 0}));  // does not compress: stored
  ASSERT_TRUE(appendFile(a, {"EMPTY.TXT", "", 0, 0}));
  ASSERT_TRUE(appendFile(a, {"vorlagen\\sub\\A.XFR", "Vorlage", 0, 0}));
  appendEndMarker(a);
  EXPECT_EQ(unpack(a), 1);
  EXPECT_EQ(slurp(prog_ + "TEXT.FRM"), text);
  EXPECT_EQ(slurp(prog_ + "RANDOM.BIN"), bin);
  EXPECT_EQ(slurp(prog_ + "EMPTY.TXT"), "");
  EXPECT_EQ(slurp(prog_ + "vorlagen/sub/A.XFR"), "Vorlage");
  // No top-level entry may keep ".~tnv" in its name after success; directory_iterator does not
  // descend into vorlagen.
  for (const auto& e : fs::directory_iterator(prog_)) EXPECT_EQ(e.path().string().find(".~tnv"), std::string::npos);
}

TEST_F(Unpack, AStoredMemberIsWrittenInBlocksOf8192Bytes) {
  LhaUnpacker u;
  std::vector<std::size_t> blocks;
  u.setBlockObserver([&](std::size_t n) { blocks.push_back(n); });
  EXPECT_EQ(unpack(archiveOf({stored("BIG.DAT", randomBytes(20000, 6))}), false, &u), 1);
  // 20000 bytes = 8192 + 8192 + 3616.
  EXPECT_EQ(blocks, (std::vector<std::size_t>{8192, 8192, 3616}));
}

TEST_F(Unpack, AnUnknownMethodStopsAtStage22AndKeepsTheOldFile) {
  platform::writeFileAtomic(prog_ + "A.TXT", "old");
  RawMember m = stored("A.TXT", "new");
  // A method the unpacker does not handle; the member's bytes themselves are intact.
  m.method = "-lh1-";
  EXPECT_EQ(unpack(archiveOf({m})), -1);
  EXPECT_EQ(stage_, kStageMethod);
  EXPECT_EQ(slurp(prog_ + "A.TXT"), "old");
}

TEST_F(Unpack, AChangedMemberIsRemovedAtStage25AndTheOldFileStays) {
  std::string packed = encodeLh5(mixedBytes(30000, 7));
  RawMember bad;
  bad.method = "-lh5-";
  bad.name = "NEU.FRM";
  bad.payload = packed;
  bad.originalSize = 30000;
  // Valid compressed data whose recorded CRC is off by 0x1234, so decoding succeeds and only the
  // check fails.
  bad.crc = static_cast<std::uint16_t>(Crc16::of(mixedBytes(30000, 7).data(), 30000) ^ 0x1234);
  RawMember changed = stored("ALT.FRM", "the new template");
  // Flipping one bit in the fifth byte keeps the length, so nothing but the CRC can notice.
  changed.payload[4] ^= 0x20;
  platform::writeFileAtomic(prog_ + "ALT.FRM", "the old template");

  EXPECT_EQ(unpack(archiveOf({changed})), -1);
  EXPECT_EQ(stage_, kStageCrc);
  EXPECT_EQ(slurp(prog_ + "ALT.FRM"), "the old template");
  // The damaged member comes second, so FIRST.TXT is already in place when the unpacker stops.
  EXPECT_EQ(unpack(archiveOf({stored("FIRST.TXT", "1"), bad})), -1);
  EXPECT_EQ(stage_, kStageCrc);
  EXPECT_FALSE(fs::exists(prog_ + "NEU.FRM"));
  EXPECT_EQ(slurp(prog_ + "FIRST.TXT"), "1");  // members before the damaged one stay
}

TEST_F(Unpack, AReadOnlyFileIsReplaced) {
  platform::writeFileAtomic(prog_ + "TARNOVW.INI", "old");
  ::chmod((prog_ + "TARNOVW.INI").c_str(), 0444);
  EXPECT_EQ(unpack(archiveOf({stored("TARNOVW.INI", "new")})), 1);
  EXPECT_EQ(slurp(prog_ + "TARNOVW.INI"), "new");
}

TEST_F(Unpack, DamagedHeadersGiveTheirStage) {
  // One stored member "abc"; each case damages a copy of it.
  std::string good = archiveOf({stored("A.TXT", "abc")});
  struct Case {
    const char* what;
    std::string archive;
    int stage;
  } cases[] = {
      {"header sum", [&] { auto a = good; a[1] ^= 1; return a; }(), kStageHeaderSum},
      {"cut in the header", good.substr(0, 12), kStageReadHeader},
      {"no end marker", good.substr(0, good.size() - 1), kStageReadHeader},
      {"header too short for its fields", [] {
         // The length byte matches the 20 bytes of h, and the sum byte is computed over them, so
         // the header sum passes and only the missing fields can fail.
         std::string a = "\x14";
         std::string h = "-lh0-" + std::string(15, '\0');
         std::uint8_t sum = 0;
         for (unsigned char c : h) sum += c;
         // The trailing zero byte is the end marker, so reading the header fields is what fails.
         return a + static_cast<char>(sum) + h + '\0';
       }(), kStageReadHeader},
      {"extended header larger than the data", [] {
         RawMember m = stored("A.TXT", "abc");
         // One extended header of 21 bytes, larger than the compressed size written below.
         m.extendedHeaders = {std::string("\x01") + std::string(20, 'x')};
         std::string a;
         appendRawMember(a, m);
         // Claim a compressed size too small for the extended header.
         a[7] = 5;
         // The header sum covers bytes 2 up to 2 + a[0]; recomputing it after the edit lets the
         // header pass its sum check, so the failure lands at the extended headers.
         std::uint8_t sum = 0;
         for (int i = 2; i < 2 + static_cast<unsigned char>(a[0]); ++i) sum += static_cast<unsigned char>(a[i]);
         a[1] = static_cast<char>(sum);
         return a + '\0';
       }(), kStageExtendedHeaders},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unpack(c.archive), -1) << c.what;
    EXPECT_EQ(stage_, c.stage) << c.what;
  }
}

TEST_F(Unpack, ExtendedHeadersAreSkippedAndGiveThePermissions) {
  std::string a;
  // appendFile records mode 0755, which must come back on the unpacked file.
  ASSERT_TRUE(appendFile(a, {"tarnovw", mixedBytes(10000, 8), 0, 0755}));
  RawMember m = stored("NOTE.TXT", "note");
  // Two extended headers that the unpacker must step over; NOTE.TXT must still unpack under its
  // base name.
  m.extendedHeaders = {std::string("\x01") + "a-long-name.txt", std::string("\x54") + "\x01\x02\x03\x04"};
  ASSERT_TRUE(appendRawMember(a, m));
  appendEndMarker(a);
  EXPECT_EQ(unpack(a), 1);
  EXPECT_EQ(slurp(prog_ + "NOTE.TXT"), "note");
  EXPECT_TRUE(fs::status(prog_ + "tarnovw").permissions() == (fs::perms::owner_all | fs::perms::group_read |
                                                              fs::perms::group_exec | fs::perms::others_read |
                                                              fs::perms::others_exec));
}

TEST_F(Unpack, AnIncompleteHuffmanCodeStopsAtStage26) {
  // The same bit stream as the decoder test above, here padded straight to 32 bits.
  std::string bits = "0000000000000001" "00010" "001" "000";
  bits.resize(32, '0');
  std::string payload;
  for (std::size_t i = 0; i < bits.size(); i += 8) payload.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  RawMember m;
  m.method = "-lh5-";
  m.name = "X.BIN";
  m.payload = payload;
  // No CRC is set: the table fails before the CRC could ever be checked, and no file may be left
  // behind.
  m.originalSize = 100;
  EXPECT_EQ(unpack(archiveOf({m})), -1);
  EXPECT_EQ(stage_, kStageHuffmanTable);
  EXPECT_FALSE(fs::exists(prog_ + "X.BIN"));
}

TEST_F(Unpack, CompressedDataCutShortStopsAtStage24) {
  std::string data = mixedBytes(30000, 9);
  RawMember m;
  m.method = "-lh5-";
  m.name = "X.BIN";
  // 2000 bytes of the stream with the correct CRC and size, so the failure comes from the data
  // running out.
  m.payload = encodeLh5(data).substr(0, 2000);
  m.originalSize = 30000;
  m.crc = Crc16::of(data.data(), data.size());
  EXPECT_EQ(unpack(archiveOf({m})), -1);
  EXPECT_EQ(stage_, kStageMemberData);
}

TEST_F(Unpack, AMissingArchiveShowsTheFileError) {
  LhaUnpacker u;
  // Nothing was written to kit_, so the archive does not exist.
  EXPECT_EQ(u.Unpack(kit_, prog_, "TARNOVW.001", false), -1);
  EXPECT_EQ(u.stage(), kStageOpenArchive);
  ASSERT_EQ(host().shown().size(), 1u);
  // The message is the error number, its system text and the full archive path, joined by CRLF.
  EXPECT_EQ(host().shown()[0], "ERR #2\r\nNo such file or directory\r\n" + kit_ + "TARNOVW.001");
}

TEST_F(Unpack, AMemberThatCannotBeWrittenGivesZero) {
  // The name is taken by a folder, so the member's file cannot be written.
  fs::create_directories(prog_ + "TARNOVW.HLP");  // a folder where the member's file goes
  EXPECT_EQ(unpack(archiveOf({stored("TARNOVW.HLP", "help")})), 0);
  ASSERT_EQ(host().shown().size(), 1u);
  // rfind with position 0 checks only that the message starts with this prefix.
  EXPECT_EQ(host().shown()[0].rfind("ERR #15\r\n", 0), 0u) << host().shown()[0];
}

TEST_F(Unpack, NamesThatLeaveTheProgramDirectoryAreRefused) {
  std::string outside = dir("outside");
  // link points to a folder outside, and victim is a link to a file outside; writing through
  // either would reach outside prog_.
  fs::create_directory_symlink(outside, prog_ + "link");
  platform::writeFileAtomic(outside + "victim", "precious");
  fs::create_symlink(outside + "victim", prog_ + "victim");
  // Cases: absolute path, parent steps, empty name, drive letter, doubled and trailing separators,
  // ".", paths through a directory link and a file link, a bare file link, and a control byte.
  const char* names[] = {"/etc/passwd-tnv", "..\\escape", "sub\\..\\..\\escape", "", "C:\\x", "a\\\\b",
                         "trail\\", ".", "link\\evil", "link/victim", "victim", "ctl\x01name"};
  for (const char* name : names) {
    EXPECT_EQ(unpack(archiveOf({stored(name, "evil")})), -1) << name;
    // Every name is refused while the header is read, before any file is opened.
    EXPECT_EQ(stage_, kStageReadHeader) << name;
  }
  EXPECT_EQ(slurp(outside + "victim"), "precious");
  EXPECT_FALSE(fs::exists(outside + "evil"));
  // "..\\escape" from prog_ would land directly in root_.
  EXPECT_FALSE(fs::exists(root_ + "/escape"));
  EXPECT_FALSE(fs::exists("/etc/passwd-tnv"));
}

TEST_F(Unpack, TheBackupFlagKeepsACopyOfEveryReplacedFile) {
  platform::writeFileAtomic(prog_ + "TARNOVW.MDE", "old front end");
  platform::writeFileAtomic(prog_ + "A-LONGER-NAME.TXT", "old long");
  LhaUnpacker u;
  // The unpacker is kept so that its backup folder can be read after the call.
  EXPECT_EQ(unpack(archiveOf({stored("TARNOVW.MDE", "new"), stored("A-LONGER-NAME.TXT", "new long"),
                              stored("NEW.TXT", "fresh")}),
                   true, &u),
            1);
  ASSERT_FALSE(u.backupFolder().empty());
  // backupFolder ends in a slash, so parent_path yields the folder itself and filename its name;
  // it must be eight characters followed by ".bak".
  std::string folder = fs::path(u.backupFolder()).parent_path().filename().string();
  EXPECT_EQ(folder.size(), 12u);
  EXPECT_EQ(folder.substr(8), ".bak");
  EXPECT_EQ(slurp(u.backupFolder() + "TARNOVW.MDE"), "old front end");
  EXPECT_EQ(slurp(u.backupFolder() + "A-LONGER-NAME.TXT"), "old long");
  // NEW.TXT had no earlier file to replace, so it gets no copy.
  EXPECT_FALSE(fs::exists(u.backupFolder() + "NEW.TXT"));
  EXPECT_EQ(slurp(prog_ + "TARNOVW.MDE"), "new");
}

// lhasa, the reference unpacker from Debian, on the same archives.
class AgainstLhasa : public Unpack {
 protected:
  // command -v exits 0 only when lha is found on PATH.
  static bool haveLhasa() { return std::system("command -v lha >/dev/null 2>&1") == 0; }
};

TEST_F(AgainstLhasa, BothUnpackTheSameBytes) {
  if (!haveLhasa()) GTEST_SKIP() << "lhasa is not installed";
  std::string a;
  std::vector<PackedFile> files = {
      {"TARNOVW.DAT", mixedBytes(300000, 10), 0, 0},
      {"RANDOM.BIN", randomBytes(20000, 11), 0, 0},
      {"RUNS.BIN", std::string(100000, '\0') + std::string(3000, 'z'), 0, 0},
      {"SMALL.TXT", "Pruefprotokoll", 0, 0},
  };
  for (const auto& f : files) ASSERT_TRUE(appendFile(a, f));
  // The same data once more as "-lh4-" (distances below 4 KB) and stored.
  std::string small = mixedBytes(3500, 12);
  RawMember lh4;
  lh4.method = "-lh4-";
  lh4.name = "LH4.TXT";
  // 3500 bytes of mixedBytes hold no far copies, since those start only after 9000 bytes, so no
  // distance can exceed the data's own length.
  lh4.payload = encodeLh5(small);
  lh4.originalSize = static_cast<std::uint32_t>(small.size());
  lh4.crc = Crc16::of(small.data(), small.size());
  ASSERT_TRUE(appendRawMember(a, lh4));
  ASSERT_TRUE(appendFile(a, {"STORED.TXT", small, 0, 0}, false));
  appendEndMarker(a);
  // Added after the archive is built so the check loop below covers these two members too.
  files.push_back({"LH4.TXT", small, 0, 0});
  files.push_back({"STORED.TXT", small, 0, 0});

  EXPECT_EQ(unpack(a), 1);
  std::string ref = dir("lhasa");
  // Extracts quietly into its own folder ref, so its output does not overwrite prog_.
  std::string cmd = "cd '" + ref + "' && lha xqf '" + kit_ + "TARNOVW.001' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const auto& f : files) {
    // Each file is checked first against the source data, then the lha output against this
    // unpacker's.
    EXPECT_EQ(slurp(prog_ + f.name), f.data) << f.name;
    EXPECT_EQ(slurp(ref + f.name), slurp(prog_ + f.name)) << f.name;
  }
}

TEST_F(AgainstLhasa, BothRejectADamagedMember) {
  if (!haveLhasa()) GTEST_SKIP() << "lhasa is not installed";
  RawMember m = stored("A.TXT", "Schutzleiterwiderstand");
  // One flipped bit in the stored data; this unpacker must stop at the CRC stage and lha's test
  // run must exit non-zero.
  m.payload[3] ^= 1;
  EXPECT_EQ(unpack(archiveOf({m})), -1);
  EXPECT_EQ(stage_, kStageCrc);
  std::string cmd = "lha tq '" + kit_ + "TARNOVW.001' >/dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}
