/*
 * Resolves settings and data folders from the surroundings. A setting comes from the environment
 * first, then from settings.json in the resources folder, then from the caller's fallback; folders
 * prefer the running App's options when those are not empty.
 */
#include "framework/FrameworkEnv.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace BaseFramework::Env {
namespace {

std::string ResourcesDir() {
  if (engine::App::HasCurrent() && !engine::App::Current().options().resourcesDir.empty())
    return engine::App::Current().options().resourcesDir;
  return KV_DEFAULT_RESOURCES_DIR;
}

std::string EnvName(const std::string& key) {
  std::string name = "KV_";
  // The cast to unsigned char matters, as toupper is undefined for negative values. A key "region"
  // gives "KV_REGION".
  for (char c : key) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name;
}

}  // namespace

std::string Setting(const std::string& key, const std::string& fallback) {
  // A variable that is set but empty still wins and returns an empty string.
  if (const char* env = std::getenv(EnvName(key).c_str())) return env;
  std::ifstream in(ResourcesDir() + "/settings.json");
  if (!in) return fallback;
  // With exceptions turned off, a parse error gives a discarded value, tested below. The file is
  // read anew on each call that gets here.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("settings.json is not a JSON object");
    return fallback;
  }
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

std::string PersistentDataPath() {
  if (engine::App::HasCurrent() && !engine::App::Current().options().dataDir.empty())
    return engine::App::Current().options().dataDir;
  // Unlike in Setting, an empty variable counts as unset here.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/kelvarrow-data";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/kelvarrow-data";
  return "/tmp/kelvarrow-data";
}

std::string StreamingAssetsPath() {
  return ResourcesDir() + "/StreamingAssets";
}

std::string ApplicationDataPath() {
  return ResourcesDir();
}

}  // namespace BaseFramework::Env
