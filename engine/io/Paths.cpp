/*
 * Works out the game's folders from App options, environment variables and fallbacks, and wraps
 * the file system calls made on them. SafeJoin turns a relative string into a path under a base,
 * with IsInside as the last check on its general route. Whole-file reads go through ReadAll, which
 * the three public readers wrap; writes go through WriteFileAtomic, which fills a TemporarySibling
 * and renames it over the target. CopyFileAtomic chains the two, and CopyTree calls it for the
 * regular files it meets.
 */
#include "engine/io/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/App.h"
#include "engine/core/Log.h"

#ifndef KV_DEFAULT_RESOURCES_DIR
#define KV_DEFAULT_RESOURCES_DIR "resources"
#endif

namespace engine::io {

namespace Paths {

fs::path DefaultPersistentDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over, as the result would otherwise depend on the working
  // directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kelvarrow";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "kelvarrow";
  return fs::temp_directory_path() / "kelvarrow";
}

fs::path DefaultResourcesPath() {
  const char* env = std::getenv("KELVARROW_RESOURCES");
  if (env && *env) return fs::path(env);
  return fs::path(KV_DEFAULT_RESOURCES_DIR);
}

fs::path PersistentDataPath() {
  // The options are looked up on every call, so the answer can change when an App starts or ends;
  // an empty dataDir counts as not set.
  if (App::HasCurrent() && !App::Current().options().dataDir.empty()) {
    return fs::path(App::Current().options().dataDir);
  }
  return DefaultPersistentDataPath();
}

fs::path ResourcesPath() {
  if (App::HasCurrent() && !App::Current().options().resourcesDir.empty()) {
    return fs::path(App::Current().options().resourcesDir);
  }
  return DefaultResourcesPath();
}

fs::path StreamingAssetsPath() {
  return ResourcesPath() / "StreamingAssets";
}

}  // namespace Paths

// Compares whole path elements, not characters: "/a/b" holds "/a/b/c", but not "/a/bc", since "b"
// and "bc" differ.
bool IsInside(const fs::path& base, const fs::path& child) {
  fs::path b = base.lexically_normal();
  fs::path c = child.lexically_normal();
  // A trailing separator leaves an empty last element; drop it so "a/" and "a" compare equal.
  if (!b.empty() && b.filename().empty()) b = b.parent_path();
  if (!c.empty() && c.filename().empty()) c = c.parent_path();
  auto bi = b.begin();
  auto ci = c.begin();
  for (; bi != b.end(); ++bi, ++ci) {
    // A child that runs out of elements first is a parent of base, not inside it.
    if (ci == c.end() || *bi != *ci) return false;
  }
  return true;
}

namespace {

// A relative path of plain names only ("Config/GameConf.node"): no root, no empty, "." or ".."
// element, no trailing separator. Joined to a normal base it is already normal and inside it.
bool PlainRelative(std::string_view relative) {
  // Walks the string from slash to slash. "Config/GameConf.node" gives "Config", then
  // "GameConf.node", and passes; "a//b" gives an empty middle part and fails, as do "/a" and "a/".
  if (relative.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t end = relative.find('/', start);
    std::string_view part = relative.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos)
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::optional<fs::path> SafeJoin(const fs::path& base, std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  if (PlainRelative(relative)) {
    // Every resource load joins one base with such a path: the base is made normal once per base.
    thread_local fs::path lastBase, lastNormal;
    if (base.native() != lastBase.native()) {
      // The normal form is stored before its key, so if normalising throws, lastBase still
      // describes the old lastNormal.
      lastNormal = base.lexically_normal();
      lastBase = base;
    }
    // "." (normal form of "" and "./") and a trailing separator take the general road.
    if (!lastNormal.empty() && lastNormal != "." && lastNormal.has_filename()) return lastNormal / relative;
  }
  fs::path rel{std::string(relative)};
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  for (const auto& part : rel) {
    // Any ".." is refused, even in "a/../b", which would stay inside base.
    if (part == "..") return std::nullopt;
  }
  fs::path joined = (base / rel).lexically_normal();
  if (!IsInside(base, joined)) return std::nullopt;
  return joined;
}

namespace {

// The whole file in as few read calls as its size allows (one, for a file that does not change
// meanwhile); a file that grows while it is read is read to its end.
template <class Bytes>
std::optional<Bytes> ReadAll(const fs::path& file, bool regularOnly = false) {
  // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (!regularOnly) Log::Error("ReadFile: cannot open ", file.string());
    return std::nullopt;
  }
  Bytes bytes;
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regularOnly && !regular) {
    ::close(fd);
    return std::nullopt;
  }
  // Files without a meaningful size, such as pipes, start from 0 and rely on the growth below. A
  // regular file of 100 bytes gets a buffer of 101: the first read brings 100, the next returns 0
  // and ends the loop.
  size_t expected = regular ? static_cast<size_t>(st.st_size) : 0;
  // One byte of room beyond the size, so that the end of the file shows without a second buffer.
  bytes.resize(expected + 1);
  size_t got = 0;
  for (;;) {
    // A full buffer must grow before the next read, because a read of zero bytes returns 0 and
    // would pass for the end of the file.
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      // A signal interrupted the call before any byte arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      ::close(fd);
      Log::Error("ReadFile: read failed ", file.string());
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts off the spare room; an empty file thus gives an empty value, not nullopt.
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::optional<std::string> ReadFile(const fs::path& file) {
  return ReadAll<std::string>(file);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& file) {
  return ReadAll<std::vector<uint8_t>>(file);
}

std::optional<std::string> ReadRegularFile(const fs::path& file) {
  return ReadAll<std::string>(file, true);
}

// For target "save/a.dat" in process 42, the third call gives "save/.a.dat.kvtmp-42-2". Staying in
// the target's folder matters because rename cannot move a file between file systems.
fs::path TemporarySibling(const fs::path& target) {
  static std::atomic<uint64_t> counter{0};
  std::string name(".");
  name.append(target.filename().string())
      .append(".kvtmp-")
      .append(std::to_string(::getpid()))
      .append("-")
      .append(std::to_string(counter.fetch_add(1)));
  return target.parent_path() / name;
}

namespace {

// write may take fewer bytes than offered: if 4 of 10 are taken, data moves on by 4 and the loop
// offers the other 6.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  // An error here is not reported on its own; it shows when the open below fails.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path temp = TemporarySibling(file);
  // O_EXCL makes the open fail if the name is already taken, rather than write into another
  // writer's file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("WriteFile: cannot create ", temp.string(), ": ", std::strerror(errno));
    return false;
  }
  // The data is flushed before the rename, so that the new name does not come to stand for
  // contents that have not reached the disk.
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Kept now, because close and the logging below may overwrite errno.
  int err = errno;
  // close stands on the left of && so that it runs even when the write has failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    Log::Error("WriteFile: write failed ", file.string(), ": ", std::strerror(err));
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Log::Error("WriteFile: cannot rename into ", file.string(), ": ", std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool CopyFileAtomic(const fs::path& from, const fs::path& to) {
  // The whole file is held in memory between the read and the write; ReadFile has already logged a
  // failure.
  auto bytes = ReadFile(from);
  if (!bytes) return false;
  return WriteFileAtomic(to, *bytes);
}

bool CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    Log::Error("CopyTree: not a folder ", from.string());
    return false;
  }
  if (!MakeDirectories(to)) return false;
  bool ok = true;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // For from "a" and entry "a/b/c.txt", rel is "b/c.txt". A folder is visited before its
    // contents, so its copy is made first.
    fs::path rel = it->path().lexically_relative(from);
    fs::path target = to / rel;
    if (it->is_symlink(ec)) continue;  // links are never copied: they could point anywhere
    if (it->is_directory(ec)) {
      // The call comes before "&& ok", so one failure is remembered but the rest of the tree is
      // still copied.
      ok = MakeDirectories(target) && ok;
    } else if (it->is_regular_file(ec)) {
      ok = CopyFileAtomic(it->path(), target) && ok;
    }
  }
  if (ec) {
    Log::Error("CopyTree: ", from.string(), ": ", ec.message());
    return false;
  }
  return ok;
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

bool DirectoryExists(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

bool MakeDirectories(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Judged by what is on disk, as create_directories also returns false for a folder that already
  // existed.
  if (fs::is_directory(dir)) return true;
  Log::Error("MakeDirectories: ", dir.string(), ": ", ec ? ec.message() : std::string("not a folder"));
  return false;
}

std::optional<uint64_t> FileSize(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

std::vector<std::string> ListDirectory(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // The iterator gives entries in no set order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool RemoveFile(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  if (ec) {
    Log::Error("RemoveFile: ", file.string(), ": ", ec.message());
    return false;
  }
  // symlink_status looks at the link itself, so a dangling link left behind still counts as
  // present. Removing a file that was already missing is no error and gives true.
  return !fs::exists(fs::symlink_status(file));
}

bool RemoveTree(const fs::path& dir) {
  std::error_code ec;
  // Links inside the tree are removed as links; what they point to stays.
  fs::remove_all(dir, ec);
  if (ec) {
    Log::Error("RemoveTree: ", dir.string(), ": ", ec.message());
    return false;
  }
  return !fs::exists(fs::symlink_status(dir));
}

}  // namespace engine::io
