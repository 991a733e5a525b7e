// The preference store: string keys to typed entries (int, float, text), kept in SQLite.
//
// Storage: the file "prefs.sqlite3" in the persistent data folder, in WAL mode with synchronous=NORMAL.
// Every Set/Delete is its own committed statement, so a crash (even SIGKILL) never loses a write that
// returned; keys and values are always bound parameters. Save() checkpoints the log into the main file
// (what survives a power loss too); the game calls it where it wants a flush.
//
// Types: an entry has the type of its last Set. A getter of another type answers its default, as the
// engine store does: after SetInt("a", 1), GetString("a", "x") is "x" and GetFloat("a", 0.5f) is 0.5f.
// HasKey is true for an entry of any type.
//
// Opening tells three kinds of failure apart:
//   - busy: another program (a second running game) holds the file locked past the busy time-out. The
//     file is left exactly as it is, the error is logged, and the store lives in memory for the run
//     (locked() says so), so nothing this run does can cost the other program's saves;
//   - broken: not a database, corrupt, its check fails or its table has another layout. The file is
//     moved aside as "<file>.corrupt-<n>" (its -wal and -shm beside it), logged as an error, and a new
//     store is started; nothing is deleted;
//   - anything else (no such folder, no permission, a full disk): the file is left alone and the store
//     lives in memory for the run, saying so in the log.
// A write that meets a lock after the open waits the same busy time-out, then fails with an error line.
//
// SetFloat refuses NaN and the infinities (an error line; the entry keeps its old value): SQLite would
// store NaN as an empty value, and no setting of the game means either.
//
// One store per App: Prefs::Current() opens it on first use (a fresh App gives a fresh handle on the
// same file). Thread safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::io {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  // How long a statement waits for another program's lock before it fails.
  static constexpr int kBusyTimeoutMs = 2000;

  // Opens (or creates) the store in that file.
  explicit Prefs(std::filesystem::path file, int busyTimeoutMs = kBusyTimeoutMs);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The store of the current App, in its persistent data folder.
  static Prefs& Current();

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  float GetFloat(const std::string& key, float defaultValue = 0.0f);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  void Save();

  // A number that changes whenever this handle sets or deletes the entry (DeleteAll changes every
  // entry's). Callers keep what they decoded from an entry beside the number they read first and
  // decode again once it differs. Kept in memory, no statement run.
  uint64_t WriteVersion(std::string_view key);

  // PRAGMA integrity_check answered "ok".
  bool CheckIntegrity();
  const std::filesystem::path& file() const { return file_; }
  // False when the store fell back to memory.
  bool persistent() const { return persistent_; }
  // True when the file was held locked by another program at the open (the store is then in memory).
  bool locked() const { return locked_; }

 private:
  struct Statements;
  enum class OpenResult { Ok, Busy, Broken, Failed };
  OpenResult Open(const std::string& target);
  OpenResult Failure(const std::string& target, const char* what, const std::string& detail);
  void Close();
  void MoveAside();
  bool Exec(const char* sql);
  void Fail(const char* what);

  std::filesystem::path file_;
  int busyTimeoutMs_;
  bool persistent_ = false;
  bool locked_ = false;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> st_;

  // Write versions: an entry's last write, else the last DeleteAll (0 before either); beside each,
  // HasKey's answer while no write has come since.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class Presence : uint8_t { Unknown, Present, Absent };
  struct Entry {
    uint64_t version = 0;
    Presence presence = Presence::Unknown;
  };
  void Touch(const std::string& key);
  uint64_t VersionOf(std::string_view key) const;  // with the lock held
  uint64_t writeClock_ = 0;
  uint64_t clearedAt_ = 0;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
};

}  // namespace engine::io
