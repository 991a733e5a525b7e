#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Zip.h"
#include "engine/net/Download.h"
#include "engine/net/Reachability.h"
#include "framework/startup/RoadFixture.h"

namespace {
namespace fs = std::filesystem;
using kvtest::RoadFixture;

class GameManagerTest : public RoadFixture {
 protected:
  // The road started with one file to bring and the network down; it waits up to a minute for it.
  void StartWithNetworkDown(engine::net::FakeNetwork& network) {
    served = {{"a.txt", "A"}};
    list = Line("a.txt", "A");
    network.Drop();
    StartUp(ServerUrl());
    gm->updateWaitSeconds = 60;
    gm->Init();
  }
  std::string Read(const std::string& rel) {
    if (!fs::exists(Data() + rel)) return "<none>";
    return engine::io::ReadFile(Data() + rel).value_or("<unreadable>");
  }
  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
};

// One table of update lists: what stands in the data folder before, what the server holds, and
// what the road leaves behind. Every case hands over exactly once.
TEST_F(GameManagerTest, TheListDecidesWhatIsFetchedAndABadListChangesNothing) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;  // data folder
    std::string list;
    std::map<std::string, std::string> served;
    std::map<std::string, std::string> after;
    std::map<std::string, int> fetched;  // requests per file
    int updateFails;
    bool completed;  // "更新完成!!"
  };
  const Case cases[] = {
      {"a file that matches stays", {{"a.txt", "A"}}, Line("a.txt", "A"), {}, {{"a.txt", "A"}}, {}, 0, true},
      {"a changed file is replaced",
       {{"a.txt", "old"}},
       Line("a.txt", "new"),
       {{"a.txt", "new"}},
       {{"a.txt", "new"}},
       {{"a.txt", 1}},
       0,
       true},
      {"an upper-case digest matches",
       {{"a.txt", "A"}},
       "a.txt|" + Upper(Md5("A")) + "|1\n",
       {},
       {{"a.txt", "A"}},
       {},
       0,
       true},
      {"windows line ends and empty lines",
       {{"a.txt", "A"}},
       "\r\na.txt|" + Md5("A") + "|1\r\n\n\n" + Line("sub/b", "B"),
       {{"sub/b", "B"}},
       {{"a.txt", "A"}, {"sub/b", "B"}},
       {{"sub/b", 1}},
       0,
       true},
      {"a short line refuses the list",
       {{"a.txt", "old"}},
       Line("a.txt", "new") + "b|" + Md5("b") + "\n",
       {{"a.txt", "new"}},
       {{"a.txt", "old"}},
       {},
       1,
       false},
      {"a bad size refuses the list",
       {{"a.txt", "old"}},
       Line("a.txt", "new") + "b|" + Md5("b") + "|1x\n",
       {{"a.txt", "new"}},
       {{"a.txt", "old"}},
       {},
       1,
       false},
      {"a climbing path refuses the list",
       {{"a.txt", "old"}},
       Line("a.txt", "new") + Line("../../x", "x"),
       {{"a.txt", "new"}},
       {{"a.txt", "old"}},
       {},
       1,
       false},
      {"an absolute path refuses the list", {}, Line("/tmp/kv-road-x", "x"), {}, {}, {}, 1, false},
      {"a backslash refuses the list", {}, Line("a\\..\\..\\x", "x"), {}, {}, {}, 1, false},
      {"an empty segment refuses the list", {}, Line("a//x", "x"), {}, {}, {}, 1, false},
      {"a NUL refuses the list", {}, Line(std::string("a\0x", 3), "x"), {}, {}, {}, 1, false},
      {"a wrong size served keeps the old file",
       {{"a.txt", "old"}},
       "a.txt|" + Md5("new") + "|9\n",
       {{"a.txt", "new"}},
       {{"a.txt", "old"}},
       {{"a.txt", 3}},
       1,
       false},
      {"a wrong digest served keeps the old file",
       {{"a.txt", "old"}},
       "a.txt|" + Md5("other") + "|3\n",
       {{"a.txt", "new"}},
       {{"a.txt", "old"}},
       {{"a.txt", 3}},
       1,
       false},
      {"a file failing three times, the next still comes",
       {},
       Line("gone.txt", "g") + Line("b.txt", "B"),
       {{"b.txt", "B"}},
       {{"gone.txt", "<none>"}, {"b.txt", "B"}},
       {{"gone.txt", 3}, {"b.txt", 1}},
       1,
       false},
  };
  StartUp(ServerUrl());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Data());
    fs::create_directories(Data());
    for (const auto& [path, bytes] : c.before) WriteData(path, bytes);
    {
      std::lock_guard lock(mutex);
      list = c.list;
      served = c.served;
      fetched.clear();
    }
    messages.heard.clear();
    start->entered = 0;
    gm->Restart();
    ASSERT_TRUE(Road());
    app->StepFrames(2);
    EXPECT_EQ(start->entered, 1);
    for (const auto& [path, bytes] : c.after) EXPECT_EQ(Read(path), bytes) << path;
    EXPECT_EQ(Fetched(), c.fetched);
    EXPECT_EQ(messages.Count("UpdateFail"), c.updateFails);
    EXPECT_EQ(messages.Count("UpdateMessage", "更新完成!!"), c.completed ? 1 : 0);
    EXPECT_FALSE(fs::exists(root / "x"));
    EXPECT_FALSE(fs::exists("/tmp/kv-road-x"));
    // A refused list is not kept either.
    EXPECT_EQ(fs::exists(Data() + "files-temp.txt"), c.updateFails == 0 || !c.fetched.empty());
  }
}

// Four list requests that each stall past 10 seconds: one "UpdateFail", and the road goes on.
TEST_F(GameManagerTest, AStalledListTimesOutFourTimesThenTheRoadGoesOn) {
  stallList = true;
  StartUp(ServerUrl());
  // Four attempts of 10 seconds fit the update's deadline only when it is longer than its default.
  gm->updateDeadlineSeconds = 60;
  ASSERT_TRUE(Road(0.25, 400));
  EXPECT_EQ(listRequests, 4);
  EXPECT_EQ(messages.Count("UpdateFail"), 1);
  EXPECT_EQ(messages.Count("UpdateFail", "更新失败!"), 1);
  EXPECT_EQ(logins, 1);
  // Each attempt waited its 10 seconds: the hand-over came after 40 seconds of real time.
  EXPECT_GE(app->time().realtimeSinceStartup, 40.0);
  server.Release();
}

// The update's bounds: a list over its bytes or lines is refused whole at the first answer; a list or
// a file still coming at the deadline stops the update (the transfer cancelled, its part file gone);
// a file longer than the list says is refused at its size. Each: "UpdateFail" once, the files that
// were there and those finished stay, the road hands over once.
TEST_F(GameManagerTest, TheUpdateIsBoundedInBytesLinesSizeAndTime) {
  const std::string three = Line("a.txt", "new") + Line("b.txt", "B") + Line("c.txt", "C");
  struct Case {
    const char* what;
    std::string list;
    std::set<std::string> stalled;
    std::map<std::string, uint64_t> oversized;
    bool stallList;
    uint64_t maxBytes;
    size_t maxLines;
    std::map<std::string, std::string> after;
    int listRequests;
    const char* logged;
    // Frames of no time run until this holds (the transfers are on real time, the deadline on
    // the frames' clock).
    std::function<bool()> settled = nullptr;
  };
  const Case cases[] = {
      {"a list over its bytes",
       three,
       {},
       {},
       false,
       100,
       20000,
       {{"a.txt", "old"}},
       1,
       "over updateListMaxBytes"},
      {"a list over its lines",
       three,
       {},
       {},
       false,
       4194304,
       2,
       {{"a.txt", "old"}},
       1,
       "line 3: over updateListMaxLines (2 lines)"},
      {"a list stalled past the deadline",
       three,
       {},
       {},
       true,
       4194304,
       20000,
       {{"a.txt", "old"}},
       1,
       "ran past updateDeadlineSeconds (2 seconds)"},
      {"a file stalled past the deadline",
       Line("a.txt", "new") + "s.bin|" + Md5("s") + "|1000\n" + Line("c.txt", "C"),
       {"s.bin"},
       {},
       false,
       4194304,
       20000,
       {{"a.txt", "new"}, {"s.bin", "<none>"}, {"c.txt", "<none>"}},
       1,
       "ran past updateDeadlineSeconds (2 seconds)",
       [this] { return Read("a.txt") == "new"; }},
      {"a 5-byte file sent as 1 GiB",
       "big.bin|" + Md5("12345") + "|5\n",
       {},
       {{"big.bin", 1ull << 30}},
       false,
       4194304,
       20000,
       {{"big.bin", "<none>"}},
       1,
       "more than the declared 5 bytes",
       [this] { return messages.Count("UpdateFail") == 1; }},
  };
  StartUp(ServerUrl());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Data());
    fs::create_directories(Data());
    WriteData("a.txt", "old");
    {
      std::lock_guard lock(mutex);
      list = c.list;
      served = {{"a.txt", "new"}, {"b.txt", "B"}, {"c.txt", "C"}};
      stalled = c.stalled;
      oversized = c.oversized;
    }
    stallList = c.stallList;
    listRequests = 0;
    messages.heard.clear();
    log.Clear();
    start->entered = 0;
    gm->Restart();
    gm->updateDeadlineSeconds = 2;
    gm->updateListMaxBytes = c.maxBytes;
    gm->updateListMaxLines = c.maxLines;
    gm->Init();
    if (c.settled) {
      ASSERT_TRUE(StepUntil(c.settled, 0.0));
    }
    ASSERT_TRUE(StepUntil([this] { return start->entered > 0; }));
    // A cancelled transfer notices within about a second of real time.
    ASSERT_TRUE(kvtest::StepUntil(*app, [] { return engine::net::ActiveDownloads() == 0; }));
    app->StepFrames(2);
    EXPECT_EQ(start->entered, 1);
    EXPECT_EQ(messages.Count("UpdateFail"), 1);
    EXPECT_EQ(listRequests, c.listRequests);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    for (const auto& [path, bytes] : c.after) EXPECT_EQ(Read(path), bytes) << path;
    for (const auto& entry : fs::recursive_directory_iterator(Data()))
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
  server.Release();
}

// No network at the start: the list is asked for once it is back, within the wait, and not at all
// when the wait runs out first.
TEST_F(GameManagerTest, TheUpdateWaitsForTheNetworkAsLongAsItsSetting) {
  engine::net::FakeNetwork network;
  StartWithNetworkDown(network);
  app->StepFrames(30 * 60, 1.0 / 60.0);  // 30 seconds without a network
  EXPECT_EQ(listRequests, 0);
  EXPECT_EQ(start->entered, 0);
  network.Restore();
  ASSERT_TRUE(StepUntil([this] { return start->entered > 0; }));
  EXPECT_EQ(listRequests, 1);
  EXPECT_EQ(Read("a.txt"), "A");

  // The default wait of 10 seconds runs out: the road goes on without asking.
  network.Drop();
  start->entered = 0;
  gm->Restart();
  gm->updateWaitSeconds = 10;
  gm->Init();
  double since = app->time().realtimeSinceStartup;
  ASSERT_TRUE(StepUntil([this] { return start->entered > 0; }));
  EXPECT_GE(app->time().realtimeSinceStartup - since, 10.0);
  EXPECT_LT(app->time().realtimeSinceStartup - since, 10.5);
  EXPECT_EQ(listRequests, 1);
  EXPECT_TRUE(log.Contains("no network after 10 seconds"));
}

TEST_F(GameManagerTest, NoUpdateServerGoesOnWithThePackagedFiles) {
  StartUp("");
  ASSERT_TRUE(Road());
  EXPECT_EQ(listRequests, 0);
  EXPECT_TRUE(log.Contains("no update server"));
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(messages.Count("UpdateFail"), 0);
}

// The body after its guard runs once per start: a second call, or a second Init (the hero mode's
// start object), logs in no second time until Restart.
TEST_F(GameManagerTest, ResourcesInitialiseOncePerStart) {
  StartUp("");
  ASSERT_TRUE(Road());
  gm->OnResourceInited();
  gm->Init();
  app->StepFrames(5);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(start->entered, 1);
  EXPECT_EQ(messages.Count("ResourcesLoaded", "开始加载资源"), 1);
  EXPECT_EQ(messages.Count("UpdateSuccess"), 1);
  gm->Restart();
  gm->Init();
  app->StepFrames(5);
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(start->entered, 2);
  EXPECT_EQ(start->logoShows, 1);  // the logo step belongs to the manager's first frame
}

// A second start object in the same scene calls Init while the road waits for the network: the road
// is not begun again (no second unpacking and update check), and the game is entered once.
TEST_F(GameManagerTest, ASecondInitMidRoadDoesNotStartTheRoadAgain) {
  engine::net::FakeNetwork network;
  StartWithNetworkDown(network);
  app->StepFrames(60, 1.0 / 60.0);
  gm->Init();
  network.Restore();
  ASSERT_TRUE(StepUntil([this] { return start->entered > 0; }));
  app->StepFrames(30, 1.0 / 60.0);
  auto count = [this](std::string_view text) {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.message.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("game init"), 1);
  EXPECT_EQ(count("Init CheckUpdate"), 1);
  EXPECT_EQ(listRequests, 1);
  EXPECT_EQ(start->entered, 1);
}

TEST_F(GameManagerTest, CompletionsReadPathsAndByteCountsWhole) {
  StartUp("");
  gm->OnThreadCompleted({"UpdateDownload", "/data|odd/kelvarrow/a.bin|5000000000"});
  gm->OnThreadCompleted({"UpdateProgress", "1.0|2.0"});
  EXPECT_TRUE(gm->IsDownOK("/data|odd/kelvarrow/a.bin"));
  EXPECT_EQ(gm->downSize, 5000000000);
  EXPECT_EQ(gm->downloadFiles.size(), 1u);
}

// "FirstOpen" turns 0 only after a complete unpack; a missing or broken archive is tried again.
TEST_F(GameManagerTest, FirstOpenFollowsTheUnpacking) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    int firstOpen;
    bool unpacked;
  };
  const Case cases[] = {
      {"a good archive",
       [](const fs::path& zip) {
         auto w = engine::io::ZipWriter::Create(zip);
         w->AddFile("Output.xml", "<files/>");
         w->AddFile("bundles/t.bundle", "b");
         w->Close();
       },
       0, true},
      {"a corrupt archive", [](const fs::path& zip) { engine::io::WriteFileAtomic(zip, "PK\3\4 not a zip"); },
       1, false},
      {"an archive with a climbing entry",
       [](const fs::path& zip) {
         auto w = engine::io::ZipWriter::Create(zip);
         w->AddFile("Output.xml", "<files/>");
         w->AddFile("../escape.txt", "x");
         w->Close();
       },
       1, false},
      {"no archive", [](const fs::path&) {}, 1, false},
  };
  StartUp("");
  const fs::path zip = root / "res" / "StreamingAssets" / "kelvarrow" / "game.zip";
  auto& prefs = engine::io::Prefs::Current();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Data());
    fs::remove_all(zip.parent_path());
    fs::create_directories(zip.parent_path());
    prefs.DeleteKey("FirstOpen");
    c.make(zip);
    log.Clear();
    gm->CopyFiles();
    EXPECT_EQ(prefs.GetInt("FirstOpen", 1), c.firstOpen);
    EXPECT_EQ(fs::exists(Data() + "bundles/t.bundle"), c.unpacked);
    EXPECT_TRUE(log.Contains("开始copy:"));
    EXPECT_FALSE(fs::exists(root / "data" / "escape.txt"));
    // Tried again at the next start; after a good one, never again.
    log.Clear();
    gm->CopyFiles();
    EXPECT_EQ(log.Contains("开始copy:"), c.firstOpen == 1);
  }
}

// A second running game holds the preference store: "FirstOpen" cannot be read, and the archive is
// not unpacked over the data folder that game already uses.
TEST_F(GameManagerTest, ALockedStoreUnpacksNothingAgain) {
  const fs::path zip = root / "res" / "StreamingAssets" / "kelvarrow" / "game.zip";
  fs::create_directories(zip.parent_path());
  auto w = engine::io::ZipWriter::Create(zip);
  w->AddFile("Output.xml", "<files>first run</files>");
  w->Close();
  WriteData("Output.xml", "<files>updated</files>");
  const fs::path file = root / "data" / engine::io::Prefs::kFileName;
  { engine::io::Prefs seed(file); }
  int locked[2], release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(2);
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
      ::_exit(3);
    char c = 'L';
    if (::write(locked[1], &c, 1) != 1) ::_exit(4);
    if (::read(release[0], &c, 1) != 1) ::_exit(5);
    sqlite3_close(db);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(locked[0], &c, 1), 1);
  StartUp("");
  ASSERT_TRUE(engine::io::Prefs::Current().locked());
  ASSERT_TRUE(Road());
  EXPECT_EQ(Read("Output.xml"), "<files>updated</files>");
  EXPECT_FALSE(log.Contains("开始copy:"));
  EXPECT_TRUE(log.Contains("not unpacked again"));
  EXPECT_EQ(logins, 1);
  ASSERT_EQ(::write(release[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
