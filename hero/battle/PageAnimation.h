// A hero-mode page on the root of its object: shown by moving it on screen, hidden by parking it far
// off screen (it stays active and keeps its updates). The start object shows its logo page this way.
#pragma once

#include "engine/core/Behaviour.h"

namespace Qz {

class PageAnimation : public engine::Behaviour {
 public:
  // When not shown: local position (0, 0, 0), shown.
  void Show();
  // Local position (10000, 10000, 0), hidden; every time.
  void Hide();
  void ActiveTrue();
  void ActiveFalse();

  bool isShow = false;
};

}  // namespace Qz
