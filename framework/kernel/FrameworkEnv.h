// What the framework reads of its surroundings: build settings and the engine's folders. One
// place, so the framework follows whatever the engine's io layer says.
#pragma once

#include <string>

namespace BaseFramework::Env {

// A build setting (engine::io::Settings: resources/settings.json, overridable by environment);
// fallback when absent.
std::string Setting(const std::string& key, const std::string& fallback = "");

// The engine's folders, without a trailing "/".
std::string PersistentDataPath();
std::string StreamingAssetsPath();
std::string ApplicationDataPath();

}  // namespace BaseFramework::Env
