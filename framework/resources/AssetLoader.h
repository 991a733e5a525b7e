// The bundle loader: finds an asset through the bundle map "Output.xml" of the data folder (and
// of each updated game folder) and loads it from its bundle, dependencies first.
//
// Bundles are cached by their file under the data folder, whether first reached as a main bundle
// or as another entry's dependency, so a bundle file is opened once for the whole run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/resources/AssetBundleInfo.h"
#include "framework/resources/IResourceLoader.h"

namespace BaseFramework {

class AssetLoader : public IResourceLoader {
 public:
  // Rebuilds the map from the data folder's "Output.xml" (fileList and initOK are not used).
  void Initialize(const std::vector<std::string>& fileList, std::function<void()> initOK);
  // Adds the entries of <data folder>/<dir>/Output.xml; entries already mapped stay.
  void AddGameRes(const std::string& dir, std::function<void()> initOK);

  std::shared_ptr<AssetBundle> LoadAssetBundle(const std::string& fileName,
                                               const std::optional<std::string>& dir) override;

  const std::unordered_map<std::string, AssetBundleInfo>& fileMap() const { return fileMap_; }
  size_t loadedBundleCount() const { return loadedBundle_.size(); }

 protected:
  std::shared_ptr<const TextAsset> LoadTextAsset(const std::string& fileName, bool async) override;
  std::shared_ptr<AssetBundle> LoadBundleAsset(const std::string& fileName, bool async) override;

 private:
  // The entry's bundle with its dependencies, from the cache or the disk; none when unmapped or missing.
  std::shared_ptr<AssetBundle> LoadMapped(const std::string& fileName, const AssetBundleInfo** info);
  // The loaded bundle of the file; else loaded now when the file exists (*found tells whether it did).
  std::shared_ptr<AssetBundle> Cached(const std::filesystem::path& file, bool* found);
  // A bundle name from the map joined under the data folder (worked out once per name).
  const std::filesystem::path* BundlePath(const std::string& name);
  bool ReadMap(const std::string& path, const std::vector<std::string>& strip, bool logDuplicates,
               bool logLoad);

  std::map<std::string, std::shared_ptr<AssetBundle>> loadedBundle_;
  std::unordered_map<std::string, std::filesystem::path> bundlePaths_;
  std::unordered_map<std::string, AssetBundleInfo> fileMap_;
};

}  // namespace BaseFramework
