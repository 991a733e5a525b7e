// A second, smaller start component: on its first frame it runs the framework's start-up (the
// managers on "GameMain") and nothing else.
#pragma once

#include "engine/core/Behaviour.h"

namespace Qz {

class EnterGame : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace Qz
