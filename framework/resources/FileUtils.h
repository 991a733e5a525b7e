// Paths of the resource loaders under the data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace BaseFramework {

class FileUtils {
 public:
  // The data folder (Util::DataPath(), with its trailing "/").
  static std::string DATA_ROOT_PATH();
  // DATA_ROOT_PATH() + file, as text: callers that build paths from outside data use SafePath.
  static std::string getPath(const std::string& file);
  static std::string getLocalPath(const std::string& file) { return file; }
  // file under the data folder, or none (logged) when the name is absolute or would leave it.
  static std::optional<std::filesystem::path> SafePath(std::string_view file);
};

}  // namespace BaseFramework
