// One entry of the bundle map: where an asset lives and which bundles must be loaded before it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace BaseFramework {

struct AssetBundleInfo {
  std::string bundleName;                                // bundle file, relative to the data folder
  std::string assetName;                                 // the asset's name inside the bundle
  std::optional<std::vector<std::string>> dependencies;  // absent until the first is added

  void AddDependence(std::string dep) {
    if (!dependencies) dependencies.emplace();
    dependencies->push_back(std::move(dep));
  }
};

}  // namespace BaseFramework
