/*
 * Reads, checks and writes bundle files. LoadFromFile opens the zip and turns its manifest into an
 * index by asset name, then gives the open archive to the bundle, from which LoadTextAsset later
 * reads single entries and keeps them. Validate goes through the same manifest on its own,
 * gathering problems instead of logging them and building no bundle. Write makes the layout that
 * both read. A bundle's maps have no lock, so threads sharing one must take turns in
 * LoadTextAsset.
 */
#include "framework/resources/AssetBundle.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Zip.h"

namespace BaseFramework {
namespace {
std::atomic<int> gOpenCount{0};
// Upper limits given to the zip reader for a single entry: 4u << 20 is 4,194,304 bytes (4 MiB) for
// the manifest, and 256u << 20 is 268,435,456 bytes (256 MiB) for an asset.
constexpr uint64_t kMaxManifestBytes = 4u << 20;
constexpr uint64_t kMaxAssetBytes = 256u << 20;
}  // namespace

int AssetBundle::OpenCount() {
  return gOpenCount.load();
}

// Defined here because the header only declares ZipReader, and the unique_ptr needs the complete
// type to delete it.
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  // Counted before the open, so a file that then fails to load counts as well. Validate does not
  // add to it.
  ++gOpenCount;
  std::string error;
  auto zip = engine::io::ZipReader::Open(file, &error);
  if (!zip) {
    engine::Log::Error("AssetBundle: cannot open ", file.string(), ": ", error);
    return nullptr;
  }
  auto manifestText = zip->Read("manifest.json", kMaxManifestBytes, &error);
  if (!manifestText) {
    engine::Log::Error("AssetBundle: ", file.string(), " has no readable manifest.json: ", error);
    return nullptr;
  }
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());  // private constructor; owned at once
  bundle->path_ = file.string();
  try {
    auto manifest = nlohmann::json::parse(*manifestText);
    // A missing format reads as 0 and is refused here. A format given as text makes value() throw,
    // which the catch below reports as a malformed manifest.
    if (!manifest.is_object() || manifest.value("format", 0) != 1) {
      engine::Log::Error("AssetBundle: ", file.string(), ": manifest is not format 1");
      return nullptr;
    }
    if (manifest.contains("assets")) {
      for (const auto& a : manifest.at("assets")) {
        // A missing name or entry key makes at() throw, and the whole bundle is refused. An entry
        // that is named but absent from the archive costs only that asset. The type defaults to
        // "text" and is not checked here.
        AssetInfo info{a.at("name").get<std::string>(), a.value("type", std::string("text")),
                       a.at("entry").get<std::string>()};
        if (!zip->Find(info.entry)) {
          engine::Log::Error("AssetBundle: ", file.string(), ": asset ", info.name, " names a missing entry ",
                             info.entry);
          continue;
        }
        // emplace leaves an existing name alone, which is what keeps the first. Assets skipped
        // above never got in, so a later one of the same name with a present entry is taken
        // without complaint.
        if (!bundle->assets_.emplace(info.name, info).second)
          engine::Log::Error("AssetBundle: ", file.string(), ": asset ", info.name,
                             " listed twice; first kept");
      }
    }
    if (manifest.contains("scenes"))
      for (const auto& s : manifest.at("scenes")) bundle->scenes_.push_back(s.get<std::string>());
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error("AssetBundle: ", file.string(), ": malformed manifest: ", e.what());
    return nullptr;
  }
  // Moved last, since the loop above still looks entries up through zip; on the early returns the
  // archive is closed with the local pointer.
  bundle->zip_ = std::move(zip);
  return bundle;
}

std::vector<std::string> AssetBundle::Validate(const std::filesystem::path& file) {
  std::vector<std::string> problems;
  std::string error;
  auto zip = engine::io::ZipReader::Open(file, &error);
  if (!zip) return {"not a readable zip: " + error};
  auto text = zip->Read("manifest.json", kMaxManifestBytes, &error);
  if (!text) return {"no readable manifest.json: " + error};
  // With exceptions turned off, a parse error gives a discarded value, which is tested next. That
  // test must come first, as the lookups below need an object.
  nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return {"manifest.json is not a JSON object"};
  // contains goes first because operator[] on a missing key would add a null to this manifest. The
  // comparison is between JSON values, so the text "1" is reported too.
  if (!manifest.contains("format") || manifest["format"] != 1) problems.push_back("format is not 1");
  // Stricter than the loader again: it takes a manifest without "assets" as a bundle with none.
  if (!manifest.contains("assets") || !manifest["assets"].is_array()) {
    problems.push_back("\"assets\" is not a list");
  } else {
    std::set<std::string> names;
    size_t index = 0;
    for (const auto& a : manifest["assets"]) {
      // The index advances before any skip, so it is the position in the manifest counted from 0:
      // a fault in the third asset is reported as "asset 2: ".
      const std::string at = "asset " + std::to_string(index++) + ": ";
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("entry") ||
          !a["entry"].is_string()) {
        problems.push_back(at + "needs a text \"name\" and \"entry\"");
        continue;
      }
      const std::string name = a["name"];
      const std::string entry = a["entry"];
      if (!names.insert(name).second) problems.push_back(at + "name \"" + name + "\" listed twice");
      if (!zip->Find(entry)) problems.push_back(at + "entry \"" + entry + "\" is not in the archive");
      if (a.contains("type")) {
        const auto& type = a["type"];
        if (!type.is_string() || (type != "text" && type != "data" && type != "package"))
          problems.push_back(at + "type is not \"text\", \"data\" or \"package\"");
      }
    }
  }
  if (manifest.contains("scenes")) {
    const auto& scenes = manifest["scenes"];
    bool ok = scenes.is_array();
    if (ok)
      for (const auto& s : scenes) ok = ok && s.is_string();
    if (!ok) problems.push_back("\"scenes\" is not a list of texts");
  }
  return problems;
}

std::shared_ptr<const engine::io::TextAsset> AssetBundle::LoadTextAsset(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  auto info = assets_.find(name);
  if (info == assets_.end()) return nullptr;
  std::string error;
  // Only a successful read is kept, so after a failure the next request tries the archive again.
  // Later requests for a kept asset share the same object.
  auto bytes = zip_->Read(info->second.entry, kMaxAssetBytes, &error);
  if (!bytes) {
    engine::Log::Error("AssetBundle: ", path_, ": cannot read asset ", name, ": ", error);
    return nullptr;
  }
  auto asset = std::make_shared<const engine::io::TextAsset>(name, std::move(*bytes));
  loaded_[name] = asset;
  return asset;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  // The names come in the map's sorted order, not the manifest's, and include assets not read yet.
  for (const auto& [name, info] : assets_) names.push_back(name);
  return names;
}

bool AssetBundle::Write(const std::filesystem::path& file, const std::vector<Input>& assets,
                        const std::vector<std::string>& scenes, std::string* error) {
  if (file.has_parent_path()) engine::io::MakeDirectories(file.parent_path());
  auto zip = engine::io::ZipWriter::Create(file, error);
  if (!zip) return false;
  nlohmann::json manifest = {{"format", 1}, {"assets", nlohmann::json::array()}, {"scenes", scenes}};
  for (size_t i = 0; i < assets.size(); ++i) {
    // The first asset goes to "assets/0", the second to "assets/1"; the real name stands only in
    // the manifest.
    std::string entry = "assets/" + std::to_string(i);
    manifest["assets"].push_back({{"name", assets[i].name}, {"type", assets[i].type}, {"entry", entry}});
    if (!zip->AddFile(entry, assets[i].bytes)) {
      if (error) *error = zip->error();
      return false;
    }
  }
  // Added after the loop, because the list of assets is complete only then. The caller may pass no
  // error pointer, hence the test before each copy.
  if (!zip->AddFile("manifest.json", manifest.dump(2))) {
    if (error) *error = zip->error();
    return false;
  }
  return zip->Close(error);
}

}  // namespace BaseFramework
