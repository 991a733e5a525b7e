/*
 * Serves text assets from the built-in resources and bundles from plain files under the data
 * folder. It keeps no state, and the async flag changes nothing.
 */
#include "framework/resources/ResourcesLoader.h"

#include "engine/io/Paths.h"
#include "framework/resources/FileUtils.h"

namespace BaseFramework {

std::shared_ptr<const TextAsset> ResourcesLoader::LoadTextAsset(const std::string& fileName, bool) {
  return engine::io::Resources::Load(fileName);
}

std::shared_ptr<AssetBundle> ResourcesLoader::LoadBundleAsset(const std::string&, bool) {
  return nullptr;  // the built-in resources hold no bundles
}

std::shared_ptr<AssetBundle> ResourcesLoader::LoadAssetBundle(const std::string& abname,
                                                              const std::optional<std::string>& dir) {
  // The check covers dir and abname joined: "g1" and "ui/a" are tested as "g1/ui/a".
  auto path = FileUtils::SafePath(dir ? *dir + "/" + abname : abname);
  if (!path || !engine::io::FileExists(*path)) return nullptr;
  return AssetBundle::LoadFromFile(*path);
}

}  // namespace BaseFramework
