// The loaders of the resource manager: one interface, asked in a fixed order (bundle map first,
// then the built-in resources). Asset types: text assets (bytes and text: table files, script
// chunks, records, UI packages) and asset bundles (a scene bundle is asked for as a bundle).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/io/Resources.h"
#include "framework/resources/AssetBundle.h"

namespace BaseFramework {

using TextAsset = engine::io::TextAsset;

template <class T>
struct AssetPtrOf;
template <>
struct AssetPtrOf<TextAsset> {
  using type = std::shared_ptr<const TextAsset>;
};
template <>
struct AssetPtrOf<AssetBundle> {
  using type = std::shared_ptr<AssetBundle>;
};
template <class T>
using AssetPtr = typename AssetPtrOf<T>::type;

class IResourceLoader {
 public:
  virtual ~IResourceLoader() = default;

  template <class T>
  AssetPtr<T> LoadAsset(const std::string& fileName) {
    if constexpr (std::is_same_v<T, TextAsset>) {
      return LoadTextAsset(fileName, false);
    } else {
      return LoadBundleAsset(fileName, false);
    }
  }
  template <class T>
  AssetPtr<T> LoadAssetAsync(const std::string& fileName) {
    if constexpr (std::is_same_v<T, TextAsset>) {
      return LoadTextAsset(fileName, true);
    } else {
      return LoadBundleAsset(fileName, true);
    }
  }
  virtual std::shared_ptr<AssetBundle> LoadAssetBundle(const std::string& abname,
                                                       const std::optional<std::string>& dir) = 0;
  // Not implemented by any loader: logs the error and gives nothing.
  virtual std::optional<std::string> LoadText(const std::string& fileName);

 protected:
  virtual std::shared_ptr<const TextAsset> LoadTextAsset(const std::string& fileName, bool async) = 0;
  virtual std::shared_ptr<AssetBundle> LoadBundleAsset(const std::string& fileName, bool async) = 0;
};

}  // namespace BaseFramework
