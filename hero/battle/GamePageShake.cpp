// The page's two screen shakes (a group removed, a block landed) as timed steps on the run's delayed
// calls, so a set-up cancels them with the rest of the run. They only change what the scene shows: the
// page animator's state and speed, the white flash and the camera's colour fringe.
#include <memory>

#include "hero/battle/GamePage.h"

namespace Qz {

void GamePage::PlayShake(const char* first, const char* second) {
  // A fair draw between the two states of the shake, as every pass does.
  pageAnimState = random.Range(0, 10) < 5 ? first : second;
}

void GamePage::RunShake(std::shared_ptr<std::vector<ShakeStepFn>> steps, size_t i, bool chained) {
  while (i < steps->size() && (*steps)[i].wait <= 0) {
    if (!(*steps)[i].action()) return;
    ++i;
  }
  if (i >= steps->size()) return;
  DelayedCall call;
  // A wait begun inside an earlier wait's call counts from the next frame, as a step's next wait does.
  if (chained) {
    call.wait.Restart((*steps)[i].wait);
  } else {
    call.wait.Start((*steps)[i].wait);
  }
  call.action = [this, steps, i] {
    if ((*steps)[i].action()) RunShake(steps, i + 1, true);
  };
  call.name = "screenShock";
  delayed_.push_back(std::move(call));
}

void GamePage::screenShock(int count) {
  ++shakes;
  pageAnimSpeed = 5.0f;
  const int passes = count >= 5 ? 3 : 2;
  auto steps = std::make_shared<std::vector<ShakeStepFn>>();
  auto play = [this] {
    PlayShake("shock", "shock2");
    return true;
  };
  steps->push_back({0, [this, play] {
                      play();
                      cameraShock = true;
                      shockWhiteShown = true;
                      return true;
                    }});
  steps->push_back({0.1, [this, play] {
                      play();
                      shockWhiteShown = false;
                      return true;
                    }});
  steps->push_back({0.1, play});
  for (int k = 0; k < passes - 1; ++k) {
    steps->push_back({0.1, play});
    steps->push_back({0.1, play});
  }
  steps->push_back({0, [this] {
                      shockWhiteShown = false;
                      pageAnimState = "idle";
                      cameraShock = false;
                      return true;
                    }});
  RunShake(steps, 0, false);
}

void GamePage::screenBlockDownShock(int count) {
  ++landShakes;
  pageAnimSpeed = 5.0f;
  const int passes = count >= 5 ? 3 : 2;
  auto steps = std::make_shared<std::vector<ShakeStepFn>>();
  auto play = [this] {
    PlayShake("smallShock", "smallShock2");
    return true;
  };
  auto finish = [this] {
    cameraShock = false;
    pageAnimState = "idle";
    return true;
  };
  steps->push_back({0, [this, play] {
                      play();
                      cameraShock = true;
                      return true;
                    }});
  for (int k = 0; k < passes; ++k) {
    // A pass begins only while the run goes on; otherwise the shake ends here.
    steps->push_back({0, [this, finish] {
                        if (isPageRunning) return true;
                        finish();
                        return false;
                      }});
    steps->push_back({0.1, play});
    steps->push_back({0.1, play});
  }
  steps->push_back({0, finish});
  RunShake(steps, 0, false);
}

}  // namespace Qz
