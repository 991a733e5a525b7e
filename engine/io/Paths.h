// Where the game's files live, and the file helpers every module uses to touch them.
//
//   PersistentDataPath(): writable data of the player (the preference store, the unpacked first-run
//     archive, downloads). AppOptions::dataDir (the binary's --data-dir) when set, else
//     ${XDG_DATA_HOME:-$HOME/.local/share}/kelvarrow.
//   ResourcesPath(): the application data folder, resources/. AppOptions::resourcesDir when set, else
//     the environment variable KELVARROW_RESOURCES, else the repository's resources/ folder (an absolute
//     path compiled in).
//   StreamingAssetsPath(): read-only shipped data, ResourcesPath()/StreamingAssets.
//
// Paths read the options of App::Current() when an App is alive, the defaults otherwise.
//
// Any relative path that comes from data (tables, archives, update lists, bundle maps) is joined with
// SafeJoin, never by concatenation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

namespace fs = std::filesystem;

namespace Paths {
fs::path PersistentDataPath();
fs::path ResourcesPath();
fs::path StreamingAssetsPath();

// The defaults, without looking at any App.
fs::path DefaultPersistentDataPath();
fs::path DefaultResourcesPath();
}  // namespace Paths

// base joined with relative, lexically normalised. Refused (nullopt) when relative is absolute, holds a
// NUL, has a ".." segment, or the result would not lie inside base (or be base itself, for an empty or
// "." relative). Purely lexical: it does not follow links on disk (ExtractZip checks those itself).
std::optional<fs::path> SafeJoin(const fs::path& base, std::string_view relative);

// True when child, lexically normalised, is base or lies below it.
bool IsInside(const fs::path& base, const fs::path& child);

// Whole-file helpers. Failures are logged as errors and reported by the return value; they never throw.
std::optional<std::string> ReadFile(const fs::path& file);
std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& file);
// The whole file when it is a regular file; none, and nothing logged, when it is absent or not a
// regular file (a read that fails once it is open is logged, as ReadFile logs it).
std::optional<std::string> ReadRegularFile(const fs::path& file);
// Writes beside the target (same folder, a temporary name), flushes, then renames into place, so a
// reader sees the old file or the new one, never a half-written one. Creates missing parent folders.
bool WriteFileAtomic(const fs::path& file, std::string_view bytes);
bool CopyFileAtomic(const fs::path& from, const fs::path& to);
// Copies a folder tree file by file (each file atomically); existing files are replaced.
bool CopyTree(const fs::path& from, const fs::path& to);

bool FileExists(const fs::path& file);  // a regular file (links followed)
bool DirectoryExists(const fs::path& dir);
bool MakeDirectories(const fs::path& dir);  // true when the folder exists afterwards
std::optional<uint64_t> FileSize(const fs::path& file);
// Names (not paths) of the folder's entries, sorted; empty when the folder is missing.
std::vector<std::string> ListDirectory(const fs::path& dir);
bool RemoveFile(const fs::path& file);  // true when the file is gone afterwards
bool RemoveTree(const fs::path& dir);   // true when the folder is gone afterwards

// A name for a temporary file beside target, unique in this process and among processes.
fs::path TemporarySibling(const fs::path& target);

}  // namespace engine::io
