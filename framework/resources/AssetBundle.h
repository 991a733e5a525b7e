// Asset bundles: files in the data folder holding named assets, delivered by the resource update.
//
// The container is ours: a zip archive whose entry "manifest.json" lists what it holds.
//
//   {
//     "format": 1,
//     "assets": [
//       {"name": "GameConf.node", "type": "text", "entry": "assets/GameConf.node"},
//       {"name": "登录界面", "type": "package", "entry": "assets/登录界面.json"}
//     ],
//     "scenes": ["Scenes/Home", "Scenes/Battle"]
//   }
//
//   format   1 (a bundle of another format is refused)
//   assets   name: how callers ask for the asset (unique in the bundle, compared exactly);
//            type: "text" (bytes or text: table files, script chunks, records), "data" (a JSON record),
//                  "package" (a UI package, resources/PkgUI form); any of them reads as a text asset;
//            entry: the zip entry holding the asset's bytes (stored or deflated).
//   scenes   the scene paths the bundle carries, in order (may be absent).
//
// A bundle that is not a readable zip, lacks the manifest, or whose manifest is malformed does not
// load (a clear error log, no bundle). An asset whose entry is missing is left out with an error log.
// Assets are read from the archive on first request and kept; bundles are never unloaded.
// The tool that writes bundles and the tests use AssetBundle::Write.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Resources.h"

namespace engine::io {
class ZipReader;
}

namespace BaseFramework {

class AssetBundle {
 public:
  struct AssetInfo {
    std::string name;
    std::string type;
    std::string entry;
  };

  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
  // Reads the same way (nothing here waits), for the asynchronous form of the loaders.
  static std::shared_ptr<AssetBundle> LoadFromFileAsync(const std::filesystem::path& file) {
    return LoadFromFile(file);
  }
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& path() const { return path_; }
  bool Contains(const std::string& name) const { return assets_.count(name) > 0; }
  // The asset as a text asset (every type reads so), or nullptr when the bundle has no such asset.
  std::shared_ptr<const engine::io::TextAsset> LoadTextAsset(const std::string& name);
  std::vector<std::string> GetAllAssetNames() const;
  const std::vector<std::string>& GetAllScenePaths() const { return scenes_; }
  bool isStreamedSceneAssetBundle() const { return !scenes_.empty(); }

  // Writes a bundle file (for the build tool and tests): each asset (name, type, bytes) goes to
  // "assets/<index>" so any asset name is safe as an entry.
  struct Input {
    std::string name;
    std::string type = "text";
    std::string bytes;
  };
  static bool Write(const std::filesystem::path& file, const std::vector<Input>& assets,
                    const std::vector<std::string>& scenes = {}, std::string* error = nullptr);

  // Checks a bundle file against the format above without loading it: every problem found, one
  // line each (empty when the file is a good bundle). Stricter than the loader, which skips what it
  // can: unknown asset types, names listed twice and missing entries are all problems here.
  static std::vector<std::string> Validate(const std::filesystem::path& file);

  // Number of bundle files opened in this process (tests: "loaded once").
  static int OpenCount();

 private:
  AssetBundle() = default;
  std::string path_;
  std::unique_ptr<engine::io::ZipReader> zip_;
  std::map<std::string, AssetInfo> assets_;
  std::map<std::string, std::shared_ptr<const engine::io::TextAsset>> loaded_;
  std::vector<std::string> scenes_;
};

}  // namespace BaseFramework
