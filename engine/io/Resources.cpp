#include "engine/io/Resources.h"

#include <map>
#include <mutex>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace engine::io {

namespace fs = std::filesystem;

namespace {

struct ResourceCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> assets;
};

// The path as a log line can show it: control bytes (a NUL among them) become '?'.
std::string Printable(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

std::optional<fs::path> JoinChecked(std::string_view path) {
  auto joined = SafeJoin(Paths::ResourcesPath(), path);
  if (!joined) Log::Error("Resources: refused path \"", Printable(path), "\": it would leave resources/");
  return joined;
}

}  // namespace

const std::vector<std::string>& Resources::Extensions() {
  static const std::vector<std::string> kExtensions = {".txt", ".json", ".bytes", ".xml",  ".csv", ".node",
                                                       ".lua", ".html", ".htm",   ".yaml", ".md"};
  return kExtensions;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) {
  if (path.empty()) return std::nullopt;
  auto base = JoinChecked(path);
  if (!base) return std::nullopt;
  if (FileExists(*base)) return base;
  for (const auto& ext : Extensions()) {
    fs::path candidate = *base;
    candidate += ext;
    if (FileExists(candidate)) return candidate;
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
  return Resolve(path).has_value();
}

std::shared_ptr<const TextAsset> Resources::Load(std::string_view path) {
  ResourceCache* cache = App::HasCurrent() ? &App::Current().Singleton<ResourceCache>() : nullptr;
  if (cache) {
    std::lock_guard lock(cache->mutex);
    auto it = cache->assets.find(path);
    if (it != cache->assets.end()) return it->second;
  }
  // The path as given is tried first: opened at once, which checks that it is a regular file.
  auto exact = path.empty() ? std::nullopt : JoinChecked(path);
  if (!exact) return nullptr;
  auto bytes = ReadRegularFile(*exact);
  if (!bytes) {
    auto file = Resolve(path);
    if (!file) return nullptr;
    bytes = ReadFile(*file);
  }
  if (!bytes) return nullptr;
  std::string name(path.substr(path.rfind('/') + 1));  // the file name, as fs::path::filename gives it
  auto asset = std::make_shared<const TextAsset>(std::move(name), std::move(*bytes));
  if (!cache) return asset;
  std::lock_guard lock(cache->mutex);
  // Another thread may have loaded it meanwhile: the first one stored is the shared one.
  return cache->assets.emplace(std::string(path), asset).first->second;
}

std::vector<std::string> Resources::List(std::string_view folder) {
  auto dir = JoinChecked(folder);
  if (!dir) return {};
  return ListDirectory(*dir);
}

void Resources::ClearCache() {
  if (!App::HasCurrent()) return;
  auto& cache = App::Current().Singleton<ResourceCache>();
  std::lock_guard lock(cache.mutex);
  cache.assets.clear();
}

}  // namespace engine::io
