/*
 * Reads and writes asset bundles, which are zip archives with a manifest.json that maps asset
 * names to entries and lists scenes. Loading checks the manifest against the archive but leaves
 * the asset bytes unread; LoadTextAsset reads them on first request through the zip the bundle
 * keeps open, then serves them from a cache. Write produces the same layout.
 */
#include "framework/AssetBundle.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Zip.h"

namespace BaseFramework {
namespace {
std::atomic<int> gOpenCount{0};
// Size limits handed to the zip reader: 4u << 20 is 4,194,304 bytes (4 MiB) and 256u << 20 is
// 268,435,456 (256 MiB), which still fits a 32-bit unsigned before widening.
constexpr uint64_t kMaxManifestBytes = 4u << 20;
constexpr uint64_t kMaxAssetBytes = 256u << 20;
}  // namespace

int AssetBundle::OpenCount() {
  return gOpenCount.load();
}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  // Counted before anything can fail, so the total covers failed attempts too, and destroying a
  // bundle does not lower it.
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
    // The object test must come first, because value() throws on other JSON types. A missing
    // format reads as 0 and is refused.
    if (!manifest.is_object() || manifest.value("format", 0) != 1) {
      engine::Log::Error("AssetBundle: ", file.string(), ": manifest is not format 1");
      return nullptr;
    }
    if (manifest.contains("assets")) {
      for (const auto& a : manifest.at("assets")) {
        AssetInfo info{a.at("name").get<std::string>(), a.value("type", std::string("text")),
                       a.at("entry").get<std::string>()};
        // A missing entry costs only this asset, whereas a missing name or a wrongly typed field
        // throws and gives up the whole bundle.
        if (!zip->Find(info.entry)) {
          engine::Log::Error("AssetBundle: ", file.string(), ": asset ", info.name, " names a missing entry ",
                             info.entry);
          continue;
        }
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
  // Handed over last, since the loop above still looks up entries through the local pointer.
  bundle->zip_ = std::move(zip);
  return bundle;
}

std::shared_ptr<const engine::io::TextAsset> AssetBundle::LoadTextAsset(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  auto info = assets_.find(name);
  if (info == assets_.end()) return nullptr;
  std::string error;
  auto bytes = zip_->Read(info->second.entry, kMaxAssetBytes, &error);
  if (!bytes) {
    engine::Log::Error("AssetBundle: ", path_, ": cannot read asset ", name, ": ", error);
    return nullptr;
  }
  auto asset = std::make_shared<const engine::io::TextAsset>(name, std::move(*bytes));
  // Only successful reads are cached, so a failed one is tried again at the next call. The cache
  // shares ownership, so repeated calls return the same object.
  loaded_[name] = asset;
  return asset;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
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
    // Entries are numbered, so asset names with slashes or duplicates cannot clash in the archive:
    // the third asset becomes "assets/2", and its real name lives in the manifest.
    std::string entry = "assets/" + std::to_string(i);
    manifest["assets"].push_back({{"name", assets[i].name}, {"type", assets[i].type}, {"entry", entry}});
    if (!zip->AddFile(entry, assets[i].bytes)) {
      if (error) *error = zip->error();
      return false;
    }
  }
  if (!zip->AddFile("manifest.json", manifest.dump(2))) {
    if (error) *error = zip->error();
    return false;
  }
  return zip->Close(error);
}

}  // namespace BaseFramework
