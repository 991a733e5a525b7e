// Unpacking of the first-run archive into the data folder, through the engine's safe extraction:
// an archive with an entry that is absolute, holds "..", a backslash or a NUL, ends in ".", would
// land outside the output folder, is a link, or is over the entry, total or compression-ratio limits
// (the settings "unzipMaxTotalBytes" and "unzipMaxRatio") changes nothing outside the output folder,
// is refused with a logged error and reports false.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "engine/io/Zip.h"

namespace BaseFramework {

class UnzipCallback {
 public:
  virtual ~UnzipCallback() = default;
  // false skips the entry.
  virtual bool OnPreUnzip(const engine::io::ZipEntry& /*entry*/) { return true; }
  virtual void OnPostUnzip(const engine::io::ZipEntry& /*entry*/) {}
  virtual void OnFinished(bool /*result*/) {}
};

class ZipCallback {
 public:
  virtual ~ZipCallback() = default;
  virtual bool OnPreZip(const std::string& /*entryName*/) { return true; }
  virtual void OnPostZip(const std::string& /*entryName*/) {}
  virtual void OnFinished(bool /*result*/) {}
};

class ZipUtility {
 public:
  static bool UnzipFile(const std::vector<uint8_t>& fileBytes, const std::string& outputPath,
                        const std::string& password = "", UnzipCallback* callback = nullptr);
  static bool UnzipFile(const std::string& filePathName, const std::string& outputPath,
                        const std::string& password = "", UnzipCallback* callback = nullptr);
  static bool UnzipFile(std::istream* inputStream, const std::string& outputPath,
                        const std::string& password = "", UnzipCallback* callback = nullptr);

  // Writes an archive of files and folders (folders recursively). Entries are named relative to the
  // item given: "file.txt" for a file, "dir/sub/file.txt" for a folder's content.
  static bool Zip(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputPathName,
                  const std::string& password = "", ZipCallback* callback = nullptr);

 private:
  static bool Unzip(engine::io::ZipReader* reader, const std::string& error, const std::string& outputPath,
                    const std::string& password, UnzipCallback* callback);
};

}  // namespace BaseFramework
