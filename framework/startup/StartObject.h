// What the game manager reaches of the start object on "GameMain": the logo step it starts there and
// the hand-over into the game. The start object lives in the program's top layer; the game manager
// finds it on the object by this interface and includes nothing of that layer.
#pragma once

#include "engine/core/Step.h"

namespace BaseFramework {

class IStartObject {
 public:
  virtual ~IStartObject() = default;
  // The logo step, to be run on the start object.
  virtual engine::Step OpenLogoShow() = 0;
  // Hides the start-up display and opens the game.
  virtual void EnterGame() = 0;
};

}  // namespace BaseFramework
