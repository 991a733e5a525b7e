// What the player state needs of the home game and the match-3 levels. Those layers stand above
// this one, so they fill these slots at start-up; until they do, the player state logs and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace Qz {

struct PlayerServices {
  // The home scene's life timer: sets the remaining recovery time outright, in seconds.
  std::function<void(int64_t seconds)> setBugRecoverTime;
  // The life timer's recovery time of one life, in seconds.
  int32_t lifeRecoverInterval = 600;
  // The match-3 side's gem count, kept equal to the diamonds.
  std::function<void(int32_t gems)> setMatch3Gems;
  // The match-3 level manager's debug falling speed; empty while there is no level manager.
  std::function<std::optional<int32_t>()> match3FallingSpeed;

  // The slots of the current App.
  static PlayerServices& Get();
};

}  // namespace Qz
