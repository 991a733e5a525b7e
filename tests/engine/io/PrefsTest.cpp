#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/TestDir.h"

namespace {

namespace fs = std::filesystem;
using engine::io::Prefs;

TEST(Prefs, TypedEntriesWithDefaultsSurviveAReopen) {
  kvtest::TestDir dir;
  fs::path file = dir / "prefs.sqlite3";
  const std::string awkward = "it's \"quoted\"; DROP TABLE prefs; --";
  {
    Prefs prefs(file);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.GetInt("Gems"), 0);
    EXPECT_EQ(prefs.GetInt("Gems", 7), 7);
    EXPECT_FALSE(prefs.HasKey("Gems"));
    prefs.SetInt("Gems", -2147483647 - 1);
    EXPECT_TRUE(prefs.HasKey("Gems"));  // an answer kept from before a write is not given after it
    prefs.SetFloat("Music", 0.25f);
    prefs.SetString("Save", std::string("Base64+/=\0tail", 14));
    prefs.SetString(awkward, awkward);
    prefs.SetString("Empty", "");
    prefs.SetInt("Level.007.StarsCount", 3);
    prefs.SetInt("Level.007.StarsCount", 2);  // replaces
  }
  Prefs prefs(file);
  EXPECT_EQ(prefs.GetInt("Gems"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Music"), 0.25f);
  EXPECT_EQ(prefs.GetString("Save"), std::string("Base64+/=\0tail", 14));
  EXPECT_EQ(prefs.GetString(awkward), awkward);
  EXPECT_TRUE(prefs.HasKey("Empty"));
  EXPECT_EQ(prefs.GetString("Empty", "dflt"), "");
  EXPECT_EQ(prefs.GetInt("Level.007.StarsCount"), 2);

  // A getter of another type answers its default; HasKey sees every type.
  EXPECT_EQ(prefs.GetString("Gems", "none"), "none");
  EXPECT_FLOAT_EQ(prefs.GetFloat("Gems", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetInt("Music", 9), 9);
  EXPECT_EQ(prefs.GetInt("Save", 4), 4);
  // A Set of another type changes the entry's type.
  prefs.SetString("Gems", "12");
  EXPECT_EQ(prefs.GetInt("Gems", -1), -1);
  EXPECT_EQ(prefs.GetString("Gems"), "12");

  prefs.DeleteKey("Gems");
  EXPECT_FALSE(prefs.HasKey("Gems"));
  EXPECT_TRUE(prefs.HasKey("Music"));
  prefs.Save();
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("Music"));
  EXPECT_FALSE(prefs.HasKey(awkward));
  prefs.SetFloat("Music", 0.5f);
  EXPECT_TRUE(prefs.HasKey("Music"));
  EXPECT_TRUE(prefs.CheckIntegrity());
}

TEST(Prefs, OneStorePerAppInTheDataFolder) {
  kvtest::TestDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path().string();
  {
    engine::App app(options);
    Prefs& prefs = Prefs::Current();
    EXPECT_EQ(&prefs, &Prefs::Current());
    EXPECT_EQ(prefs.file(), dir / Prefs::kFileName);
    prefs.SetInt("FirstOpen", 0);
  }
  engine::App fresh(options);
  EXPECT_EQ(Prefs::Current().GetInt("FirstOpen", 1), 0);
}

TEST(Prefs, AnUnreadableStoreIsMovedAsideAndANewOneStarted) {
  kvtest::TestDir dir;
  fs::path file = dir / "prefs.sqlite3";
  std::string garbage(4096, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, garbage));
  {
    engine::LogCapture log;
    Prefs prefs(file);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "prefs.sqlite3.corrupt-1"));
    EXPECT_EQ(prefs.GetInt("Gems", 5), 5);
    prefs.SetInt("Gems", 6);
  }
  EXPECT_EQ(engine::io::ReadFile(dir / "prefs.sqlite3.corrupt-1").value(), garbage);  // kept, untouched
  {
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("Gems"), 6);
  }
  // A second bad file takes the next free name.
  fs::remove(dir / "prefs.sqlite3-wal");
  fs::remove(dir / "prefs.sqlite3-shm");
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, "SQLite format 3 but not really"));
  engine::LogCapture log;
  Prefs prefs(file);
  EXPECT_TRUE(engine::io::FileExists(dir / "prefs.sqlite3.corrupt-2"));
  prefs.SetString("k", "v");
  EXPECT_EQ(prefs.GetString("k"), "v");
}

// Another program (a second running game) holds the store locked: the store waits its busy time-out,
// then reports it and runs from memory; the file, its values and its log stay as they are.
TEST(Prefs, AStoreLockedByAnotherProgramIsNeitherMovedNorEmptied) {
  kvtest::TestDir dir;
  fs::path file = dir / "prefs.sqlite3";
  {
    Prefs first(file);
    first.SetInt("Gems", 42);
    first.SetString("Save", "archive");
  }
  // Each kind of lock another connection can hold that keeps this one from reading the store.
  const char* const holds[] = {
      "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;",
      "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; DELETE FROM prefs WHERE key = 'none';",
  };
  for (const char* hold : holds) {
    SCOPED_TRACE(hold);
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(2);
      if (sqlite3_exec(db, hold, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
      char c = 'L';
      if (::write(locked[1], &c, 1) != 1) ::_exit(4);
      if (::read(release[0], &c, 1) != 1) ::_exit(5);
      sqlite3_exec(db, "ROLLBACK; PRAGMA locking_mode=NORMAL; PRAGMA journal_mode=WAL;", nullptr, nullptr,
                   nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    {
      engine::LogCapture log;
      Prefs second(file, /*busyTimeoutMs=*/10);
      EXPECT_FALSE(second.persistent());
      EXPECT_TRUE(second.locked());
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is locked by another program"));
      EXPECT_FALSE(log.Contains("corrupt"));
      second.SetInt("Gems", 0);  // kept in memory for the run, never written over the file
      EXPECT_EQ(second.GetInt("Gems", -1), 0);
    }
    ASSERT_EQ(::write(release[1], "R", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);

    EXPECT_FALSE(engine::io::FileExists(dir / "prefs.sqlite3.corrupt-1"));
    Prefs again(file);
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.GetInt("Gems"), 42);
    EXPECT_EQ(again.GetString("Save"), "archive");
  }
}

// A store that opens but whose integrity check fails is broken, not busy: it is kept aside.
TEST(Prefs, AStoreFailingItsIntegrityCheckIsKeptAside) {
  kvtest::TestDir dir;
  fs::path file = dir / "prefs.sqlite3";
  {
    Prefs prefs(file);
    for (int i = 0; i < 400; ++i) prefs.SetString("k" + std::to_string(i), std::string(40, 'v'));
    prefs.Save();
  }
  fs::remove(dir / "prefs.sqlite3-wal");
  fs::remove(dir / "prefs.sqlite3-shm");
  // Scribble over the last page of the table (the header and the first page stay sound).
  std::string bytes = engine::io::ReadFile(file).value();
  ASSERT_GT(bytes.size(), 3 * 4096u);
  for (size_t i = bytes.size() - 4096 + 8; i < bytes.size() - 100; ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, bytes));
  engine::LogCapture log;
  Prefs prefs(file);
  EXPECT_TRUE(prefs.persistent());
  EXPECT_FALSE(prefs.locked());
  EXPECT_EQ(engine::io::ReadFile(dir / "prefs.sqlite3.corrupt-1").value(), bytes);
  EXPECT_EQ(prefs.GetString("k1", "none"), "none");
}

TEST(Prefs, ANonFiniteFloatIsRefusedAndTheOldValueKept) {
  kvtest::TestDir dir;
  Prefs prefs(dir / "prefs.sqlite3");
  prefs.SetFloat("Music", 0.25f);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    engine::LogCapture log;
    prefs.SetFloat("Music", bad);
    prefs.SetFloat("Fresh", bad);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SetFloat(\"Music\")"));
    EXPECT_FLOAT_EQ(prefs.GetFloat("Music"), 0.25f);
    EXPECT_FALSE(prefs.HasKey("Fresh"));
  }
}

// What readers that keep decoded entries rely on: every kind of write to an entry changes its
// version, and only its own; emptying the store changes them all.
TEST(Prefs, EveryWriteChangesTheWriteVersionOfItsEntryAlone) {
  kvtest::TestDir dir;
  Prefs prefs(dir / "prefs.sqlite3");
  struct Case {
    const char* what;
    std::function<void()> write;
    bool changesOther;
  };
  const Case cases[] = {
      {"SetInt", [&] { prefs.SetInt("a", 1); }, false},
      {"SetInt, same value", [&] { prefs.SetInt("a", 1); }, false},
      {"SetFloat", [&] { prefs.SetFloat("a", 0.5f); }, false},
      {"SetString", [&] { prefs.SetString("a", "x"); }, false},
      {"DeleteKey", [&] { prefs.DeleteKey("a"); }, false},
      {"DeleteKey of nothing", [&] { prefs.DeleteKey("a"); }, false},
      {"DeleteAll", [&] { prefs.DeleteAll(); }, true},
  };
  prefs.SetInt("b", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t a = prefs.WriteVersion("a"), b = prefs.WriteVersion("b");
    EXPECT_EQ(prefs.WriteVersion("a"), a);  // reads change nothing
    c.write();
    EXPECT_NE(prefs.WriteVersion("a"), a);
    EXPECT_EQ(prefs.WriteVersion("b") != b, c.changesOther);
    prefs.SetInt("b", 2);
  }
  // A refused write leaves the entry, and its version, as they were.
  uint64_t b = prefs.WriteVersion("b");
  prefs.SetFloat("b", std::nanf(""));
  EXPECT_EQ(prefs.WriteVersion("b"), b);
}

TEST(Prefs, AStoreThatCannotBeMadeFallsBackToMemory) {
  kvtest::TestDir dir;
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "file", "x"));
  engine::LogCapture log;
  Prefs prefs(dir / "file" / "prefs.sqlite3");  // its folder is a file
  EXPECT_FALSE(prefs.persistent());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "in memory"));
  prefs.SetInt("a", 1);
  EXPECT_EQ(prefs.GetInt("a"), 1);
}

// A child writes in a loop and reports each completed write through a pipe; it is SIGKILLed at a random
// point. Every reported write must be there after the reopen, and the file must stay sound.
TEST(Prefs, EveryCompletedWriteSurvivesASigkill) {
  kvtest::TestDir dir;
  fs::path file = dir / "prefs.sqlite3";
  engine::Random random(20261227);
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      Prefs prefs(file);
      for (int32_t i = 0; i < 100000; ++i) {
        std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
        prefs.SetInt(key, i);
        prefs.SetString("last", key);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    const int killAfter = random.Range(1, 120);
    std::vector<int32_t> reported;
    int32_t value = 0;
    while (static_cast<int>(reported.size()) < killAfter &&
           ::read(fds[0], &value, sizeof value) == sizeof value) {
      reported.push_back(value);
    }
    ::kill(child, SIGKILL);
    // Writes reported before the kill landed are in the pipe still.
    while (::read(fds[0], &value, sizeof value) == sizeof value) reported.push_back(value);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    Prefs prefs(file);
    ASSERT_TRUE(prefs.persistent());
    ASSERT_TRUE(prefs.CheckIntegrity()) << "round " << round;
    for (int32_t i : reported) {
      std::string key = "r" + std::to_string(round) + "_" + std::to_string(i);
      ASSERT_EQ(prefs.GetInt(key, -1), i) << key;
    }
    std::string last = prefs.GetString("last");
    EXPECT_EQ(last.rfind("r" + std::to_string(round) + "_", 0), 0u) << last;
  }
  // No round ever found the store bad.
  EXPECT_FALSE(engine::io::FileExists(dir / "prefs.sqlite3.corrupt-1"));
}

}  // namespace
