/*
 * Reads, checks, unpacks and writes ZIP archives through libzip. Opening a reader lists the
 * entries and compares their names with the raw central directory, because libzip hides NUL bytes
 * in names. ExtractZip then checks every entry against the name rules and limits before it writes,
 * and sends each file's bytes through Stream into a temporary file that is renamed into place. The
 * writer collects entries in memory, and the archive is produced when Close runs; a writer
 * destroyed before that discards its work.
 */
#include "engine/io/Zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

// The buffer size of Stream, and so the most bytes a sink gets in one call.
constexpr size_t kChunk = 64 * 1024;

// zip_open reports a bare code, so an error object is built around it for its text. The text is
// copied out before zip_error_fini releases the object.
std::string ZipErrorText(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

// Reads little-endian: bytes 78 56 34 12 give 0x12345678. Each byte goes through uint8_t first,
// since a signed char above 0x7F would spread its sign over the higher bits. The caller must have
// checked that four bytes exist at that place.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint64_t Le64(const std::string& b, size_t at) {
  return static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32;
}

// Length of an end-of-directory record without its comment, and so the least size an archive can
// have.
constexpr uint64_t kEocd = 22;
// More end-of-directory signatures than this in an archive's tail is no archive of ours.
constexpr int kMaxEndRecords = 16;

// The entry names exactly as the central directory at one end-of-directory record stores them; none
// when the record does not lead to a directory that can be walked.
std::optional<std::vector<std::string>> CentralNamesAt(
    const std::function<std::string(uint64_t, uint64_t)>& read, uint64_t size, uint64_t eocdPos) {
  std::string eocd = read(eocdPos, kEocd);
  if (eocd.size() != kEocd) return std::nullopt;
  uint64_t count = Le16(eocd, 10);
  uint64_t cdSize = Le32(eocd, 12);
  uint64_t cdOffset = Le32(eocd, 16);
  // A field with all bits set says that the real value did not fit and stands in the Zip64 record.
  if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
    // Zip64: the locator sits just before the classic record.
    if (eocdPos < 20) return std::nullopt;
    std::string locator = read(eocdPos - 20, 20);
    if (locator.size() != 20 || locator.compare(0, 4, "PK\x06\x07") != 0) return std::nullopt;
    // The offset comes from the archive and may point anywhere; a read past the end comes back
    // short and fails the size test below.
    std::string rec = read(Le64(locator, 8), 56);
    if (rec.size() != 56 || rec.compare(0, 4, "PK\x06\x06") != 0) return std::nullopt;
    count = Le64(rec, 32);
    cdSize = Le64(rec, 40);
    cdOffset = Le64(rec, 48);
  }
  // The order matters: once cdOffset is known to be within size, size - cdOffset cannot wrap.
  // Bounding cdSize keeps the next read no larger than the archive. A directory header takes at
  // least 46 bytes, so a cdSize of 100 allows 2 entries and a count of 3 is refused.
  if (cdOffset > size || cdSize > size - cdOffset || count > cdSize / 46) return std::nullopt;
  std::string cd = read(cdOffset, cdSize);
  if (cd.size() != cdSize) return std::nullopt;
  std::vector<std::string> names;
  size_t p = 0;
  for (uint64_t i = 0; i < count; ++i) {
    // The whole fixed header must be present before the lengths at 28, 30 and 32 are read from it.
    if (p + 46 > cd.size() || cd.compare(p, 4, "PK\x01\x02") != 0) return std::nullopt;
    size_t nameLen = Le16(cd, p + 28);
    size_t extraLen = Le16(cd, p + 30);
    size_t commentLen = Le16(cd, p + 32);
    // substr would quietly shorten a name that runs past the directory, so that case is refused
    // first.
    if (p + 46 + nameLen > cd.size()) return std::nullopt;
    names.push_back(cd.substr(p + 46, nameLen));
    p += 46 + nameLen + extraLen + commentLen;
  }
  return names;
}

// The stored names of every central directory that an end-of-directory record in the archive's tail
// leads to. The archive comment can hold records of its own, so which one libzip read cannot be told
// from their places: the caller keeps those whose names are the ones libzip shows. None when the tail
// holds more records than any archive needs.
std::optional<std::vector<std::vector<std::string>>> CandidateCentralNames(
    const std::function<std::string(uint64_t, uint64_t)>& read, uint64_t size) {
  std::vector<std::vector<std::string>> out;
  // An empty list makes Load refuse the archive because no candidate matches; nullopt is kept for
  // too many records, which has its own message.
  if (size < kEocd) return out;
  // The archive comment has a 16-bit length, so the record starts within the last 22 + 65535
  // bytes.
  uint64_t tailLen = std::min<uint64_t>(size, kEocd + 65535);
  std::string tail = read(size - tailLen, tailLen);
  if (tail.size() != tailLen) return out;
  int records = 0;
  // Walks backwards from the last place a full record fits down to 0; i is lowered before the body
  // runs. With a tail of exactly 22 bytes, i starts at 1 and the body sees 0. The size test above
  // keeps the subtraction from wrapping.
  for (size_t i = tail.size() - kEocd + 1; i-- > 0;) {
    if (tail.compare(i, 4, "PK\x05\x06") != 0) continue;
    if (++records > kMaxEndRecords) return std::nullopt;
    // Turns a place in the tail into one in the archive: for 100000 bytes the tail starts at
    // 34443, so i = 65535 means 99978. A record that leads nowhere is skipped but still counts
    // towards the limit.
    if (auto names = CentralNamesAt(read, size, size - tailLen + i)) out.push_back(std::move(*names));
  }
  return out;
}

// libzip hands names over as C strings with any NUL turned into a space.
bool ShownAs(const std::string& stored, const std::string& shown) {
  // Stored "a\0b" and shown "a b" match, both 3 long, as the NUL is replaced and not cut at.
  if (stored.size() != shown.size()) return false;
  for (size_t i = 0; i < stored.size(); ++i) {
    if ((stored[i] == '\0' ? ' ' : stored[i]) != shown[i]) return false;
  }
  return true;
}

}  // namespace

// Returns the reason a name is refused, worded to follow the entry's name in a message, or an
// empty string when it is accepted.
std::string CheckEntryName(std::string_view name) {
  if (name.empty()) return "has an empty name";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL";
  if (name.find('\\') != std::string_view::npos) return "holds a backslash";
  if (name.front() == '/') return "is absolute";
  // A drive letter ("C:/x", "C:x") is absolute on the systems that have them.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return "is absolute";
  }
  // Looks for the two dots anywhere, not just as a whole path part, so "notes..txt" is refused as
  // well.
  if (name.find("..") != std::string_view::npos) return "holds \"..\"";
  // "." or "a/." names a folder, never a file to write; as a folder it adds nothing.
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  if (trimmed == "." || trimmed.ends_with("/.")) return "ends in \".\"";
  // The destination is not known here, so a fixed base stands in for it; ExtractZip joins the name
  // again with the resolved folder.
  if (!SafeJoin("/data", name)) return "would land outside the data folder";
  return {};
}

// ---------------------------------------------------------------------------------------------- reader

std::unique_ptr<ZipReader> ZipReader::Open(const fs::path& file, std::string* error,
                                           const std::string& password) {
  auto reader = std::make_unique<ZipReader>();
  int code = 0;
  // ZIP_CHECKCONS makes libzip run stricter consistency checks and fail the open when they do not
  // hold.
  reader->za_ = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!reader->za_) {
    if (error) *error = "cannot open " + file.string() + ": " + ZipErrorText(code);
    return nullptr;
  }
  if (!password.empty()) zip_set_default_password(reader->za_, password.c_str());
  std::error_code ec;
  uint64_t size = fs::file_size(file, ec);
  // Reads the file beside libzip, to see the names as stored. A failed or short read returns just
  // the bytes that were there, and the callers compare the length with what they asked for. If the
  // file's size is unknown, Load gets 0 and refuses the archive.
  auto readRaw = [&file](uint64_t offset, uint64_t length) {
    std::string out;
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(offset))) return out;
    out.resize(static_cast<size_t>(length));
    in.read(out.data(), static_cast<std::streamsize>(length));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
  };
  if (!reader->Load(error, readRaw, ec ? 0 : size)) return nullptr;
  return reader;
}

std::unique_ptr<ZipReader> ZipReader::OpenMemory(std::vector<uint8_t> bytes, std::string* error,
                                                 const std::string& password) {
  auto reader = std::make_unique<ZipReader>();
  // The bytes move into the reader before the source is made, because libzip reads them in place
  // and does not copy them. They must stay unchanged as long as za_ is open; the destructor's body
  // closes za_ before the member is destroyed.
  reader->memory_ = std::move(bytes);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(reader->memory_.data(), reader->memory_.size(), 0, &err);
  if (src) reader->za_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!reader->za_) {
    if (error) *error = std::string("cannot read the archive: ") + zip_error_strerror(&err);
    // A successful open takes over the source; after a failed one it still belongs to this
    // function and has to be freed.
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return nullptr;
  }
  zip_error_fini(&err);
  if (!password.empty()) zip_set_default_password(reader->za_, password.c_str());
  const auto& mem = reader->memory_;
  auto readRaw = [&mem](uint64_t offset, uint64_t length) {
    if (offset >= mem.size()) return std::string();
    length = std::min<uint64_t>(length, mem.size() - offset);
    return std::string(reinterpret_cast<const char*>(mem.data()) + offset, static_cast<size_t>(length));
  };
  if (!reader->Load(error, readRaw, mem.size())) return nullptr;
  return reader;
}

ZipReader::~ZipReader() {
  if (za_) zip_discard(za_);
}

// Fills entries_ in libzip's index order, then pairs them by position with the names read from the
// raw directory. On false the caller drops the reader, so a half-filled list is never handed out.
bool ZipReader::Load(std::string* error, const std::function<std::string(uint64_t, uint64_t)>& readRaw,
                     uint64_t rawSize) {
  zip_int64_t count = zip_get_num_entries(za_, 0);
  if (count < 0) {
    if (error) *error = "cannot count the entries";
    return false;
  }
  entries_.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW gives the name's bytes without character set conversion; a converted name
    // could not be compared with the stored one.
    if (zip_stat_index(za_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) {
      if (error) *error = "cannot read entry " + std::to_string(i) + ": " + zip_strerror(za_);
      return false;
    }
    ZipEntry e;
    e.index = static_cast<uint64_t>(i);
    e.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    e.isDirectory = !e.name.empty() && e.name.back() == '/';
    // A size libzip does not know becomes 0, so any data the entry then yields counts as past its
    // declared size.
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za_, e.index, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // On Unix the upper 16 bits hold the file mode: 0xA1FF0000 gives octal 120777, whose type
      // part is a symbolic link. Type 0 means that no kind was recorded, and such an entry is not
      // marked special.
      mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
      e.isSymlink = type == S_IFLNK;
      e.isSpecial = type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
    }
    entries_.push_back(std::move(e));
  }

  // The stored names, from the directory libzip read: it is among the candidates whose names are the
  // ones libzip shows. A NUL in any such candidate marks the entry; an archive where none matches
  // cannot be checked, so it is refused.
  auto candidates = CandidateCentralNames(readRaw, rawSize);
  if (!candidates) {
    if (error) *error = "holds more end-of-directory records than an archive has";
    return false;
  }
  bool matched = false;
  for (const auto& names : *candidates) {
    if (names.size() != entries_.size()) continue;
    bool same = true;
    for (size_t i = 0; i < names.size() && same; ++i) same = ShownAs(names[i], entries_[i].name);
    if (!same) continue;
    matched = true;
    // The search goes on after a match, since two directories can show alike: "a b" and "a\0b"
    // both appear as "a b", and the one with the NUL has to mark the entry.
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].find('\0') != std::string::npos) entries_[i].rawNameHasNul = true;
    }
  }
  if (!matched) {
    if (error) *error = "its central directory cannot be read to check the stored names";
    return false;
  }
  return true;
}

// Gives the first entry of that exact name when there are duplicates. The pointer leads into
// entries_, so it must not outlive the reader.
const ZipEntry* ZipReader::Find(std::string_view name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Feeds the unpacked bytes to sink chunk by chunk. A sink that returns false ends the loop, yet
// the result is still true, because false is kept for libzip errors. A caller that stops early
// must therefore remember the reason itself, as Read and WriteEntry do.
bool ZipReader::Stream(const ZipEntry& entry, const std::function<bool(const char*, size_t)>& sink,
                       std::string* error) {
  zip_file_t* f = zip_fopen_index(za_, entry.index, 0);
  if (!f) {
    if (error) *error = zip_strerror(za_);
    return false;
  }
  std::vector<char> buffer(kChunk);
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
    if (n < 0) {
      if (error) *error = zip_file_strerror(f);
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!sink(buffer.data(), static_cast<size_t>(n))) break;
  }
  zip_fclose(f);
  return ok;
}

std::optional<std::string> ZipReader::Read(const ZipEntry& entry, uint64_t maxBytes, std::string* error) {
  // Tested before the reserve below, so a huge declared size cannot cause a huge allocation.
  if (entry.size > maxBytes) {
    if (error) *error = "declares " + std::to_string(entry.size) + " bytes, over the limit";
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(entry.size));
  std::string overflow;
  bool ok = Stream(
      entry,
      [&](const char* data, size_t n) {
        // Checked before the append, so out never grows past either bound: with 90 of 100 declared
        // bytes held, a chunk of 20 is refused whole.
        if (out.size() + n > entry.size || out.size() + n > maxBytes) {
          overflow = "inflates past its declared size";
          return false;
        }
        out.append(data, n);
        return true;
      },
      error);
  if (!ok) return std::nullopt;
  if (!overflow.empty()) {
    if (error) *error = overflow;
    return std::nullopt;
  }
  if (out.size() != entry.size) {
    if (error) *error = "is shorter than its declared size";
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> ZipReader::Read(std::string_view name, uint64_t maxBytes, std::string* error) {
  const ZipEntry* e = Find(name);
  if (!e) {
    if (error) *error = "no entry " + std::string(name);
    return std::nullopt;
  }
  return Read(*e, maxBytes, error);
}

// ------------------------------------------------------------------------------------------- extractor

ZipLimits ZipLimits::FromSettings() {
  ZipLimits limits;
  // A setting of 0 or below is logged and replaced by the built-in limit, as 0 would refuse every
  // archive with content and a negative number would turn into a huge unsigned one.
  auto positive = [](const char* key, uint64_t fallback) {
    int64_t value = Settings::GetInt(key, static_cast<int64_t>(fallback));
    if (value > 0) return static_cast<uint64_t>(value);
    Log::Error("Settings: \"", key, "\" must be above 0, not ", value, "; using ", fallback);
    return fallback;
  };
  limits.maxTotalSize = positive("unzipMaxTotalBytes", limits.maxTotalSize);
  limits.maxRatio = positive("unzipMaxRatio", limits.maxRatio);
  return limits;
}

std::string ExtractResult::Describe() const {
  if (ok) return "ok";
  if (entry.empty()) return error;
  return "entry \"" + entry + "\": " + error;
}

namespace {

ExtractResult Failure(std::string entry, std::string error) {
  ExtractResult r;
  r.entry = std::move(entry);
  r.error = std::move(error);
  return r;
}

// Logs for the path and memory overloads; the overload that takes an open reader returns its
// failures without a log line.
ExtractResult Logged(const std::string& where, ExtractResult r) {
  if (!r.ok) Log::Error("ExtractZip: ", where, ": ", r.Describe());
  return r;
}

// Whether an existing folder really lies inside the destination once links are followed.
bool ResolvesInside(const fs::path& canonicalDest, const fs::path& dir) {
  // A folder that cannot be resolved, such as a missing one, counts as outside.
  std::error_code ec;
  fs::path real = fs::canonical(dir, ec);
  return !ec && IsInside(canonicalDest, real);
}

// Writes one entry to target through a temporary sibling. Returns the error text, empty on success.
std::string WriteEntry(ZipReader& reader, const ZipEntry& entry, const fs::path& target,
                       const ZipLimits& limits, uint64_t& totalWritten) {
  fs::path temp = TemporarySibling(target);
  // O_EXCL makes the open fail when the name is already taken, even by a link, so nothing existing
  // is written through.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return std::string("cannot create a file: ") + std::strerror(errno);
  uint64_t written = 0;
  std::string failure;
  std::string readError;
  bool readOk = reader.Stream(
      entry,
      [&](const char* data, size_t n) {
        // The real inflated count is what is held to the limits: headers can lie.
        if (written + n > entry.size) {
          failure = "inflates past its declared size of " + std::to_string(entry.size) + " bytes";
          return false;
        }
        if (written + n > limits.maxEntrySize) {
          failure = "is larger than the entry limit";
          return false;
        }
        // totalWritten runs on across the entries of one extraction. It keeps the bytes of an
        // entry that fails later, even though its temporary file is removed.
        if (totalWritten + n > limits.maxTotalSize) {
          failure = "would take the archive past its total size limit";
          return false;
        }
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // sends the other 25536. A call interrupted by a signal is repeated.
        while (n > 0) {
          ssize_t w = ::write(fd, data, n);
          if (w < 0) {
            if (errno == EINTR) continue;
            failure = std::string("write failed: ") + std::strerror(errno);
            return false;
          }
          data += w;
          n -= static_cast<size_t>(w);
          written += static_cast<uint64_t>(w);
          totalWritten += static_cast<uint64_t>(w);
        }
        return true;
      },
      &readError);
  // The first failure is the one reported. Stream returns true when the sink stopped it, so the
  // sink's own text has to be looked at first.
  if (failure.empty() && !readOk) failure = "cannot be read: " + readError;
  if (failure.empty() && written != entry.size) failure = "is shorter than its declared size";
  // The data is flushed before the rename, so the final name is not given to contents that are
  // still waiting to be written.
  if (failure.empty() && ::fsync(fd) != 0) failure = std::string("flush failed: ") + std::strerror(errno);
  // close stands first in the condition so that it runs after an earlier failure too; otherwise
  // the descriptor would leak.
  if (::close(fd) != 0 && failure.empty()) failure = std::string("close failed: ") + std::strerror(errno);
  if (failure.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
    failure = std::string("cannot be put in place: ") + std::strerror(errno);
  }
  if (!failure.empty()) ::unlink(temp.c_str());
  return failure;
}

}  // namespace

// Works in two passes: the first checks all entries and writes nothing, the second extracts. A
// failure in the second pass stops there and leaves the entries already extracted in place.
ExtractResult ExtractZip(ZipReader& reader, const fs::path& destDir, const ExtractOptions& options) {
  const auto& entries = reader.Entries();
  const ZipLimits& limits = options.limits;
  if (destDir.empty()) return Failure("", "no destination folder");
  if (entries.size() > limits.maxEntries) {
    return Failure("", "holds " + std::to_string(entries.size()) + " entries, over the limit of " +
                           std::to_string(limits.maxEntries));
  }
  // The whole archive is checked before anything is written: a hostile archive changes nothing.
  uint64_t declaredTotal = 0;
  for (const auto& e : entries) {
    if (e.name.empty()) continue;
    std::string why = e.rawNameHasNul ? "holds a NUL" : CheckEntryName(e.name);
    if (!why.empty()) return Failure(e.name, why);
    if (e.isSymlink) return Failure(e.name, "is a symbolic link");
    if (e.isSpecial) return Failure(e.name, "is not a regular file or folder");
    if (e.size > limits.maxEntrySize) {
      return Failure(e.name, "declares " + std::to_string(e.size) + " bytes, over the entry limit of " +
                                 std::to_string(limits.maxEntrySize));
    }
    // What is written can never exceed the declared size, so this bounds the real inflation too.
    if (e.size > limits.ratioFreeSize &&
        e.size / std::max<uint64_t>(e.compressedSize, 1) >= limits.maxRatio) {
      // Integer division decides: with a limit of 100, and a size above ratioFreeSize, 2000000
      // bytes from 20000 stored give 100 and are refused, while from 20001 they give 99 and pass.
      // A stored size of 0 counts as 1 to avoid dividing by zero.
      return Failure(
          e.name, "declares " + std::to_string(e.size) + " bytes from " + std::to_string(e.compressedSize) +
                      " stored, over the compression ratio limit of " + std::to_string(limits.maxRatio));
    }
    // Entries that onPreEntry skips later are counted here too, so bytesWritten can end below the
    // total that onProgress is given.
    declaredTotal += e.size;
    if (declaredTotal > limits.maxTotalSize) {
      return Failure(e.name,
                     "takes the declared total past the limit of " + std::to_string(limits.maxTotalSize));
    }
  }

  if (!MakeDirectories(destDir)) return Failure("", "cannot make the destination folder");
  std::error_code ec;
  // Resolved after the folder is made, because canonical needs an existing path. The link checks
  // compare resolved folders with this one.
  fs::path dest = fs::canonical(destDir, ec);
  if (ec) return Failure("", "cannot resolve the destination folder: " + ec.message());

  ExtractResult result;
  uint64_t done = 0;
  for (const auto& e : entries) {
    // Counts skipped entries as well, unlike entriesDone: 10 entries with 3 skipped end at done =
    // 10 and entriesDone = 7.
    ++done;
    if (e.name.empty()) continue;
    if (options.onPreEntry && !options.onPreEntry(e)) continue;
    auto target = SafeJoin(dest, e.name);
    if (!target) return Failure(e.name, "would land outside the data folder");
    fs::path folder = e.isDirectory ? *target : target->parent_path();
    auto fail = [&](std::string why) {
      auto r = Failure(e.name, std::move(why));
      r.entriesDone = result.entriesDone;
      r.bytesWritten = result.bytesWritten;
      return r;
    };
    // Folders are checked before they are made, so a planted link is never followed to create one.
    for (fs::path up = folder; IsInside(dest, up) && up != dest; up = up.parent_path()) {
      // Walks from the entry's folder up to the destination. A link whose target lies inside the
      // destination is accepted; parts that do not exist yet are not links and pass.
      if (fs::is_symlink(up, ec) && !ResolvesInside(dest, up)) {
        return fail("its folder leads outside the data folder through a link");
      }
    }
    // The error code is not read; whether the folder exists afterwards decides.
    fs::create_directories(folder, ec);
    if (!DirectoryExists(folder)) return fail("cannot make its folder");
    // Now the whole path exists and can be resolved, which the walk above could not do for missing
    // parts.
    if (!ResolvesInside(dest, folder)) return fail("its folder leads outside the data folder through a link");
    if (!e.isDirectory) {
      std::string why = WriteEntry(reader, e, *target, limits, result.bytesWritten);
      if (!why.empty()) return fail(why);
    }
    ++result.entriesDone;
    if (options.onProgress) {
      options.onProgress(ExtractProgress{e, done, entries.size(), result.bytesWritten, declaredTotal});
    }
  }
  result.ok = true;
  return result;
}

ExtractResult ExtractZip(const fs::path& zipPath, const fs::path& destDir, const ExtractOptions& options) {
  std::string error;
  // The password is used at the opening; the overload that takes a reader does not look at it.
  auto reader = ZipReader::Open(zipPath, &error, options.password);
  if (!reader) return Logged(zipPath.string(), Failure("", error));
  return Logged(zipPath.string(), ExtractZip(*reader, destDir, options));
}

ExtractResult ExtractZipFromMemory(std::span<const uint8_t> bytes, const fs::path& destDir,
                                   const ExtractOptions& options) {
  std::string error;
  auto reader =
      ZipReader::OpenMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error, options.password);
  if (!reader) return Logged("(memory)", Failure("", error));
  return Logged("(memory)", ExtractZip(*reader, destDir, options));
}

// ---------------------------------------------------------------------------------------------- writer

std::unique_ptr<ZipWriter> ZipWriter::Create(const fs::path& file, std::string* error) {
  auto writer = std::make_unique<ZipWriter>();
  int code = 0;
  // Any earlier content of the file is ignored, but libzip writes in zip_close, so the file on
  // disk stays as it was until Close.
  writer->za_ = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!writer->za_) {
    if (error) *error = "cannot create " + file.string() + ": " + ZipErrorText(code);
    return nullptr;
  }
  return writer;
}

ZipWriter::~ZipWriter() {
  if (za_) zip_discard(za_);
}

// Returns false so that callers can return its result directly. After Close there is no handle to
// ask, and the text becomes "AddFile: closed".
bool ZipWriter::Fail(const char* what) {
  error_ = std::string(what) + ": " + (za_ ? zip_strerror(za_) : "closed");
  return false;
}

bool ZipWriter::Stamp(uint64_t index) {
  // Time 0 means none was chosen, and the entry keeps the time libzip gives it.
  if (time_ == 0) return true;
  return zip_file_set_mtime(za_, index, static_cast<time_t>(time_), 0) == 0 || Fail("SetTime");
}

bool ZipWriter::AddFile(std::string_view name, std::string_view bytes, int level) {
  if (!za_) return Fail("AddFile");
  // libzip does not copy the bytes and reads them during zip_close, so they are held until then.
  // Each string sits behind its own pointer because a growing vector would move the strings, and
  // with them the text of short ones.
  buffers_.push_back(std::make_unique<std::string>(bytes));
  const std::string& held = *buffers_.back();
  zip_source_t* src = zip_source_buffer(za_, held.data(), held.size(), 0);
  if (!src) return Fail("AddFile");
  std::string n(name);
  zip_int64_t index = zip_file_add(za_, n.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // A successful add hands the source to libzip; after a failed one it must be freed here.
    // Adding a name a second time replaces the earlier entry.
    zip_source_free(src);
    return Fail("AddFile");
  }
  auto i = static_cast<zip_uint64_t>(index);
  if (level == 0) {
    if (zip_set_file_compression(za_, i, ZIP_CM_STORE, 0) != 0) return Fail("AddFile");
  } else if (zip_set_file_compression(za_, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) != 0) {
    return Fail("AddFile");
  }
  // The mode goes into the upper 16 bits, where the reader's Load looks for it: octal 100644
  // becomes 0x81A40000.
  if (zip_file_set_external_attributes(za_, i, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16) != 0) {
    return Fail("AddFile");
  }
  if (!password_.empty() && zip_file_set_encryption(za_, i, ZIP_EM_AES_256, password_.c_str()) != 0) {
    return Fail("AddFile");
  }
  return Stamp(i);
}

bool ZipWriter::AddFileFromDisk(std::string_view name, const fs::path& source, int level) {
  auto bytes = ReadFile(source);
  if (!bytes) {
    error_ = "cannot read " + source.string();
    return false;
  }
  return AddFile(name, *bytes, level);
}

bool ZipWriter::AddDirectory(std::string_view name) {
  if (!za_) return Fail("AddDirectory");
  std::string n(name);
  zip_int64_t index = zip_dir_add(za_, n.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0) return Fail("AddDirectory");
  if (zip_file_set_external_attributes(za_, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       (S_IFDIR | 0755u) << 16) != 0) {
    return Fail("AddDirectory");
  }
  return Stamp(static_cast<uint64_t>(index));
}

bool ZipWriter::AddTree(const fs::path& folder, std::string_view prefix, int level, const TreeHooks& hooks) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error_ = "not a folder: " + folder.string();
    return false;
  }
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Links are left out, and the iterator does not enter linked folders by default, so nothing
    // behind them is added.
    if (!it->is_symlink(ec)) paths.push_back(it->path());
  }
  if (ec) {
    error_ = "cannot list " + folder.string() + ": " + ec.message();
    return false;
  }
  // The file system lists in no fixed order. Sorting makes the entry order repeatable and puts a
  // folder before its contents.
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    // The prefix is put in front as it stands, so it needs its own slash: "res/" and a/b.txt give
    // "res/a/b.txt".
    std::string name = std::string(prefix) + p.lexically_relative(folder).generic_string();
    if (fs::is_directory(p, ec)) {
      if (!AddDirectory(name + "/")) return false;
      continue;
    }
    // A hook that returns false skips this file and its afterFile call, and the walk goes on.
    // Folders run no hooks.
    if (hooks.beforeFile && !hooks.beforeFile(name)) continue;
    if (!AddFileFromDisk(name, p, level)) return false;
    if (hooks.afterFile) hooks.afterFile(name);
  }
  return true;
}

bool ZipWriter::AddSymlink(std::string_view name, std::string_view target) {
  // A link is an ordinary entry whose content is the target path. AddFile marks it as a regular
  // file, so the mode is replaced below.
  if (!AddFile(name, target, 0)) return false;
  zip_int64_t index = zip_name_locate(za_, std::string(name).c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return Fail("AddSymlink");
  if (zip_file_set_external_attributes(za_, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       (S_IFLNK | 0777u) << 16) != 0) {
    return Fail("AddSymlink");
  }
  return true;
}

bool ZipWriter::Close(std::string* error) {
  if (!za_) {
    if (error) *error = "already closed";
    return false;
  }
  if (zip_close(za_) != 0) {
    // The message is read from za_, so this must come before the discard. A failed zip_close
    // leaves the handle open, and it has to be released here.
    Fail("Close");
    if (error) *error = error_;
    zip_discard(za_);
    za_ = nullptr;
    return false;
  }
  za_ = nullptr;
  // Cleared after zip_close, which still reads these buffers.
  buffers_.clear();
  return true;
}

}  // namespace engine::io
