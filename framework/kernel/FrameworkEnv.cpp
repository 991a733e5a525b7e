/*
 * Forwards each request to the engine's settings and paths and keeps no copy, so every call asks
 * the engine afresh.
 */
#include "framework/kernel/FrameworkEnv.h"

#include "engine/io/Paths.h"
#include "engine/io/Settings.h"

namespace BaseFramework::Env {

std::string Setting(const std::string& key, const std::string& fallback) {
  return engine::io::Settings::Get(key, fallback);
}

std::string PersistentDataPath() {
  return engine::io::Paths::PersistentDataPath().string();
}

std::string StreamingAssetsPath() {
  return engine::io::Paths::StreamingAssetsPath().string();
}

std::string ApplicationDataPath() {
  // AppConst::FrameworkRoot builds on this folder, so changing it moves the framework root too.
  return engine::io::Paths::ResourcesPath().string();
}

}  // namespace BaseFramework::Env
