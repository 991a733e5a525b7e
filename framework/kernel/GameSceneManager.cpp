/*
 * Passes scene requests to the current App's scene service and keeps no scene state of its own.
 */
#include "framework/kernel/GameSceneManager.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace BaseFramework {

void GameSceneManager::Start() {
  // This marks the whole game object, so the components beside this one stay with it.
  engine::Object::DontDestroyOnLoad(gameObject());
}

void GameSceneManager::SwitchScene(const std::string& scene) {
  engine::App::Current().scenes().LoadScene(scene);
}

void GameSceneManager::SwitchScene(int index) {
  engine::App::Current().scenes().LoadScene(index);
}

std::string GameSceneManager::GetActiveSceneName() const {
  return engine::App::Current().scenes().activeSceneName();
}

}  // namespace BaseFramework
