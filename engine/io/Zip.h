// Zip archives over libzip: a reader, the safe extractor and a writer.
//
// Opening reads the stored names from the central directory libzip read, whatever records the
// archive comment holds, and refuses an archive where that directory cannot be found.
//
// ExtractZip unpacks into a destination folder (the data folder) and refuses, before writing
// anything, an archive with an entry whose name is absolute, holds "..", a backslash or a NUL, ends
// in "." or would land outside the destination, an entry that is a symbolic link (or any other
// special file, by its Unix mode in the external attributes), more entries than the limit, or
// declared sizes past the limits (one entry, all together, or inflating past the compression ratio). While
// writing it counts the bytes actually inflated, so an entry whose header lies about its size stops at the
// limit instead of filling the disk. Each file is written under a temporary name beside its target and
// renamed into place once complete; a failure removes the temporary file and leaves the files written before
// it (they are whole). Entry names are taken as UTF-8.
//
// A folder that already exists in the destination is followed only when it really lies inside it: a
// link planted there earlier that points elsewhere makes the entry fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace engine::io {

struct ZipEntry {
  uint64_t index = 0;
  std::string name;
  bool isDirectory = false;    // the name ends with "/"
  bool isSymlink = false;      // Unix mode in the external attributes says link
  bool isSpecial = false;      // a Unix mode other than file, folder or link (device, fifo, socket)
  bool rawNameHasNul = false;  // the stored name holds a NUL (libzip shows it as a space)
  uint64_t size = 0;           // as declared by the archive
  uint64_t compressedSize = 0;
};

// The defaults are the shipped settings' values: everything the game ships unpacks well inside them.
struct ZipLimits {
  uint64_t maxEntries = 100000;
  uint64_t maxEntrySize = 256ull << 20;  // bytes of one inflated entry
  uint64_t maxTotalSize = 256ull << 20;  // bytes of all inflated entries together
  // An entry larger than ratioFreeSize may declare less than maxRatio times its stored size.
  uint64_t maxRatio = 100;
  uint64_t ratioFreeSize = 1ull << 20;

  // The defaults with the settings "unzipMaxTotalBytes" and "unzipMaxRatio" (resources/settings.json,
  // or KELVARROW_UNZIP_MAX_TOTAL_BYTES and KELVARROW_UNZIP_MAX_RATIO); a value that is not a whole
  // number above 0 is logged and the default kept.
  static ZipLimits FromSettings();
};

// Empty when the name may be unpacked; else why not ("is absolute", "holds \"..\"", ...).
// Decision of the unpacker, also checked by the fuzz target.
std::string CheckEntryName(std::string_view name);

class ZipReader {
 public:
  // None (with the reason in *error when given) when the archive cannot be read.
  static std::unique_ptr<ZipReader> Open(const std::filesystem::path& file, std::string* error = nullptr,
                                         const std::string& password = "");
  static std::unique_ptr<ZipReader> OpenMemory(std::vector<uint8_t> bytes, std::string* error = nullptr,
                                               const std::string& password = "");
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const std::vector<ZipEntry>& Entries() const { return entries_; }
  const ZipEntry* Find(std::string_view name) const;
  // The whole inflated entry, at most maxBytes (an entry inflating past that or past its declared size
  // is refused). None with the reason in *error.
  std::optional<std::string> Read(const ZipEntry& entry, uint64_t maxBytes = 512ull << 20,
                                  std::string* error = nullptr);
  std::optional<std::string> Read(std::string_view name, uint64_t maxBytes = 512ull << 20,
                                  std::string* error = nullptr);
  // Streams the entry in chunks; sink returns false to stop. False on a read error (in *error).
  bool Stream(const ZipEntry& entry, const std::function<bool(const char*, size_t)>& sink,
              std::string* error);

 public:
  ZipReader() = default;  // empty; use Open or OpenMemory

 private:
  bool Load(std::string* error, const std::function<std::string(uint64_t, uint64_t)>& readRaw,
            uint64_t rawSize);
  zip* za_ = nullptr;
  std::vector<uint8_t> memory_;  // the bytes an in-memory archive reads from
  std::vector<ZipEntry> entries_;
};

struct ExtractProgress {
  const ZipEntry& entry;
  uint64_t entriesDone;  // including this one
  uint64_t entriesTotal;
  uint64_t bytesDone;   // inflated bytes written so far
  uint64_t bytesTotal;  // declared inflated bytes of the archive
};

struct ExtractOptions {
  ZipLimits limits;
  std::string password;
  // Asked before each entry; false skips it.
  std::function<bool(const ZipEntry&)> onPreEntry;
  // Told after each entry written (or folder made).
  std::function<void(const ExtractProgress&)> onProgress;
};

struct ExtractResult {
  bool ok = false;
  std::string entry;  // the entry that failed; empty when the archive itself failed
  std::string error;  // why; empty on success
  uint64_t entriesDone = 0;
  uint64_t bytesWritten = 0;
  explicit operator bool() const { return ok; }
  // "entry \"../x\": holds \"..\"" or the archive error.
  std::string Describe() const;
};

// Failures are also logged as errors.
ExtractResult ExtractZip(const std::filesystem::path& zipPath, const std::filesystem::path& destDir,
                         const ExtractOptions& options = {});
ExtractResult ExtractZipFromMemory(std::span<const uint8_t> bytes, const std::filesystem::path& destDir,
                                   const ExtractOptions& options = {});
ExtractResult ExtractZip(ZipReader& reader, const std::filesystem::path& destDir,
                         const ExtractOptions& options = {});

// Writes an archive; the file appears (renamed into place) on Close. Names are stored as given, UTF-8.
class ZipWriter {
 public:
  static std::unique_ptr<ZipWriter> Create(const std::filesystem::path& file, std::string* error = nullptr);
  ~ZipWriter();  // discards the archive when Close was not called
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // level 0 stores, 1-9 deflate.
  bool AddFile(std::string_view name, std::string_view bytes, int level = 6);
  bool AddFileFromDisk(std::string_view name, const std::filesystem::path& source, int level = 6);
  bool AddDirectory(std::string_view name);
  // Told of each file of a tree by its entry name: before it is added (false leaves it out), after.
  struct TreeHooks {
    std::function<bool(const std::string& name)> beforeFile;
    std::function<void(const std::string& name)> afterFile;
  };
  // Every file and folder below folder, named prefix + its path relative to folder ("/" separated),
  // in sorted order so the same tree makes the same archive. Links are left out.
  bool AddTree(const std::filesystem::path& folder, std::string_view prefix = "", int level = 6,
               const TreeHooks& hooks = {});
  // A Unix symbolic link entry whose data is the link's target.
  bool AddSymlink(std::string_view name, std::string_view target);
  // Later files are encrypted (AES-256) with this password; empty = none.
  void SetPassword(std::string password) { password_ = std::move(password); }
  // Later entries carry this modification time (seconds since 1970, UTC); 0 = the time of adding.
  // A fixed time makes build outputs reproducible.
  void SetTime(int64_t unixSeconds) { time_ = unixSeconds; }
  bool Close(std::string* error = nullptr);
  const std::string& error() const { return error_; }

 public:
  ZipWriter() = default;  // closed; use Create

 private:
  bool Fail(const char* what);
  zip* za_ = nullptr;
  std::vector<std::unique_ptr<std::string>> buffers_;  // libzip reads them at Close
  bool Stamp(uint64_t index);
  std::string password_;
  int64_t time_ = 0;
  std::string error_;
};

}  // namespace engine::io
