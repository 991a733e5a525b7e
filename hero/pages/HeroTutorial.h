// What the menu pages ask of the hero tutorial: its index (the shared tutorial module's) and the two
// calls that lift a page's button under the cover and let it go again. Install fills the calls with the
// tutorial module's; until then they do nothing (FirstShow answers false). One set per App.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace Qz {

class GamePage;

struct HeroTutorial {
  std::function<bool(int step)> firstShowInstruct;
  std::function<void(int step)> secondRemoveInstruct;

  static HeroTutorial& Get();
  // The tutorial module's index (0 when there is no module).
  static int32_t Index();
  static void SaveIndex(int32_t index);
  static bool FirstShow(int step);
  static void SecondRemove(int step);
  // Makes `button` the mask's target of `step` (for a target that a page makes at run time).
  static void SetTarget(int step, engine::GameObject* button);
  // Wires the tutorial module into the hero scene: the pages' calls, the switcher's first pointer at the
  // logo's end, and the slot through which the third hint's next button starts the battle.
  static void Install(engine::GameObject& heroScene);
  // The first battle's guide shows the in-battle hint; the battle page's touch that starts the run
  // takes it away.
  static void WireBattle(GamePage& battle);
};

}  // namespace Qz
