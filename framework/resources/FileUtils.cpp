/*
 * Joins names to the data folder, asking Util::DataPath() anew at each call. getPath merely
 * concatenates text, while SafePath depends on engine::io::SafeJoin and logs a refusal.
 */
#include "framework/resources/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/util/Util.h"

namespace BaseFramework {

std::string FileUtils::DATA_ROOT_PATH() {
  return Util::DataPath();
}

std::string FileUtils::getPath(const std::string& file) {
  return DATA_ROOT_PATH() + file;
}

std::optional<std::filesystem::path> FileUtils::SafePath(std::string_view file) {
  auto joined = engine::io::SafeJoin(DATA_ROOT_PATH(), file);
  if (!joined) engine::Log::Error("path refused (it leaves the data folder): ", file);
  return joined;
}

}  // namespace BaseFramework
