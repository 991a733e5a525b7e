// What the menu pages ask of the hero tutorial: its index (the shared tutorial module's) and the two
// calls that lift a page's button under the cover and let it go again. The tutorial fills the calls
// when it is built; until then they do nothing (FirstShow answers false). One set per App.
#pragma once

#include <cstdint>
#include <functional>

namespace Qz {

struct HeroTutorial {
  std::function<bool(int step)> firstShowInstruct;
  std::function<void(int step)> secondRemoveInstruct;

  static HeroTutorial& Get();
  // The tutorial module's index (0 when there is no module).
  static int32_t Index();
  static void SaveIndex(int32_t index);
  static bool FirstShow(int step);
  static void SecondRemove(int step);
};

}  // namespace Qz
