// The built-in loader: assets shipped in resources/ by their path, used unchanged
// ("Config/GameConf.node", "Levels/Level_1"), and plain bundle files under the data folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/resources/IResourceLoader.h"

namespace BaseFramework {

class ResourcesLoader : public IResourceLoader {
 public:
  void Initialize(const std::vector<std::string>&, std::function<void()>) {}
  // The bundle file at the data folder + abname (or + dir + "/" + abname); not cached.
  std::shared_ptr<AssetBundle> LoadAssetBundle(const std::string& abname,
                                               const std::optional<std::string>& dir) override;

 protected:
  std::shared_ptr<const TextAsset> LoadTextAsset(const std::string& fileName, bool async) override;
  std::shared_ptr<AssetBundle> LoadBundleAsset(const std::string& fileName, bool async) override;
};

}  // namespace BaseFramework
