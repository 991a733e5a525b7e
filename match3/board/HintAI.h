// The level's hint routine on the timed board: once the board has settled (after a 1.0 s start delay)
// it looks for a move with the core's hint search; a found move is shown as a tip after 1.0 s and,
// under automatic play, swapped; a board without any move asks for a reshuffle once.
//
// One routine per board: Restart() begins it again (a new level, a new board) and cancels whatever
// the old one had pending. It draws only from the stream it is given (the skipped colours after an
// automatic move), never from the board's.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core {

class FieldBoard;

class AI : public engine::Behaviour {
 public:
  static constexpr float kStartDelay = 1.0f;
  static constexpr float kTipDelay = 1.0f;

  engine::Ref<FieldBoard> field;  // gone with its board
  bool automaticPlay = false;     // DebugSettings.AI
  bool tutorialOnly = false;      // accept tutorial items only (a tutorial step is shown)
  engine::Random* stream = nullptr;
  // Called when the board has no move (default: the core's reshuffle).
  std::function<void()> noMatches;
  // Whether the routine may search now (the level's state); searches always when unset.
  std::function<bool()> canSearch;
  // Called when a tip is shown, with the tip's squares (the moving item's first).
  std::function<void(const Board::Hint&)> onTip;
  // A move the screen shows already (a tutorial's): when it answers true, its move is the tip in place
  // of the search's.
  std::function<bool(Board::Hint*)> shownMove;
  // How automatic play makes its move (default: the board's swap); false when nothing happened, and the
  // routine searches again.
  std::function<bool(Board::Move)> play;

  void Restart();
  bool gotTip() const { return gotTip_; }
  const Board::Hint& currentCombine() const { return hint_; }
  int searches() const { return searches_; }
  void Update() override;

 private:
  float clock_ = 0;
  bool allowShowTip_ = false;
  bool gotTip_ = false;
  bool changeTipAI_ = false;
  Board::Hint hint_;
  float tipAt_ = -1;
  int tipMove_ = -1;
  uint64_t searched_ = 0;  // the board the last search ran on
  bool searchedAny_ = false;
  int searches_ = 0;
};

}  // namespace Fernlace::Scripts::Core
