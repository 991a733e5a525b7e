// What the player state needs of the home game and the match-3 levels. Those layers stand above
// this one, so they fill these slots at start-up; until they do, the player state logs and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace Qz {

// The kinds of reward a rewarded video is asked for (the match-3 game's current reward).
enum class RewardsType : int32_t { GetLifes = 0, GetGems = 1, GetGoOn = 2, FreeAction = 3 };

struct PlayerServices {
  // The home scene's life timer: sets the remaining recovery time outright, in seconds.
  std::function<void(int64_t seconds)> setBugRecoverTime;
  // The life timer's recovery time of one life, in seconds.
  int32_t lifeRecoverInterval = 600;
  // The match-3 side's gem count, kept equal to the diamonds.
  std::function<void(int32_t gems)> setMatch3Gems;
  // The match-3 level manager's debug falling speed; empty while there is no level manager.
  std::function<std::optional<int32_t>()> match3FallingSpeed;

  // The hero-mode sound player: plays the shop page's background music.
  std::function<void()> playSellPageBGM;

  // ---- the match-3 side of the rewarded videos ----
  // The kind of reward the next video is for; set by its caller just before the show. The ad module
  // takes it (and clears it) when it shows a video.
  std::optional<RewardsType> currentReward;
  // The pre-failed menu's animation-event component: continue the failed level, or give it up.
  std::function<void()> goOnFailed;
  std::function<void()> giveUp;
  // The level being played.
  std::function<int32_t()> match3Level;

  // The slots of the current App.
  static PlayerServices& Get();
};

}  // namespace Qz
