/*
 * Builds small archives in a temporary tree, runs them through ZipUtility and compares the files
 * on disk with the calls a recording callback received. MakeZip writes an archive from a list of
 * Items, a test unpacks it into Out(), and Recorder keeps the order of entries offered, entries
 * written and the final result. Because several unpacks share one output folder, the tests delete
 * it between runs, so that leftovers cannot satisfy a later check. The last test goes the other
 * way, packing files with Zip and reading the result back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/DataFolder.h"
#include "framework/util/ZipUtility.h"

namespace {
namespace fs = std::filesystem;
using BaseFramework::ZipUtility;

// Stands in for a caller's callback. Names go into separate lists, so a test can tell an entry
// that was offered from one that was written.
struct Recorder : BaseFramework::UnzipCallback {
  std::vector<std::string> pre, post;
  // A list rather than one flag, so that a missing or repeated OnFinished call fails the
  // comparison as well as a wrong result.
  std::vector<bool> finished;
  std::string skip;
  bool OnPreUnzip(const engine::io::ZipEntry& e) override {
    pre.push_back(e.name);
    // Returning false leaves that one entry out; the unpack goes on and can still finish with
    // true.
    return e.name != skip;
  }
  void OnPostUnzip(const engine::io::ZipEntry& e) override { post.push_back(e.name); }
  void OnFinished(bool r) override { finished.push_back(r); }
};

class ZipUtilityTest : public kvtest::DataFolderTest {
 protected:
  struct Item {
    std::string name;
    // The content of a File, but the target path of a Link; a Folder ignores it.
    std::string bytes;
    enum Kind { File, Folder, Link } kind = File;
  };
  std::string MakeZip(const std::string& file, const std::vector<Item>& items) {
    std::string path = (root / file).string();
    auto zip = engine::io::ZipWriter::Create(path);
    EXPECT_NE(zip, nullptr);
    for (const auto& i : items) {
      bool added = i.kind == Item::Folder ? zip->AddDirectory(i.name)
                   : i.kind == Item::File ? zip->AddFile(i.name, i.bytes)
                                          : zip->AddSymlink(i.name, i.bytes);
      EXPECT_TRUE(added) << i.name;
    }
    // The archive must be closed before its path is handed out, since a zip's directory of entries
    // is written at its end.
    EXPECT_TRUE(zip->Close());
    return path;
  }
  // Lies two levels below root, so an entry named "../x.txt" would land in root/data/x.txt, which
  // is still inside the test's own tree and can be checked.
  std::string Out() const { return (root / "data" / "kelvarrow").string(); }
};

TEST_F(ZipUtilityTest, UnpacksFoldersAndUtf8NamesWithCallbacks) {
  std::string zip = MakeZip("game.zip", {{"Config/", "", Item::Folder},
                                         {"Config/GameConf.node", "conf"},
                                         {"UI/登录界面.json", "{}"},
                                         {"skip.txt", "no"}});
  Recorder rec;
  rec.skip = "skip.txt";
  EXPECT_TRUE(ZipUtility::UnzipFile(zip, Out(), "", &rec));
  EXPECT_EQ(*engine::io::ReadFile(Out() + "/Config/GameConf.node"), "conf");
  EXPECT_EQ(*engine::io::ReadFile(Out() + "/UI/登录界面.json"), "{}");
  EXPECT_FALSE(fs::exists(Out() + "/skip.txt"));
  // Refusing skip.txt does not count as a failure: there is one finish, and it is true.
  EXPECT_EQ(rec.finished, std::vector<bool>{true});
  EXPECT_EQ(rec.pre,
            (std::vector<std::string>{"Config/", "Config/GameConf.node", "UI/登录界面.json", "skip.txt"}));
  EXPECT_EQ(rec.post, (std::vector<std::string>{"Config/GameConf.node", "UI/登录界面.json"}));  // files only

  // The in-memory and stream forms unpack the same archive.
  auto bytes = *engine::io::ReadFileBytes(zip);
  // Start from nothing, or the files of the first unpack would pass the checks below.
  fs::remove_all(Out());
  EXPECT_TRUE(ZipUtility::UnzipFile(bytes, Out()));
  // No callback is given here, so nothing refuses skip.txt and it is written this time.
  EXPECT_TRUE(fs::exists(Out() + "/skip.txt"));
  fs::remove_all(Out());
  // Built from a pair of iterators, so zero bytes inside the archive do not cut the string short.
  std::istringstream stream(std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(ZipUtility::UnzipFile(&stream, Out()));
  EXPECT_TRUE(fs::exists(Out() + "/UI/登录界面.json"));
}

TEST_F(ZipUtilityTest, HostileArchivesChangeNothingOutside) {
  engine::LogCapture log;
  struct Case {
    std::string name;
    std::vector<Item> items;
  };
  // The first case puts a good entry ahead of the bad one: unpacking entry by entry would leave
  // ok.txt behind. In the second, "a/../../x.txt" goes down one folder and up two, ending at
  // root/data/x.txt as "../x.txt" does. The last plants a link and then names a file beneath it,
  // so neither name contains "..".
  const Case cases[] = {
      {"parent", {{"ok.txt", "1"}, {"../x.txt", "evil"}}},
      {"deep parent", {{"a/../../x.txt", "evil"}}},
      {"absolute", {{"/tmp/kv_zip_abs.txt", "evil"}}},
      {"backslash", {{"..\\x.txt", "evil"}}},
      {"link", {{"link", "/etc", Item::Link}, {"link/passwd", "evil"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Out());
    // An error logged for an earlier case must not satisfy this one's check.
    log.Clear();
    Recorder rec;
    EXPECT_FALSE(ZipUtility::UnzipFile(MakeZip("bad.zip", c.items), Out(), "", &rec));
    EXPECT_EQ(rec.finished, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ZipUtility.UnzipFile]: "));
    EXPECT_FALSE(fs::exists(root / "data" / "x.txt"));
    EXPECT_FALSE(fs::exists("/tmp/kv_zip_abs.txt"));
    EXPECT_FALSE(fs::exists(Out() + "/ok.txt"));  // refused before anything is written
    EXPECT_FALSE(fs::is_symlink(Out() + "/link"));
  }
}

TEST_F(ZipUtilityTest, MissingInputsReportFalse) {
  Recorder rec;
  std::string zip = MakeZip("game.zip", {{"a.txt", "a"}});
  EXPECT_FALSE(ZipUtility::UnzipFile(zip, "", "", &rec));  // empty output path: nothing touched
  EXPECT_FALSE(ZipUtility::UnzipFile(std::vector<uint8_t>{}, Out(), "", &rec));
  // The cast states that the stream form is meant, as a bare nullptr has no type to show it.
  EXPECT_FALSE(ZipUtility::UnzipFile(static_cast<std::istream*>(nullptr), Out(), "", &rec));
  EXPECT_FALSE(ZipUtility::UnzipFile((root / "none.zip").string(), Out(), "", &rec));
  EXPECT_FALSE(ZipUtility::UnzipFile(std::vector<uint8_t>{'n', 'o', 't'}, Out(), "", &rec));
  // One recorder serves the five calls, so five false results mean that each call reported its end
  // exactly once.
  EXPECT_EQ(rec.finished, std::vector<bool>(5, false));
  EXPECT_TRUE(rec.pre.empty());
}

TEST_F(ZipUtilityTest, ZipWritesFilesAndFoldersThatUnpackAgain) {
  WriteData("src/a.txt", "A");
  WriteData("src/sub/b.txt", "B");
  WriteData("top.txt", "T");
  std::string out = (root / "made.zip").string();
  ASSERT_TRUE(ZipUtility::Zip({Data() + "src", Data() + "top.txt"}, out));
  ASSERT_TRUE(ZipUtility::UnzipFile(out, (root / "back").string()));
  // Entry names begin at the given folder's own name, so src/sub/b.txt comes back under back/src.
  EXPECT_EQ(*engine::io::ReadFile(root / "back" / "src" / "sub" / "b.txt"), "B");
  EXPECT_EQ(*engine::io::ReadFile(root / "back" / "top.txt"), "T");
  EXPECT_FALSE(ZipUtility::Zip({}, out));
  EXPECT_FALSE(ZipUtility::Zip({Data() + "missing"}, out));

  // The callback hears of every file, in sorted order within a folder, and may leave one out; a
  // folder named with a trailing separator is the same folder.
  struct Zipped : BaseFramework::ZipCallback {
    std::vector<std::string> pre, post;
    std::vector<bool> finished;
    bool OnPreZip(const std::string& name) override {
      pre.push_back(name);
      return name != "src/a.txt";
    }
    void OnPostZip(const std::string& name) override { post.push_back(name); }
    void OnFinished(bool r) override { finished.push_back(r); }
  } zipped;
  // Writes to the same path as before. The names read back below lack src/a.txt, which shows that
  // the new archive replaced the old one.
  ASSERT_TRUE(ZipUtility::Zip({Data() + "src/", Data() + "top.txt"}, out, "", &zipped));
  EXPECT_EQ(zipped.pre, (std::vector<std::string>{"src/a.txt", "src/sub/b.txt", "top.txt"}));
  EXPECT_EQ(zipped.post, (std::vector<std::string>{"src/sub/b.txt", "top.txt"}));
  EXPECT_EQ(zipped.finished, std::vector<bool>{true});
  auto reader = engine::io::ZipReader::Open(out);
  ASSERT_NE(reader, nullptr);
  std::vector<std::string> names;
  for (const auto& e : reader->Entries()) names.push_back(e.name);
  // The subfolder has an entry of its own although the callback did not hear of it, and src itself
  // has none.
  EXPECT_EQ(names, (std::vector<std::string>{"src/sub/", "src/sub/b.txt", "top.txt"}));
}

}  // namespace
