/*
 * Adds the first asset named ".json" in a bundle as a UI package, with the bundle path and asset
 * name as its source.
 */
#include "framework/ui/BundledPackage.h"

#include "engine/core/Log.h"
#include "engine/ui/UIPackage.h"
#include "framework/resources/AssetBundle.h"

namespace BaseFramework {

engine::ui::UIPackage* AddUIPackageFromBundle(AssetBundle& bundle) {
  for (const std::string& name : bundle.GetAllAssetNames()) {
    // The length test comes first because size() - 5 would wrap around for a shorter name.
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
    auto asset = bundle.LoadTextAsset(name);
    // A package file that does not load ends the search; later ".json" assets are not tried.
    if (!asset) break;
    return engine::ui::UIPackage::AddPackageFromText(asset->text(), bundle.path() + ":" + name);
  }
  engine::Log::Error("the bundle ", bundle.path(), " holds no UI package");
  return nullptr;
}

}  // namespace BaseFramework
