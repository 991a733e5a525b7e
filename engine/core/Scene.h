// Scenes loaded by name (or by index, the order of registration). A scene builder, registered by
// name, fills a fresh scene. Loading replaces the loaded scene: its objects are destroyed (disable
// and destroy hooks), while the objects marked with DontDestroyOnLoad stay.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

class SceneManager {
 public:
  using Builder = std::function<void()>;
  explicit SceneManager(World& world);

  void Register(const std::string& name, Builder builder);
  // Takes effect at the end of the current frame (frame step 8); when called between frames, at the
  // end of the next one. The last request of a frame wins.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  void ProcessPendingLoad();
  bool HasScene(const std::string& name) const;

  const std::string& activeSceneName() const { return active_; }
  int activeSceneIndex() const { return activeIndex_; }
  // Name of a scene handle (GameObject::sceneHandle()); "DontDestroyOnLoad" for the survivors.
  const std::string& NameOf(int handle) const;

 private:
  World& world_;
  std::string active_;
  int activeIndex_ = -1;
  int activeHandle_ = 0;
  int nextHandle_ = 1;
  std::string pending_;
  bool hasPending_ = false;
  std::vector<std::pair<std::string, Builder>> builders_;
};

}  // namespace engine
