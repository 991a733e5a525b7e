// Switches scenes by name or build index and tells the active one. Survives scene loads from its
// first frame. A plain behaviour, not a framework manager.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace BaseFramework {

class GameSceneManager : public engine::Behaviour {
 public:
  void Start() override;
  // In place of the current scene (at the end of the frame, as every scene load).
  void SwitchScene(const std::string& scene);
  void SwitchScene(int index);
  std::string GetActiveSceneName() const;
};

}  // namespace BaseFramework
