/*
 * Keeps the registered builders and swaps scenes in two stages. LoadScene only records a name;
 * ProcessPendingLoad later destroys the old scene's objects, compacts the world, makes a new
 * handle active and then runs the builder, which thus finds its scene already active. An unknown
 * name is logged and leaves the old scene loaded.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::Register(const std::string& name, Builder builder) {
  for (auto& [n, b] : builders_) {
    if (n == name) {
      // Replaced in place, so the scene keeps its build index.
      b = std::move(builder);
      return;
    }
  }
  builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasScene(const std::string& name) const {
  for (auto& [n, b] : builders_)
    if (n == name) return true;
  return false;
}

void SceneManager::LoadScene(const std::string& name) {
  pending_ = name;
  hasPending_ = true;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(builders_.size())) {
    Log::Error("Scene with build index ", buildIndex, " couldn't be loaded: no such scene");
    return;
  }
  LoadScene(builders_[buildIndex].first);
}

const std::string& SceneManager::NameOf(int handle) const {
  static const std::string kSurvivors = "DontDestroyOnLoad";
  static const std::string kNone;
  if (handle == World::kDontDestroyOnLoadScene) return kSurvivors;
  // Handles of replaced scenes give the empty name, as each load takes a new handle, even a reload
  // of the same scene.
  return handle == activeHandle_ ? active_ : kNone;
}

void SceneManager::ProcessPendingLoad() {
  if (!hasPending_) return;
  // Cleared before the builder runs, so that a LoadScene made by it stays pending for the next
  // call.
  hasPending_ = false;
  for (size_t i = 0; i < builders_.size(); ++i) {
    if (builders_[i].first != pending_) continue;
    world_.DestroySceneObjects();
    world_.Compact();
    active_ = pending_;
    activeIndex_ = static_cast<int>(i);
    activeHandle_ = nextHandle_++;
    world_.SetActiveScene(activeHandle_);
    // Copy: a builder may register scenes.
    Builder build = builders_[i].second;
    try {
      if (build) build();
    } catch (const std::exception& e) {
      Log::Error("Scene '", active_, "' failed while it was built: ", e.what());
    } catch (...) {
      Log::Error("Scene '", active_, "' failed while it was built: unknown exception");
    }
    return;
  }
  Log::Error("Scene '", pending_, "' couldn't be loaded: no such scene");
}

}  // namespace engine
