/*
 * Unpacks zip archives from bytes, a path or a stream, and builds new ones from files and folders.
 * The three UnzipFile overloads differ only in how they open a reader; all then share Unzip, which
 * makes the output folder and relays the extraction to the callback. Zip opens one writer, adds
 * the items in order and stops at the first failure. Both directions report through OnFinished
 * just before returning, early refusals included, and accept a null callback.
 */
#include "framework/util/ZipUtility.h"

#include <filesystem>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace BaseFramework {
namespace fs = std::filesystem;

namespace {
// Takes the result through, so that a return statement can notify the callback and hand back the
// same value.
bool Finish(UnzipCallback* callback, bool result) {
  if (callback) callback->OnFinished(result);
  return result;
}
}  // namespace

// A null reader means that opening failed, with openError holding the reason. The password
// parameter has no name because the reader was already opened with it.
bool ZipUtility::Unzip(engine::io::ZipReader* reader, const std::string& openError,
                       const std::string& outputPath, const std::string&, UnzipCallback* callback) {
  if (!reader) {
    engine::Log::Error("[ZipUtility.UnzipFile]: ", openError);
    return Finish(callback, false);
  }
  if (!engine::io::MakeDirectories(outputPath)) {
    engine::Log::Error("[ZipUtility.UnzipFile]: cannot create ", outputPath);
    return Finish(callback, false);
  }
  engine::io::ExtractOptions options;
  options.limits = engine::io::ZipLimits::FromSettings();
  options.onPreEntry = [callback](const engine::io::ZipEntry& entry) {
    // Nameless entries are skipped before the callback is asked, so OnPreUnzip never sees an empty
    // name.
    if (entry.name.empty()) return false;
    return callback ? callback->OnPreUnzip(entry) : true;
  };
  // Told of each file written; a folder entry only makes its folder.
  options.onProgress = [callback](const engine::io::ExtractProgress& p) {
    if (callback && !p.entry.isDirectory) callback->OnPostUnzip(p.entry);
  };
  auto result = engine::io::ExtractZip(*reader, outputPath, options);
  if (!result.ok) {
    engine::Log::Error("[ZipUtility.UnzipFile]: ", result.Describe());
    return Finish(callback, false);
  }
  return Finish(callback, true);
}

bool ZipUtility::UnzipFile(const std::vector<uint8_t>& fileBytes, const std::string& outputPath,
                           const std::string& password, UnzipCallback* callback) {
  // Refused without a log entry; only OnFinished and the return value tell the caller.
  if (fileBytes.empty() || outputPath.empty()) return Finish(callback, false);
  std::string error;
  auto reader = engine::io::ZipReader::OpenMemory(fileBytes, &error, password);
  return Unzip(reader.get(), error, outputPath, password, callback);
}

bool ZipUtility::UnzipFile(const std::string& filePathName, const std::string& outputPath,
                           const std::string& password, UnzipCallback* callback) {
  if (filePathName.empty() || outputPath.empty()) return Finish(callback, false);
  std::string error;
  auto reader = engine::io::ZipReader::Open(filePathName, &error, password);
  return Unzip(reader.get(), error, outputPath, password, callback);
}

bool ZipUtility::UnzipFile(std::istream* inputStream, const std::string& outputPath,
                           const std::string& password, UnzipCallback* callback) {
  if (!inputStream || outputPath.empty()) return Finish(callback, false);
  // Reads from the stream's current position to its end, so the whole archive is held in memory.
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(*inputStream)),
                             std::istreambuf_iterator<char>());
  std::string error;
  auto reader = engine::io::ZipReader::OpenMemory(std::move(bytes), &error, password);
  return Unzip(reader.get(), error, outputPath, password, callback);
}

bool ZipUtility::Zip(const std::vector<std::string>& items, const std::string& outputPathName,
                     const std::string& password, ZipCallback* callback) {
  auto finish = [callback](bool r) {
    if (callback) callback->OnFinished(r);
    return r;
  };
  if (items.empty() || outputPathName.empty()) return finish(false);
  std::string error;
  auto writer = engine::io::ZipWriter::Create(outputPathName, &error);
  if (!writer) {
    engine::Log::Error("[ZipUtility.ZipFile]: ", error);
    return finish(false);
  }
  writer->SetPassword(password);
  auto addFile = [&](const fs::path& file, const std::string& name) {
    // A skipped file counts as success: returning false here would make the loop below abandon the
    // whole archive.
    if (callback && !callback->OnPreZip(name)) return true;
    if (!writer->AddFileFromDisk(name, file, 6)) {
      engine::Log::Error("[ZipUtility.ZipFile]: ", writer->error());
      return false;
    }
    if (callback) callback->OnPostZip(name);
    return true;
  };
  engine::io::ZipWriter::TreeHooks hooks;
  if (callback) {
    // Folder contents bypass addFile, so these hooks give them the same callback calls as single
    // files.
    hooks.beforeFile = [callback](const std::string& name) { return callback->OnPreZip(name); };
    hooks.afterFile = [callback](const std::string& name) { callback->OnPostZip(name); };
  }
  for (const auto& item : items) {
    // "dir/" names the folder "dir", as "dir" does.
    fs::path p = fs::path(item).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    // With an error code the two checks return false instead of throwing, so a missing path
    // reaches the last branch.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) {
      if (!addFile(p, p.filename().string())) return finish(false);
    } else if (fs::is_directory(p, ec)) {
      // Only the folder's own name becomes the prefix: "a/b/photos" stores its content under
      // "photos/".
      if (!writer->AddTree(p, p.filename().string() + "/", 6, hooks)) {
        engine::Log::Error("[ZipUtility.ZipDirectory]: ", writer->error());
        return finish(false);
      }
    } else {
      engine::Log::Error("[ZipUtility.ZipFile]: ", item, " is neither a file nor a folder");
      return finish(false);
    }
  }
  // Closing can still fail after every item was added, so success is reported only after it.
  if (!writer->Close(&error)) {
    engine::Log::Error("[ZipUtility.ZipFile]: ", error);
    return finish(false);
  }
  return finish(true);
}

}  // namespace BaseFramework
