/*
 * Puts the bundle loader and the built-in loader behind one manager and defines the two Util
 * functions that read text assets through the facade. A request goes to m_assetLoader and, where a
 * fallback exists, to m_resourceLoader when the first gives nothing. Initialize fills the bundle
 * map, so until it has run mapped assets are not found and requests fall through to the built-in
 * loader.
 */
#include "framework/resources/ResourceManager.h"

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "framework/kernel/Facade.h"
#include "framework/storage/AESEncryption.h"
#include "framework/util/Util.h"

namespace BaseFramework {

void ResourceManager::Initialize() {
  engine::Log::Debug("resmgr init");
  m_assetLoader.Initialize({}, nullptr);
}

void ResourceManager::AddGameRes(const std::string& path, std::function<void()> addDone) {
  m_assetLoader.AddGameRes(path, std::move(addDone));
}

std::shared_ptr<AssetBundle> ResourceManager::LoadAssetBundle(const std::string& abname,
                                                              const std::optional<std::string>& dir) {
  // The two loaders read abname differently: the first looks it up as a map key, the second takes
  // it as a file name under the data folder.
  if (auto found = m_assetLoader.LoadAssetBundle(abname, dir)) return found;
  return m_resourceLoader.LoadAssetBundle(abname, dir);
}

std::optional<std::string> ResourceManager::LoadText(const std::string& fileName) {
  return m_assetLoader.LoadText(fileName);
}

std::string ResourceManager::LoadFileText(const std::string& path, bool needAesDec) {
  auto asset = LoadAsset<TextAsset>(path);
  if (!asset) {
    engine::Log::Error("LoadFileText: no text asset ", path);
    return "";
  }
  if (!needAesDec) return asset->text();
  const std::string& bytes = asset->bytes();
  // An asset of zero or one byte is turned away before any deciphering.
  if (bytes.size() < 2) {
    engine::Log::Error(engine::io::Paths::StreamingAssetsPath().string(), "/", path, "读取错误！");
    return "";
  }
  std::string error;
  std::string iv = engine::io::Settings::Get("scriptIV");
  auto plain = AESEncryption::AesDecrypt(AESEncryption::Bytes(bytes.begin(), bytes.end()), iv, &error);
  if (!plain) {
    engine::Log::Error("LoadFileText: ", path, " does not decipher: ", error);
    return "";
  }
  // Built from the byte range, so zero bytes inside the text are kept.
  return std::string(plain->begin(), plain->end());
}

namespace {
std::shared_ptr<const TextAsset> TextAssetThroughTheFacade(const std::string& path) {
  auto* res = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  // With no resource manager registered, only the built-in resources are searched and bundles are
  // not.
  auto asset = res ? res->LoadAsset<TextAsset>(path) : engine::io::Resources::Load(path);
  if (!asset) engine::Log::Error("no text asset ", path);
  return asset;
}
}  // namespace

// A missing asset and an empty one both give "", and only the error log tells them apart.
std::string Util::GetTextAssetText(const std::string& path) {
  engine::Log::Debug("GetTextAssetText Path:", path);
  auto asset = TextAssetThroughTheFacade(path);
  return asset ? asset->text() : std::string();
}

std::vector<uint8_t> Util::GetTextAssetBytes(const std::string& path) {
  auto asset = TextAssetThroughTheFacade(path);
  if (!asset) return {};
  // The bytes are copied, so the result does not depend on how long the asset lives.
  return std::vector<uint8_t>(asset->bytes().begin(), asset->bytes().end());
}

}  // namespace BaseFramework
