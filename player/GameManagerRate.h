// Game starts for the store's rating prompt. GameManagerRate, on its first frame, adds one to the
// preference "gameOpenCounter" and hands the new count to its prompt (`rateGame`), which decides
// itself whether to ask. The desktop has no store prompt: RatingPrompt stands in for it, records
// each count it is handed and never prompts.
//
// RewAdManager and RankBoardManager are behaviours of the scene that do nothing beyond construction.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class GObject;
}

namespace Qz {

class RatingPrompt : public engine::Behaviour {
 public:
  void SetGameOpenCount(int32_t count) { counts.push_back(count); }
  std::vector<int32_t> counts;  // as handed, oldest first
  bool prompted = false;        // never set: the stand-in does not prompt
};

class GameManagerRate : public engine::Behaviour {
 public:
  GameManagerRate() = default;
  explicit GameManagerRate(RatingPrompt* prompt) : rateGame(prompt) {}
  void Start() override { Init(); }
  void Init();

  engine::Ref<RatingPrompt> rateGame;
};

class RewAdManager : public engine::Behaviour {
 public:
  static RewAdManager* THIS;  // never set
};

class RankBoardManager : public engine::Behaviour {
 public:
  engine::ui::GObject* rankBtn = nullptr;
  engine::Ref<engine::Behaviour> audioManager;  // the hero mode's audio manager
};

}  // namespace Qz
