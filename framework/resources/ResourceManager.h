// Every asset loaded by a relative path goes through here: the bundle loader first (bundle map
// "Output.xml" in the data folder), then the built-in resources. A bundle delivered by the resource
// update therefore replaces a built-in asset of the same path without any change to the caller.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/kernel/Base.h"
#include "framework/resources/AssetLoader.h"
#include "framework/resources/ResourcesLoader.h"

namespace BaseFramework {

class ResourceManager : public Manager {
 public:
  // Reads the bundle map (logs "resmgr init").
  void Initialize();
  void AddGameRes(const std::string& path, std::function<void()> addDone);

  template <class T>
  AssetPtr<T> LoadAsset(const std::string& fileName) {
    if (auto found = m_assetLoader.LoadAsset<T>(fileName)) return found;
    return m_resourceLoader.LoadAsset<T>(fileName);
  }
  template <class T>
  AssetPtr<T> LoadAssetAsync(const std::string& fileName) {
    if (auto found = m_assetLoader.LoadAssetAsync<T>(fileName)) return found;
    return m_resourceLoader.LoadAssetAsync<T>(fileName);
  }
  std::shared_ptr<AssetBundle> LoadAssetBundle(const std::string& abname,
                                               const std::optional<std::string>& dir = std::nullopt);
  // Asks the bundle loader, which does not implement it: always an error log and nothing.
  std::optional<std::string> LoadText(const std::string& fileName);
  // The text of the text asset at path; with needAesDec, its bytes deciphered with the script IV
  // (the build setting "scriptIV"). A missing asset or one that does not decipher gives "" with an
  // error log.
  std::string LoadFileText(const std::string& path, bool needAesDec);

  AssetLoader& assetLoader() { return m_assetLoader; }

 private:
  AssetLoader m_assetLoader;
  ResourcesLoader m_resourceLoader;
};

}  // namespace BaseFramework
