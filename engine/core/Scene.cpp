#include "engine/core/Scene.h"

#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder) {
  for (auto& [n, b] : builders_) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  builders_.emplace_back(name, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name) {
  pending_ = name;
  hasPending_ = true;
}

void SceneManager::ProcessPendingLoad() {
  if (!hasPending_) return;
  hasPending_ = false;
  for (auto& [n, b] : builders_) {
    if (n == pending_) {
      active_ = pending_;
      b();
      return;
    }
  }
  Log::Error("Scene '", pending_, "' couldn't be loaded: no such scene");
}

}  // namespace engine
