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
// A store file that cannot be opened or fails its check (not a database, corrupt, wrong schema) is
// moved aside as "<file>.corrupt-<n>" (its -wal and -shm beside it), logged as an error, and a new store
// is started; nothing is deleted. When not even a new file can be made, the store lives in memory for
// the run and says so in the log.
//
// One store per App: Prefs::Current() opens it on first use (a fresh App gives a fresh handle on the
// same file). Thread safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::io {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Opens (or creates) the store in that file.
  explicit Prefs(std::filesystem::path file);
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

  // PRAGMA integrity_check answered "ok".
  bool CheckIntegrity();
  const std::filesystem::path& file() const { return file_; }
  // False when the store fell back to memory.
  bool persistent() const { return persistent_; }

 private:
  struct Statements;
  bool Open(const std::string& target);
  void Close();
  void MoveAside();
  bool Exec(const char* sql);
  void Fail(const char* what);

  std::filesystem::path file_;
  bool persistent_ = false;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> st_;
};

}  // namespace engine::io
