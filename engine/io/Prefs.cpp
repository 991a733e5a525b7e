/*
 * Keeps integers, floats and strings by key in an SQLite table. The constructor lets Open prepare
 * the store and sorts its outcome: a broken file is moved aside and opening is tried once more,
 * and if no file store results, an in-memory one takes over. Getters and setters then lock the
 * mutex and run the statements Open prepared; without statements, reads give defaults and writes
 * store nothing. Writes also advance a clock whose value is noted per key, so callers can tell
 * through WriteVersion whether something they derived from an entry is out of date.
 */
#include "engine/io/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

// The value column has no declared type, so SQLite keeps the storage class each write gave it
// (INTEGER, REAL or TEXT): that class is the entry's type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The mutex guards the first creation, so two threads calling Current together do not open the
// same store twice.
struct PrefsHolder {
  std::mutex mutex;
  std::unique_ptr<Prefs> prefs;
};

}  // namespace

struct Prefs::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  ~Statements() {
    // Finalizing a null statement does nothing, so a set that was only partly prepared can be
    // destroyed too.
    for (auto* s : {get, set, del, delAll}) sqlite3_finalize(s);
  }
};

namespace {

// Resets the statement when the scope ends, so it holds no read lock and no bound pointers.
struct StmtScope {
  sqlite3_stmt* s;
  ~StmtScope() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// SQLITE_STATIC means SQLite does not copy the key: the string must stay alive and unchanged until
// the statement is reset. The callers' StmtScope ends within the method, while their key reference
// is still valid.
void BindKey(sqlite3_stmt* s, const std::string& key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

Prefs::Prefs(fs::path file, int busyTimeoutMs) : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  OpenResult opened = Open(file_.string());
  if (opened == OpenResult::Broken) {
    // The connection has to let go of the file and its side files before they are renamed.
    Close();
    MoveAside();
    opened = Open(file_.string());
  }
  if (opened == OpenResult::Ok) {
    // Set only for a store on disk; Save does nothing for the memory store.
    persistent_ = true;
    return;
  }
  // Needed after a failed open as well, since sqlite3_open_v2 usually hands back a connection that
  // must be closed.
  Close();
  if (opened == OpenResult::Busy) {
    locked_ = true;
    Log::Error("Prefs: the store ", file_.string(),
               " is locked by another program (is the game running twice?); it is left as it is and "
               "preferences are kept in memory this run");
  } else {
    Log::Error("Prefs: cannot open a store at ", file_.string(), "; preferences are kept in memory this run");
  }
  if (Open(":memory:") != OpenResult::Ok) {
    Close();
    Log::Error("Prefs: cannot open even a memory store");
  }
}

Prefs::~Prefs() {
  Close();
}

Prefs& Prefs::Current() {
  auto& holder = App::Current().Singleton<PrefsHolder>();
  std::lock_guard lock(holder.mutex);
  if (!holder.prefs) holder.prefs = std::make_unique<Prefs>(Paths::PersistentDataPath() / kFileName);
  return *holder.prefs;
}

bool Prefs::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Sorts the connection's last error into Busy, Broken or Failed. Call it before anything else uses
// db_, and before Close, or that error is lost. An extended code such as 517
// (SQLITE_BUSY_SNAPSHOT) masks down to 5, SQLITE_BUSY. A null db_ means SQLite could not even
// allocate the connection.
Prefs::OpenResult Prefs::Failure(const std::string& target, const char* what, const std::string& detail) {
  // Extended codes are on: the low byte is the primary code.
  const int code = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_NOMEM;
  OpenResult kind = OpenResult::Failed;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    kind = OpenResult::Busy;
  } else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
    kind = OpenResult::Broken;
  }
  // A busy store gets its one line from the constructor, which knows what it does next.
  if (kind != OpenResult::Busy)
    Log::Error("Prefs: store ", target, " ", what, ": ",
               detail.empty() && db_ ? sqlite3_errmsg(db_) : detail);
  return kind;
}

// Leaves db_ and perhaps st_ set even on failure, so that Failure can read the error; the
// constructor calls Close after any result but Ok.
Prefs::OpenResult Prefs::Open(const std::string& target) {
  if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    return Failure(target, "cannot be opened", db_ ? "" : "out of memory");
  }
  // Set before the first statement, so that even the journal switch waits for another program's
  // lock before giving up.
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  sqlite3_extended_result_codes(db_, 1);
  const bool memory = target == ":memory:";
  // journal_mode is the first statement that reads the file, so a garbage file fails here.
  sqlite3_stmt* mode = nullptr;
  std::string journal;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    journal = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
  }
  sqlite3_finalize(mode);
  // A memory database cannot use WAL and reports another mode, so only files are held to it.
  if (!memory && journal != "wal") {
    return Failure(target, "is unreadable", journal.empty() ? "" : "journal mode " + journal);
  }
  // In WAL mode, NORMAL leaves out the sync at each commit: a power cut may lose the latest writes
  // but does not corrupt the store.
  if (!Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema)) return Failure(target, "is unusable", "");
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  // No verdict means the check itself could not run, for instance because of a lock, so the error
  // code decides and the file is not taken for broken outright.
  if (verdict.empty()) return Failure(target, "cannot be checked", "");
  if (verdict != "ok") {
    // The verdict can run to many lines; its start tells enough, on one line.
    std::string shown = verdict.substr(0, 200);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    Log::Error("Prefs: store ", target, " failed its check: ", shown);
    return OpenResult::Broken;
  }
  st_ = std::make_unique<Statements>();
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    // The persistent flag tells SQLite that these statements will be kept and reused for a long
    // time.
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  if (!prep("SELECT value FROM prefs WHERE key = ?1", &st_->get) ||
      !prep("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
            "excluded.value",
            &st_->set) ||
      !prep("DELETE FROM prefs WHERE key = ?1", &st_->del) || !prep("DELETE FROM prefs", &st_->delAll)) {
    OpenResult kind = Failure(target, "has a wrong layout", "");
    // A table of another shape is no store of ours: kept aside like a broken file.
    return kind == OpenResult::Failed ? OpenResult::Broken : kind;
  }
  return OpenResult::Ok;
}

void Prefs::Close() {
  // Statements go before their connection. Both pointers end up null, which is what the other
  // methods test, and a second Close is harmless.
  st_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Prefs::MoveAside() {
  std::error_code ec;
  fs::path aside;
  // Takes the first free number, so earlier rejects are kept: with ".corrupt-1" present, the file
  // becomes ".corrupt-2".
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    Log::Error("Prefs: cannot move the bad store ", file_.string(), " aside: ", ec.message());
    return;
  }
  // The log and shared-memory files belong to the old database; left in place, they would lie
  // beside the new store under the names it uses itself.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = file_;
    from += suffix;
    fs::path to = aside;
    to += suffix;
    if (fs::exists(from, ec)) fs::rename(from, to, ec);
  }
  Log::Error("Prefs: the store ", file_.string(), " was unreadable; kept as ", aside.string(),
             " and a new store started");
}

void Prefs::Fail(const char* what) {
  Log::Error("Prefs: ", what, " failed: ", db_ ? sqlite3_errmsg(db_) : "no store", " (", file_.string(), ")");
}

// The stored type must match: a key last written by SetFloat or SetString gives the default here,
// with no conversion. A missing key (SQLITE_DONE) is no error and is not logged.
int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
  std::lock_guard lock(mutex_);
  if (!st_) return defaultValue;
  // Declared after the lock, so it is destroyed first and the statement is reset while the mutex
  // is still held.
  StmtScope scope{st_->get};
  BindKey(st_->get, key);
  int rc = sqlite3_step(st_->get);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("GetInt");
  if (rc == SQLITE_ROW && sqlite3_column_type(st_->get, 0) == SQLITE_INTEGER) {
    return static_cast<int32_t>(sqlite3_column_int64(st_->get, 0));
  }
  return defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard lock(mutex_);
  if (!st_) return defaultValue;
  StmtScope scope{st_->get};
  BindKey(st_->get, key);
  int rc = sqlite3_step(st_->get);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("GetFloat");
  // A whole number such as 2.0 still comes back as REAL, because the untyped column does not turn
  // it into an integer.
  if (rc == SQLITE_ROW && sqlite3_column_type(st_->get, 0) == SQLITE_FLOAT) {
    return static_cast<float>(sqlite3_column_double(st_->get, 0));
  }
  return defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(mutex_);
  if (!st_) return defaultValue;
  StmtScope scope{st_->get};
  BindKey(st_->get, key);
  int rc = sqlite3_step(st_->get);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("GetString");
  if (rc == SQLITE_ROW && sqlite3_column_type(st_->get, 0) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_->get, 0));
    // Copied out before the scope resets the statement, which would invalidate text. The byte
    // count, not a terminator, sets the length, so embedded NULs survive.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(st_->get, 0)));
  }
  return defaultValue;
}

// Asking does not change a key's version: if DeleteAll left clearedAt_ at 7, a first HasKey("a")
// adds an entry at 7, the same number WriteVersion gave before.
bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!st_) return false;
  // Every write of this handle forgets the entry's answer, so one kept holds until then (saves ask
  // for the same few keys many times a showing). A new entry stands at the last DeleteAll's version,
  // as an absent one reads.
  Entry& entry = entries_.try_emplace(key, Entry{clearedAt_, Presence::Unknown}).first->second;
  if (entry.presence != Presence::Unknown) return entry.presence == Presence::Present;
  StmtScope scope{st_->get};
  BindKey(st_->get, key);
  const bool present = sqlite3_step(st_->get) == SQLITE_ROW;
  entry.presence = present ? Presence::Present : Presence::Absent;
  return present;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
  std::lock_guard lock(mutex_);
  // Comes before the st_ test, so versions advance even when there is no store to write to.
  Touch(key);
  if (!st_) return;
  StmtScope scope{st_->set};
  BindKey(st_->set, key);
  sqlite3_bind_int64(st_->set, 2, value);
  if (sqlite3_step(st_->set) != SQLITE_DONE) Fail("SetInt");
}

void Prefs::SetFloat(const std::string& key, float value) {
  // SQLite would store NaN as NULL. The refusal comes before Touch, so the key's version stays as
  // it was.
  if (!std::isfinite(value)) {
    Log::Error("Prefs: SetFloat(\"", key, "\") refused: ", value,
               " is not a finite number; the entry keeps its value");
    return;
  }
  std::lock_guard lock(mutex_);
  Touch(key);
  if (!st_) return;
  StmtScope scope{st_->set};
  BindKey(st_->set, key);
  sqlite3_bind_double(st_->set, 2, static_cast<double>(value));
  if (sqlite3_step(st_->set) != SQLITE_DONE) Fail("SetFloat");
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  Touch(key);
  if (!st_) return;
  StmtScope scope{st_->set};
  BindKey(st_->set, key);
  // As with the key, value is not copied and must outlive the step.
  sqlite3_bind_text(st_->set, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  if (sqlite3_step(st_->set) != SQLITE_DONE) Fail("SetString");
}

void Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // The version moves even if the key did not exist.
  Touch(key);
  if (!st_) return;
  StmtScope scope{st_->del};
  BindKey(st_->del, key);
  if (sqlite3_step(st_->del) != SQLITE_DONE) Fail("DeleteKey");
}

void Prefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  // With the clock at 5, clearedAt_ becomes 6. Every key then reads as 6, newer than any version
  // handed out before, so the single number replaces all the dropped entries.
  clearedAt_ = ++writeClock_;
  entries_.clear();
  if (!st_) return;
  StmtScope scope{st_->delAll};
  if (sqlite3_step(st_->delAll) != SQLITE_DONE) Fail("DeleteAll");
}

// Counted before the statement runs: a failed write may still have changed the entry, and a
// needless decode costs less than a stale value.
void Prefs::Touch(const std::string& key) {
  // One clock serves all keys. Setting a, then b, gives them 1 and 2; after DeleteAll both read 3,
  // and setting a again gives it 4 while b stays at 3. The caller holds mutex_.
  entries_[key] = {++writeClock_, Presence::Unknown};
}

uint64_t Prefs::WriteVersion(std::string_view key) {
  std::lock_guard lock(mutex_);
  return VersionOf(key);
}

// Takes no lock itself; the caller must hold mutex_.
uint64_t Prefs::VersionOf(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? clearedAt_ : it->second.version;
}

void Prefs::Save() {
  std::lock_guard lock(mutex_);
  if (!db_ || !persistent_) return;
  // Each write has already been committed to the log by its own statement; this moves the log's
  // contents into the main file. PASSIVE does as much as it can without waiting for other readers
  // or writers.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
    Fail("Save");
  }
}

bool Prefs::CheckIntegrity() {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  sqlite3_stmt* s = nullptr;
  // A sound database answers with a single row, "ok"; otherwise the first row describes a problem.
  // The mutex is held throughout, so other calls wait for the full scan.
  bool ok = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
  sqlite3_finalize(s);
  return ok;
}

}  // namespace engine::io
