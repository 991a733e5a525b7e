#include "match3/board/HintAI.h"

#include "engine/core/Time.h"
#include "match3/board/FieldBoard.h"

namespace Fernlace::Scripts::Core {

void AI::Restart() {
  clock_ = 0;
  allowShowTip_ = false;
  gotTip_ = false;
  changeTipAI_ = false;
  hint_ = {};
  tipAt_ = -1;
  tipMove_ = -1;
  searchedAny_ = false;
}

void AI::Update() {
  FieldBoard* board = field.get();
  if (!board) return;
  clock_ += engine::Time::deltaTime();
  if (!allowShowTip_) {
    if (clock_ < kStartDelay) return;
    allowShowTip_ = true;
  }
  if (!board->built() || (canSearch && !canSearch())) return;
  Board::Match3Core& core = board->core();
  if (!board->IsSettled() || core.DragBlocked()) return;
  if (tipAt_ >= 0) {
    // A move made meanwhile cancels the tip.
    if (core.MoveID() != tipMove_) {
      tipAt_ = -1;
    } else if (clock_ >= tipAt_) {
      tipAt_ = -1;
      if (onTip) onTip(hint_);
      if (automaticPlay) {
        board->Swap(hint_.move);
        changeTipAI_ = true;
      }
      return;
    }
    if (tipAt_ >= 0) return;
  }
  uint64_t state = core.StateHash();
  if (searchedAny_ && state == searched_) return;
  searchedAny_ = true;
  searched_ = state;
  ++searches_;
  Board::Hint h;
  gotTip_ = core.FindHint(&h, changeTipAI_ ? stream : nullptr, tutorialOnly);
  if (!gotTip_ && changeTipAI_) gotTip_ = core.FindHint(&h, nullptr, tutorialOnly);
  changeTipAI_ = false;
  if (gotTip_) {
    hint_ = h;
    tipAt_ = clock_ + kTipDelay;
    tipMove_ = core.MoveID();
    return;
  }
  if (noMatches)
    noMatches();
  else
    core.NoMatches();
}

}  // namespace Fernlace::Scripts::Core
