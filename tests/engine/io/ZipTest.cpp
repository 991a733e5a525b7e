/*
 * Exercises zip writing and extraction by building archives, sometimes altering their raw bytes,
 * extracting them and comparing the resulting folder, as listed by Tree, with what should be
 * there. MakeZip goes through the writer, while ZeroBomb lays out headers itself with Put16 and
 * Put32. Refused archives are judged by the error text and by the folder staying empty, so a
 * refusal that comes after a partial write counts as a failure too. The byte-level edits rely on
 * the fixed header offsets of the zip format.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/TestDir.h"
#include "engine/io/Zip.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::io;

// One entry to be written. MakeZip keeps the order of the list, which matters where a later entry
// is the one expected to be refused.
struct Item {
  enum Kind { File, Folder, Link } kind;
  std::string name;
  std::string data;  // file bytes or link target
};

// Returns file, so the call can stand where a path is needed. Names such as "../x" have to be
// accepted by the writer, or the archives meant to be refused on extraction could not be built.
fs::path MakeZip(const fs::path& file, const std::vector<Item>& items, const std::string& password = "") {
  std::string error;
  auto writer = ZipWriter::Create(file, &error);
  EXPECT_TRUE(writer) << error;
  writer->SetPassword(password);
  for (const auto& item : items) {
    bool ok = item.kind == Item::File     ? writer->AddFile(item.name, item.data)
              : item.kind == Item::Folder ? writer->AddDirectory(item.name)
                                          : writer->AddSymlink(item.name, item.data);
    EXPECT_TRUE(ok) << item.name << ": " << writer->error();
  }
  EXPECT_TRUE(writer->Close(&error)) << error;
  return file;
}

// Every regular file below dir, as relative path -> bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().lexically_relative(dir).string();
    // Folders are listed as well, with "<dir>" in place of bytes, so a stray empty folder is
    // noticed by the checks for an empty tree.
    out[rel] = e.is_directory() ? "<dir>" : ReadFile(e.path()).value_or("<unreadable>");
  }
  return out;
}

// Bytes that do not compress, so only the size limits they are meant for apply to them.
std::string Noise(size_t n) {
  std::string out(n, '\0');
  // A xorshift generator with a fixed start, so each run gets the same bytes. The start must not
  // be zero, because zero would stay zero and compress to almost nothing.
  uint32_t x = 2463534242u;
  for (auto& c : out) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

TEST(Zip, UnpacksFilesFoldersAndUtf8NamesWithProgress) {
  kvtest::TestDir dir;
  std::string big(200000, 'x');
  // The explicit length 3 is needed because the data starts with a zero byte, where a plain
  // literal would end. "deep/no/folder/" has no folder entry, so extraction must create the
  // parents.
  auto zip = MakeZip(dir / "game.zip", {{Item::Folder, "Config/", ""},
                                        {Item::File, "Config/GameConf.node", std::string("\x00\x01\x02", 3)},
                                        {Item::File, "deep/no/folder/entry.txt", "made its own folders"},
                                        {Item::File, "UI/登录界面.json", "{\"名\":1}"},
                                        {Item::Folder, "empty/", ""},
                                        {Item::File, "big.bytes", big}});
  std::vector<std::string> seen;
  uint64_t lastBytes = 0;
  ExtractOptions options;
  options.onProgress = [&](const ExtractProgress& p) {
    seen.push_back(p.entry.name);
    EXPECT_EQ(p.entriesDone, seen.size());
    EXPECT_EQ(p.entriesTotal, 6u);
    EXPECT_GE(p.bytesDone, lastBytes);
    lastBytes = p.bytesDone;
  };
  ExtractResult r = ExtractZip(zip, dir / "data/kelvarrow", options);
  ASSERT_TRUE(r) << r.Describe();
  EXPECT_EQ(r.entriesDone, 6u);
  // Folders add nothing: 3 + 20 + 9 + 200000 = 200032, where 9 is the three UTF-8 bytes of one
  // character plus six ASCII characters.
  EXPECT_EQ(r.bytesWritten, 3u + 20 + std::strlen("{\"名\":1}") + big.size());
  EXPECT_EQ(seen.size(), 6u);
  auto tree = Tree(dir / "data/kelvarrow");
  // A name missing from the map is inserted by operator[] with an empty value, so a lost entry
  // shows up as a failed comparison.
  EXPECT_EQ(tree["Config/GameConf.node"], std::string("\x00\x01\x02", 3));
  EXPECT_EQ(tree["deep/no/folder/entry.txt"], "made its own folders");
  EXPECT_EQ(tree["UI/登录界面.json"], "{\"名\":1}");
  EXPECT_EQ(tree["empty"], "<dir>");
  EXPECT_EQ(tree["big.bytes"], big);
  for (const auto& [name, bytes] : tree) EXPECT_EQ(name.find(".kvtmp"), std::string::npos) << name;

  // Again over the same folder: files are replaced; a pre-check can skip entries.
  options.onProgress = nullptr;
  options.onPreEntry = [](const ZipEntry& e) { return e.name != "big.bytes"; };
  // "old" must be replaced by the archive's content. big.bytes is removed beforehand because, if
  // it were left in place, skipping it and rewriting it would look the same.
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "data/kelvarrow/UI/登录界面.json", "old"));
  ASSERT_TRUE(engine::io::RemoveFile(dir / "data/kelvarrow/big.bytes"));
  ASSERT_TRUE(ExtractZip(zip, dir / "data/kelvarrow", options));
  EXPECT_EQ(ReadFile(dir / "data/kelvarrow/UI/登录界面.json").value(), "{\"名\":1}");
  EXPECT_FALSE(FileExists(dir / "data/kelvarrow/big.bytes"));

  // The same archive from memory, and read entry by entry.
  auto bytes = ReadFileBytes(zip).value();
  ASSERT_TRUE(ExtractZipFromMemory(bytes, dir / "mem"));
  EXPECT_EQ(ReadFile(dir / "mem/UI/登录界面.json").value(), "{\"名\":1}");
  EXPECT_EQ(ReadFile(dir / "mem/big.bytes").value(), big);
  auto reader = ZipReader::OpenMemory(bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Read("Config/GameConf.node").value(), std::string("\x00\x01\x02", 3));
  EXPECT_FALSE(reader->Read("missing"));
  std::string error;
  EXPECT_FALSE(reader->Read("big.bytes", 1000, &error));
  EXPECT_NE(error.find("limit"), std::string::npos) << error;
}

// Each case must be refused with the offending entry named. Where an ordinary a.txt comes first,
// it must not be written either, so the entries have to be checked before extraction starts.
TEST(Zip, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    const char* entry;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"parent", {{Item::File, "a.txt", "a"}, {Item::File, "../x", "escape"}}, "../x", "\"..\""},
      {"nested parent", {{Item::File, "a/../../x", "escape"}}, "a/../../x", "\"..\""},
      {"absolute", {{Item::File, "/tmp/kv_zip_absolute", "escape"}}, "/tmp/kv_zip_absolute", "absolute"},
      {"backslash", {{Item::File, "..\\x", "escape"}}, "..\\x", "backslash"},
      {"drive", {{Item::File, "C:/x", "escape"}}, "C:/x", "absolute"},
      {"link", {{Item::File, "a.txt", "a"}, {Item::Link, "link", "/etc/passwd"}}, "link", "symbolic link"},
      {"oversized",
       {{Item::File, "a.txt", "a"}, {Item::File, "huge.bin", std::string(5000, 'z')}},
       "huge.bin",
       "entry limit"},
      {"total", {{Item::File, "a.bin", Noise(3000)}, {Item::File, "b.bin", Noise(3000)}}, "b.bin", "total"},
      {"ratio",
       {{Item::File, "a.txt", "a"}, {Item::File, "zeros.bin", std::string(3900, '\0')}},
       "zeros.bin",
       "compression ratio"},
      {"dot", {{Item::File, "a.txt", "a"}, {Item::File, ".", "x"}}, ".", "ends in \".\""},
      {"dot in a folder", {{Item::File, "a.txt", "a"}, {Item::File, "sub/.", "x"}}, "sub/.", "ends in \".\""},
  };
  for (const auto& c : cases) {
    kvtest::TestDir dir;
    auto zip = MakeZip(dir / "hostile.zip", c.items);
    ExtractOptions options;
    // The sizes in the cases are chosen around these limits. huge.bin has 5000 bytes, over 4000;
    // with a.txt it also passes the total of 5000, yet the entry limit must be the reason given.
    // a.bin and b.bin pass singly at 3000 but add up to 6000. zeros.bin, at 3900, fits both size
    // limits but exceeds the 1000 bytes free of the ratio check, so its compression beyond 50 to 1
    // is what refuses it.
    options.limits.maxEntrySize = 4000;
    options.limits.maxTotalSize = 5000;
    options.limits.ratioFreeSize = 1000;
    options.limits.maxRatio = 50;
    engine::LogCapture log;
    ExtractResult r = ExtractZip(zip, dir / "data", options);
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.entry, c.entry) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.entry)) << c.what;
    EXPECT_TRUE(Tree(dir / "data").empty()) << c.what;
    // Tree lists folders too, so a count of 1 also means that the data folder itself was not
    // created.
    EXPECT_EQ(Tree(dir.path()).size(), 1u) << c.what;  // only the archive itself
  }
  EXPECT_FALSE(fs::exists("/tmp/kv_zip_absolute"));

  kvtest::TestDir dir;
  // A NUL stored inside a name (libzip would show it as a space).
  auto nul = MakeZip(dir / "nul.zip", {{Item::File, "okX.txt", "x"}});
  std::string raw = ReadFile(nul).value();
  // Overwriting the X ends the match at this position, so searching again from the same place
  // moves on. The name is stored both before the data and in the directory, and its length stays
  // 7, so no offset shifts.
  for (size_t at = raw.find("okX.txt"); at != std::string::npos; at = raw.find("okX.txt", at))
    raw[at + 2] = '\0';
  ASSERT_TRUE(WriteFileAtomic(nul, raw));
  engine::LogCapture log;
  ExtractResult bad = ExtractZip(nul, dir / "data");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("NUL"), std::string::npos) << bad.Describe();
  EXPECT_FALSE(ExtractZipFromMemory(std::vector<uint8_t>(raw.begin(), raw.end()), dir / "data"));
  EXPECT_TRUE(Tree(dir / "data").empty());

  auto zip =
      MakeZip(dir / "many.zip", {{Item::File, "1", "1"}, {Item::File, "2", "2"}, {Item::File, "3", "3"}});
  ExtractOptions options;
  options.limits.maxEntries = 2;
  ExtractResult r = ExtractZip(zip, dir / "data", options);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("entries"), std::string::npos) << r.error;
}

// Stores v low byte first, as zip fields require, whatever the byte order of the host. b must
// already reach past at + 1, since nothing is appended.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v), b[at + 1] = static_cast<char>(v >> 8);
}
// The low half goes first: 0x04034b50 becomes the bytes 50 4b 03 04, which is "PK" followed by 3
// and 4.
void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v)), Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// The archive comment can hold end-of-directory records of its own. Whatever they lead to, the
// stored names are read from the directory the archive really has, so the NUL is still found.
TEST(Zip, AFakeEndRecordInTheCommentCannotHideANulInAName) {
  kvtest::TestDir dir;
  std::string raw = ReadFile(MakeZip(dir / "a.zip", {{Item::File, "okX.txt", "x"}})).value();
  const size_t eocd = raw.size() - 22;
  ASSERT_EQ(raw.compare(eocd, 4, "PK\x05\x06"), 0);
  const size_t cd = raw.find("PK\x01\x02");
  // Copied before the names are altered below, so this directory still lists "okX.txt" without a
  // NUL.
  const std::string cleanDirectory = raw.substr(cd, eocd - cd);
  for (size_t at = raw.find("okX.txt"); at != std::string::npos; at = raw.find("okX.txt", at))
    raw[at + 2] = '\0';

  // comment = [a clean copy of the directory] + a record leading to it, or one leading nowhere.
  auto withComment = [&](bool toCopy) {
    std::string record = raw.substr(eocd, 22);
    std::string comment = toCopy ? cleanDirectory : std::string(40, 'c');
    // Offset 16 holds the position of the directory. The comment is appended to raw and starts
    // with the copy, so raw.size() is where the copy will lie; the other value points far past the
    // end of the file.
    Put32(record, 16, toCopy ? static_cast<uint32_t>(raw.size()) : 0x7fff0000u);
    // The added record claims no comment, so it ends exactly at the end of the file, just as a
    // genuine last record would.
    Put16(record, 20, 0);
    comment += record;
    std::string out = raw;
    Put16(out, eocd + 20, static_cast<uint16_t>(comment.size()));
    return out + comment;
  };
  for (bool toCopy : {true, false}) {
    SCOPED_TRACE(toCopy ? "a record leading to a clean copy" : "a record leading nowhere");
    std::string bytes = withComment(toCopy);
    ASSERT_TRUE(WriteFileAtomic(dir / "fake.zip", bytes));
    engine::LogCapture log;
    ExtractResult r = ExtractZip(dir / "fake.zip", dir / "data");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("NUL"), std::string::npos) << r.Describe();
    EXPECT_FALSE(ExtractZipFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), dir / "data"));
    EXPECT_TRUE(Tree(dir / "data").empty());
  }
}

// Raw deflate of `mib` MiB of zeros: one compressed MiB repeated. Each copy ends on a byte boundary
// (a sync flush) and refers only to zeros, so the copies join into one valid stream.
std::string DeflatedZeros(uint32_t mib) {
  std::string zeros(1 << 20, '\0');
  std::string piece(64 << 10, '\0');
  z_stream z{};
  // Negative window bits ask for raw deflate without a zlib header, the form a zip entry stores.
  // The check on avail_in below shows that the single call took in the whole MiB.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = static_cast<uInt>(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(piece.data());
  z.avail_out = static_cast<uInt>(piece.size());
  EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
  EXPECT_EQ(z.avail_in, 0u);
  piece.resize(piece.size() - z.avail_out);
  deflateEnd(&z);
  std::string out;
  for (uint32_t i = 0; i < mib; ++i) out += piece;
  return out + std::string("\x03\x00", 2);  // a last, empty block
}

// An archive of `count` entries, each `mib` MiB of zeros, laid out by hand (no inflated byte is
// ever held in memory).
std::string ZeroBomb(int count, uint32_t mib) {
  const std::string data = DeflatedZeros(mib);
  const std::string zeros(1 << 20, '\0');
  uLong crc = crc32(0, nullptr, 0);
  for (uint32_t i = 0; i < mib; ++i) crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), 1 << 20);
  const uint32_t size = mib << 20;
  std::string archive, directory;
  for (int i = 0; i < count; ++i) {
    const std::string name = "zeros" + std::to_string(i) + ".bin";
    std::string local(30, '\0');
    Put32(local, 0, 0x04034b50), Put16(local, 4, 20), Put16(local, 8, 8), Put16(local, 12, 0x21);
    Put32(local, 14, static_cast<uint32_t>(crc)), Put32(local, 18, static_cast<uint32_t>(data.size()));
    Put32(local, 22, size), Put16(local, 26, static_cast<uint16_t>(name.size()));
    std::string central(46, '\0');
    Put32(central, 0, 0x02014b50), Put16(central, 4, 3 << 8 | 20), Put16(central, 6, 20);
    Put16(central, 10, 8), Put16(central, 14, 0x21), Put32(central, 16, static_cast<uint32_t>(crc));
    Put32(central, 20, static_cast<uint32_t>(data.size())), Put32(central, 24, size);
    Put16(central, 28, static_cast<uint16_t>(name.size())), Put32(central, 38, 0100644u << 16);
    // This is where the entry's local header will begin, so the size has to be read before the
    // append below; for the first entry it is 0.
    Put32(central, 42, static_cast<uint32_t>(archive.size()));
    archive += local + name + data;
    directory += central + name;
  }
  std::string end(22, '\0');
  Put32(end, 0, 0x06054b50), Put16(end, 8, static_cast<uint16_t>(count)),
      Put16(end, 10, static_cast<uint16_t>(count));
  // The directory follows the entries directly, so its offset equals the size of all entries
  // together. The comment length stays zero.
  Put32(end, 12, static_cast<uint32_t>(directory.size())),
      Put32(end, 16, static_cast<uint32_t>(archive.size()));
  return archive + directory + end;
}

// About 1 MB that inflates to 1 GiB: the shipped limits refuse it before a byte is written, by its
// ratio, and by its total once the ratio is lifted.
TEST(Zip, ASmallArchiveOfHugeEntriesIsRefusedByTheShippedLimits) {
  kvtest::TestDir dir;
  const std::string bomb = ZeroBomb(4, 256);
  EXPECT_LT(bomb.size(), 1500000u);
  ASSERT_TRUE(WriteFileAtomic(dir / "bomb.zip", bomb));
  auto reader = ZipReader::Open(dir / "bomb.zip");
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->Entries().size(), 4u);
  EXPECT_EQ(reader->Entries()[3].size, 256u << 20);

  ExtractOptions options;
  options.limits = ZipLimits::FromSettings();
  EXPECT_EQ(options.limits.maxRatio, 100u);
  EXPECT_EQ(options.limits.maxTotalSize, 256u << 20);
  for (const char* why : {"compression ratio", "total"}) {
    SCOPED_TRACE(why);
    engine::LogCapture log;
    ExtractResult r = ExtractZip(dir / "bomb.zip", dir / "data", options);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(why), std::string::npos) << r.Describe();
    EXPECT_EQ(r.bytesWritten, 0u);
    EXPECT_TRUE(Tree(dir / "data").empty());
    // Lifts the ratio limit to 1048576 after the first pass, so the second gets as far as the
    // total: two entries already declare 512 MiB against the 256 MiB allowed.
    options.limits.maxRatio = 1u << 20;
  }

  // Both limits are settings; the environment overrides the file.
  ::setenv("KELVARROW_UNZIP_MAX_RATIO", "7", 1);
  ::setenv("KELVARROW_UNZIP_MAX_TOTAL_BYTES", "4096", 1);
  // The variables are set just before this call and removed right after it, so later tests in the
  // same process do not see them.
  ZipLimits set = ZipLimits::FromSettings();
  ::unsetenv("KELVARROW_UNZIP_MAX_RATIO");
  ::unsetenv("KELVARROW_UNZIP_MAX_TOTAL_BYTES");
  EXPECT_EQ(set.maxRatio, 7u);
  EXPECT_EQ(set.maxTotalSize, 4096u);
}

// Sets the declared inflated size of every entry (local and central headers) to size.
void PatchDeclaredSize(const fs::path& file, uint32_t size) {
  std::string bytes = ReadFile(file).value();
  auto put = [&](size_t at) { std::memcpy(&bytes[at], &size, 4); };  // little-endian host
  // The size sits 22 bytes into a local header and 24 bytes into a central one. Both get the same
  // value, so comparing the two headers does not reveal the lie.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (bytes.compare(i, 4, "PK\x03\x04") == 0) put(i + 22);
    if (bytes.compare(i, 4, "PK\x01\x02") == 0) put(i + 24);
  }
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
}

TEST(Zip, AHeaderThatLiesAboutItsSizeCannotFillTheDisk) {
  kvtest::TestDir dir;
  auto zip = MakeZip(dir / "bomb.zip", {{Item::File, "bomb.bin", std::string(4 << 20, '\0')}});
  // Declares 100 bytes where there are really 4194304. That is under the limit of 1000, so a check
  // of the declared size passes and the refusal has to come while inflating, with no more than 100
  // bytes written.
  PatchDeclaredSize(zip, 100);
  ExtractOptions options;
  options.limits.maxEntrySize = 1000;
  engine::LogCapture log;
  ExtractResult r = ExtractZip(zip, dir / "data", options);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.entry, "bomb.bin");
  EXPECT_LE(r.bytesWritten, 100u);
  EXPECT_TRUE(Tree(dir / "data").empty()) << "no file and no temporary left";
}

TEST(Zip, ALinkPlantedInTheDataFolderIsNotFollowed) {
  kvtest::TestDir dir;
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "elsewhere");
  // Following this link would create "new" under elsewhere, outside the data folder. Tree counts
  // folders, so even that without the file would fail the last check.
  fs::create_symlink(dir / "elsewhere", dir / "data/Config");
  auto zip = MakeZip(dir / "a.zip", {{Item::File, "Config/new/GameConf.node", "x"}});
  ExtractResult r = ExtractZip(zip, dir / "data");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("link"), std::string::npos) << r.error;
  EXPECT_TRUE(Tree(dir / "elsewhere").empty());
}

TEST(Zip, BadArchivesAndEmptyDestinationsFailCleanly) {
  kvtest::TestDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "junk.zip", "PK\x03\x04 this is not an archive"));
  engine::LogCapture log;
  EXPECT_FALSE(ExtractZip(dir / "junk.zip", dir / "data"));
  EXPECT_FALSE(ExtractZip(dir / "missing.zip", dir / "data"));
  auto zip = MakeZip(dir / "ok.zip", {{Item::File, "a", "a"}});
  EXPECT_FALSE(ExtractZip(zip, ""));
  EXPECT_FALSE(fs::exists(dir / "data"));
  EXPECT_GE(log.Count(engine::LogLevel::Error), 3);
}

TEST(Zip, PasswordArchivesNeedTheirPassword) {
  kvtest::TestDir dir;
  auto zip = MakeZip(dir / "locked.zip", {{Item::File, "secret.txt", "inside"}}, "pw-123");
  ExtractOptions options;
  options.password = "pw-123";
  ASSERT_TRUE(ExtractZip(zip, dir / "open", options));
  EXPECT_EQ(ReadFile(dir / "open/secret.txt").value(), "inside");
  engine::LogCapture log;
  options.password = "wrong";
  EXPECT_FALSE(ExtractZip(zip, dir / "shut", options));
  EXPECT_FALSE(FileExists(dir / "shut/secret.txt"));
}

TEST(Zip, AFolderTreeRoundTripsAndAFixedTimeMakesTheSameArchive) {
  kvtest::TestDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "tree/Config/GameConf.node", "conf"));
  ASSERT_TRUE(WriteFileAtomic(dir / "tree/a.txt", "a"));
  fs::create_directories(dir / "tree/empty");
  fs::create_symlink("/etc/passwd", dir / "tree/link");
  for (const char* name : {"one.zip", "two.zip"}) {
    auto writer = ZipWriter::Create(dir / name);
    writer->SetTime(1767225600);
    ASSERT_TRUE(writer->AddTree(dir / "tree", "kelvarrow/")) << writer->error();
    ASSERT_TRUE(writer->Close());
  }
  EXPECT_EQ(ReadFile(dir / "one.zip"), ReadFile(dir / "two.zip"));
  auto reader = ZipReader::Open(dir / "one.zip");
  ASSERT_TRUE(reader);
  std::vector<std::string> names;
  for (const auto& e : reader->Entries()) names.push_back(e.name);
  // The link in the tree is left out without an error, and an empty folder keeps an entry. Names
  // come in byte order, capitals before small letters, and the prefix gets no entry of its own.
  EXPECT_EQ(names, (std::vector<std::string>{"kelvarrow/Config/", "kelvarrow/Config/GameConf.node",
                                             "kelvarrow/a.txt", "kelvarrow/empty/"}));
  ASSERT_TRUE(ExtractZip(dir / "one.zip", dir / "out"));
  EXPECT_EQ(ReadFile(dir / "out/kelvarrow/Config/GameConf.node").value(), "conf");
}

TEST(Zip, EntryNameCheck) {
  // Two dots in a row are refused even inside "a..b", and a leading "./" passes only if a name
  // follows it. The case with a NUL needs its length of 2, or it would be just "a".
  const std::pair<std::string, bool> cases[] = {
      {"a.txt", true},
      {"dir/sub/", true},
      {"配置/图片.png", true},
      {"a..b", false},
      {"../x", false},
      {"x/..", false},
      {"/x", false},
      {"a\\b", false},
      {"c:x", false},
      {std::string("a\0", 2), false},
      {"", false},
      {".", false},
      {"./", false},
      {"a/.", false},
      {"./a", true},
      {".hidden", true},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(CheckEntryName(name).empty(), ok) << name;
}

}  // namespace
