// Scenes loaded by name. A scene builder, registered by name, fills a fresh scene.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SceneManager {
 public:
  using Builder = std::function<void()>;
  void Register(const std::string& name, Builder builder);
  // Takes effect at the end of the current frame; objects marked to survive scene loads stay.
  void LoadScene(const std::string& name);
  void ProcessPendingLoad();
  const std::string& activeSceneName() const { return active_; }

 private:
  std::string active_;
  std::string pending_;
  bool hasPending_ = false;
  std::vector<std::pair<std::string, Builder>> builders_;
};

}  // namespace engine
