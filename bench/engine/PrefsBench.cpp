// The preference store beside the bare SQLite calls it makes (the same schema, journal and sync
// settings, prepared statements, one committed statement per write), in turns (bench/SideBySide.h):
// a committed int write, a committed 1 KiB save value that changes each time (a value written again
// unchanged would cost SQLite no page), a read of an existing key and of a missing one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/SideBySide.h"
#include "engine/io/Prefs.h"

namespace {
namespace fs = std::filesystem;

// The process id keeps two runs at once apart. Within one run every benchmark gets the same path,
// so each must remove the directory at its end for the next to start with new databases.
fs::path BenchDir() {
  auto dir = fs::temp_directory_path() / ("kv_bench_prefs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// The statements the store runs, without the store.
class BareStore {
 public:
  explicit BareStore(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The table must exist before the two statements below are prepared, since SQLite resolves
    // table names at prepare time. The value column has no declared type, so an integer stays an
    // integer and text stays text, which GetInt's type check relies on.
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db_, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get_,
                       nullptr);
    sqlite3_prepare_v3(db_,
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                       "excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr);
  }
  ~BareStore() {
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while any
    // statement on it is unfinalized.
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_close_v2(db_);
  }
  void SetInt(const std::string& key, int32_t v) {
    BindKey(set_, key);
    sqlite3_bind_int64(set_, 2, v);
    Done(set_);
  }
  void SetText(const std::string& key, const std::string& v) {
    BindKey(set_, key);
    // SQLITE_STATIC makes SQLite read the caller's bytes without a copy. They need to last only
    // until Done clears the bindings, before this call returns.
    sqlite3_bind_text(set_, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    Done(set_);
  }
  // Returns the fallback when the key has no row or its value is not stored as an integer.
  int32_t GetInt(const std::string& key, int32_t fallback) {
    BindKey(get_, key);
    int32_t v = fallback;
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER)
      v = static_cast<int32_t>(sqlite3_column_int64(get_, 0));
    // The reset ends the read the step began and lets the statement be bound again; a statement
    // still on a row refuses new bindings.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return v;
  }

 private:
  static void BindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }
  static void Done(sqlite3_stmt* s) {
    // No transaction is open, so each step commits by itself.
    sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
};

// Keys repeat after 1000: 0 and 1000 both give "Level.0.StarsCount", so later writes update rows
// instead of adding them.
std::string LevelKey(int i) {
  return "Level." + std::to_string(i % 1000) + ".StarsCount";
}

void BM_PrefsSetInt(benchmark::State& state) {
  auto dir = BenchDir();
  {
    // The inner scope closes both databases before their directory is removed.
    engine::io::Prefs prefs(dir / "prefs.sqlite3");
    BareStore bare(dir / "bare.sqlite3");
    int32_t i = 0;
    int32_t j = 0;
    bench::SideBySide(
        state, [&] { prefs.SetInt(LevelKey(i), i), ++i; }, [&] { bare.SetInt(LevelKey(j), j), ++j; });
    if (prefs.GetInt(LevelKey(i - 1)) != i - 1) state.SkipWithError("the write did not land");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime();

// A Base64 save value of 1 KiB; its first characters change with every write.
void Stamp(std::string& value, int32_t i) {
  // Overwrites as many characters as the number has, so the length stays 1024: 9 gives "9AAA...",
  // then 10 gives "10AA...".
  std::string n = std::to_string(i);
  value.replace(0, n.size(), n);
}

void BM_PrefsSetStringSave(benchmark::State& state) {
  auto dir = BenchDir();
  {
    engine::io::Prefs prefs(dir / "prefs.sqlite3");
    BareStore bare(dir / "bare.sqlite3");
    std::string ours(1024, 'A');
    std::string theirs(1024, 'A');
    int32_t i = 0;
    int32_t j = 0;
    bench::SideBySide(
        state,
        [&] {
          Stamp(ours, i++);
          prefs.SetString("PlayerInfo", ours);
        },
        [&] {
          Stamp(theirs, j++);
          bare.SetText("PlayerInfo", theirs);
        });
    if (prefs.GetString("PlayerInfo") != ours) state.SkipWithError("the write did not land");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSetStringSave)->UseManualTime();

void BM_PrefsGetInt(benchmark::State& state) {
  auto dir = BenchDir();
  {
    engine::io::Prefs prefs(dir / "prefs.sqlite3");
    BareStore bare(dir / "bare.sqlite3");
    // Both stores get the same 1000 rows, so every timed read finds its key.
    for (int i = 0; i < 1000; ++i) {
      prefs.SetInt(LevelKey(i), i);
      bare.SetInt(LevelKey(i), i);
    }
    int32_t i = 0;
    int32_t j = 0;
    int64_t sum = 0;
    // One side adds what it reads and the other subtracts it, so equal values over equally many
    // calls end at zero.
    bench::SideBySide(
        state, [&] { sum += prefs.GetInt(LevelKey(i++)); }, [&] { sum -= bare.GetInt(LevelKey(j++), 0); });
    if (sum != 0) state.SkipWithError("the two read different values");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsGetInt)->UseManualTime();

void BM_PrefsGetMissing(benchmark::State& state) {
  auto dir = BenchDir();
  {
    engine::io::Prefs prefs(dir / "prefs.sqlite3");
    BareStore bare(dir / "bare.sqlite3");
    bench::SideBySide(
        state, [&] { benchmark::DoNotOptimize(prefs.GetInt("NoSuchKey", 7)); },
        [&] { benchmark::DoNotOptimize(bare.GetInt("NoSuchKey", 7)); });
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsGetMissing)->UseManualTime();

}  // namespace
