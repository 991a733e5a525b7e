/*
 * Runs the hint routine as a state machine stepped each frame: wait out the start delay, search a
 * settled board once per state hash, then hold the found move until its tip is due. `clock_` times
 * both delays and runs on while the board is busy; a negative `tipAt_` means no tip is pending.
 */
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
      if (Board::Hint shown; shownMove && shownMove(&shown)) hint_ = shown;  // shown since the search
      if (onTip) onTip(hint_);
      if (automaticPlay) {
        bool moved = play ? play(hint_.move) : board->Swap(hint_.move) != Board::SwapResult::Invalid;
        changeTipAI_ = true;
        // A move that did nothing leaves the hash as it was, so without this the next search would
        // be skipped.
        if (!moved) searchedAny_ = false;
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
  if (shownMove && shownMove(&h)) {
    gotTip_ = true;
  } else {
    gotTip_ = core.FindHint(&h, changeTipAI_ ? stream : nullptr, tutorialOnly);
    // The random stream can skip any colour, even all of them, so an empty result is searched
    // again without skipping before the board counts as having no move.
    if (!gotTip_ && changeTipAI_) gotTip_ = core.FindHint(&h, nullptr, tutorialOnly);
  }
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
