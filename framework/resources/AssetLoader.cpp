/*
 * Turns asset keys into loaded bundles in two stages. Initialize and AddGameRes parse map files
 * into fileMap_; the load calls then look a key up there, join its bundle name under the data
 * folder and open the file. LoadTextAsset (when not async) and LoadBundleAsset go through
 * LoadMapped and the cache loadedBundle_, while LoadAssetBundle opens its main bundle afresh and
 * caches only the dependencies. Initialize has to run before AddGameRes, because it empties the
 * map.
 */
#include "framework/resources/AssetLoader.h"

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/resources/BundleMap.h"
#include "framework/resources/FileUtils.h"

namespace BaseFramework {

std::optional<std::string> IResourceLoader::LoadText(const std::string& fileName) {
  engine::Log::Error("LoadText is not implemented (", fileName, ")");
  return std::nullopt;
}

// True means only that the file was read: the result of ReadBundleMap is not looked at, so a text
// that does not parse also gives true and adds no entries.
bool AssetLoader::ReadMap(const std::string& path, const std::vector<std::string>& strip, bool logDuplicates,
                          bool logLoad) {
  if (!engine::io::FileExists(path)) {
    engine::Log::Debug("XML不存在!");
    return false;
  }
  if (logLoad) engine::Log::Debug("start load Xml!");
  auto text = engine::io::ReadFile(path);
  if (!text) return false;
  if (logLoad) engine::Log::Debug("load Xml end!");
  ReadBundleMap(
      *text, strip,
      [&](const std::string& key, AssetBundleInfo info) {
        // The first entry of a key wins, so a later map cannot replace an earlier one's entry.
        // Stripping can also make two names meet: with "Assets/Scenes/" removed, "Assets/Scenes/A"
        // and "A" are both key "A".
        if (fileMap_.count(key)) {
          if (logDuplicates) {
            engine::Log::Debug(key, "<<err f name");
            engine::Log::Error("An item with the same key has already been added. Key: ", key);
          }
          return;
        }
        fileMap_.emplace(key, std::move(info));
      },
      path);
  return true;
}

// Entries added by AddGameRes are dropped here too and have to be added again afterwards. Bundles
// already loaded and paths already worked out stay cached.
void AssetLoader::Initialize(const std::vector<std::string>&, std::function<void()>) {
  fileMap_.clear();
  std::string path = FileUtils::getPath("Output.xml");
  engine::Log::Debug("AssetLoader init", path);
  ReadMap(path, {"Assets/Resources/", "Assets/Scenes/", "Assets/LuaTemp/"}, true, true);
}

void AssetLoader::AddGameRes(const std::string& dir, std::function<void()>) {
  auto path = FileUtils::SafePath(dir + "/Output.xml");
  if (!path) return;
  engine::Log::Debug("Load Path:", path->string());
  engine::Log::Debug("AssetLoader init", path->string());
  // With dir "g1", the file name "Assets/Resources/Games/g1/Config/x" becomes key "Config/x". Only
  // keys are shortened: bundle names stay as written, and LoadMapped joins them under the data
  // folder itself, not under dir.
  ReadMap(path->string(), {"Assets/Resources/Games/" + dir + "/", "Assets/Scenes/", "Assets/LuaTemp/"}, false,
          false);
}

// The returned pointer stays valid while other names are added, since a rehash of an unordered_map
// does not move its elements and nothing here erases them. A refused name is not stored, so each
// request for it is checked and logged again.
const std::filesystem::path* AssetLoader::BundlePath(const std::string& name) {
  if (auto it = bundlePaths_.find(name); it != bundlePaths_.end()) return &it->second;
  auto path = FileUtils::SafePath(name);
  if (!path) return nullptr;
  return &bundlePaths_.emplace(name, path->lexically_normal()).first->second;
}

// A null result with *found true means that the file was there but did not load, now or on an
// earlier call.
std::shared_ptr<AssetBundle> AssetLoader::Cached(const std::filesystem::path& file, bool* found) {
  if (auto it = loadedBundle_.find(file.string()); it != loadedBundle_.end()) {
    *found = true;
    return it->second;
  }
  *found = false;
  // A missing file is not remembered, so one that arrives later is picked up by the next call.
  if (!engine::io::FileExists(file)) return nullptr;
  *found = true;
  auto bundle = AssetBundle::LoadFromFile(file);
  loadedBundle_[file.string()] = bundle;  // also a failed load: the file is not tried again this run
  return bundle;
}

// *infoOut is set only on success. It points into fileMap_ and is good until Initialize clears the
// map.
std::shared_ptr<AssetBundle> AssetLoader::LoadMapped(const std::string& fileName,
                                                     const AssetBundleInfo** infoOut) {
  auto it = fileMap_.find(fileName);
  if (it == fileMap_.end()) return nullptr;
  const AssetBundleInfo& info = it->second;
  const std::filesystem::path* path = BundlePath(info.bundleName);
  if (!path) return nullptr;
  // A bundle already loaded costs no file access; the others must be on disk.
  bool found = false;
  auto bundle = Cached(*path, &found);
  if (!bundle) return nullptr;
  if (info.dependencies) {
    // Cached is called for its effect of keeping the dependency loaded. One that is refused,
    // missing or fails to load does not fail the asset, and the dependencies of dependencies are
    // not followed.
    for (const auto& dep : *info.dependencies) {
      if (const auto* depPath = BundlePath(dep)) Cached(*depPath, &found);
    }
  }
  *infoOut = &info;
  return bundle;
}

std::shared_ptr<const TextAsset> AssetLoader::LoadTextAsset(const std::string& fileName, bool async) {
  if (async) {
    // The async way uses neither map nor cache: fileName is both the bundle file under the data
    // folder and the asset's name inside it.
    auto path = FileUtils::SafePath(fileName);
    if (!path || !engine::io::FileExists(*path)) return nullptr;
    auto bundle = AssetBundle::LoadFromFileAsync(*path);
    return bundle ? bundle->LoadTextAsset(fileName) : nullptr;
  }
  const AssetBundleInfo* info = nullptr;
  auto bundle = LoadMapped(fileName, &info);
  if (!bundle) return nullptr;
  return bundle->LoadTextAsset(info->assetName);
}

// The result is null on every path; what a successful call leaves behind is the bundle and its
// dependencies in loadedBundle_.
std::shared_ptr<AssetBundle> AssetLoader::LoadBundleAsset(const std::string& fileName, bool async) {
  if (async) return nullptr;  // a bundle holds no bundle named after its own file
  const AssetBundleInfo* info = nullptr;
  auto bundle = LoadMapped(fileName, &info);
  if (!bundle) return nullptr;
  // A scene bundle: the scenes can now be opened by name; the bundle itself is not handed out.
  for (const auto& scene : bundle->GetAllScenePaths())
    engine::Log::Debug("Get Scene Path:>>>", scene, " <<<From>>> ", fileName);
  return nullptr;
}

std::shared_ptr<AssetBundle> AssetLoader::LoadAssetBundle(const std::string& fileName,
                                                          const std::optional<std::string>& dir) {
  auto it = fileMap_.find(fileName);
  if (it == fileMap_.end()) return nullptr;
  const AssetBundleInfo& info = it->second;
  // dir moves only the main bundle. With dir "g1", bundle "ui/a" is opened at g1/ui/a, while its
  // dependency "ui/b" is still taken from ui/b under the data folder.
  auto path = FileUtils::SafePath(dir ? *dir + "/" + info.bundleName : info.bundleName);
  if (!path || !engine::io::FileExists(*path)) return nullptr;
  auto bundle = AssetBundle::LoadFromFile(*path);
  if (!bundle) return nullptr;
  if (info.dependencies) {
    bool found = false;
    for (const auto& dep : *info.dependencies) {
      if (const auto* depPath = BundlePath(dep)) Cached(*depPath, &found);
    }
  }
  return bundle;
}

}  // namespace BaseFramework
