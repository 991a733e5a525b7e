#include "match3/board/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match3/services/LevelEvents.h"

namespace Fernlace::Scripts::Core {

namespace {
constexpr float kSingleDelay = 1.0f;
}  // namespace

TutorialKind KindOfTutorial(int selectedTutorial) {
  TutorialKind k;
  k.none = false;
  switch (selectedTutorial) {
    case 1:
      k.mainText = "Drag the fruit to line it up";
      break;
    case 2:
      k.item = ItemsTypes::HORIZONTAL_STRIPED;
      k.mainText = "Four fruit composite lines will make up the ray prop";
      k.singleText = "Double click the item to use";
      break;
    case 3:
      k.item = ItemsTypes::PACKAGE;
      k.mainText = "This combination will become a bomb prop";
      k.singleText = "Drag and drop items can also be used";
      break;
    case 4:
      k.item = ItemsTypes::MULTICOLOR;
      k.mainText = "Combine five fruits of the same color to make an all-purpose rainbow";
      break;
    case 5:  // a time bomb is shown as a plain match
      k.mainText = "Time bomb should be destroyed before the counter reaches 0";
      break;
    case 6:
      k.animalBox = true;
      k.mainText = "Unlock the box to save your friend.";
      k.singleText = "Eliminate near the box";
      break;
    default:
      k.none = true;
      break;
  }
  return k;
}

int TutorialManager::selected() const {
  LevelManager* lm = LevelManager::THIS();
  return lm && lm->levelData ? lm->levelData->selectedTutorial : 0;
}

void TutorialManager::AddEvent() {
  showed = checkStarted = false;
  tutorialShown = singleShown = false;
  RemoveEvents();
  auto& ev = LevelEvents::Get();
  waitId_ = ev.OnWaitForTutorial.Add([this] { Check(); });
  subId_ = ev.OnSublevelChanged.Add([this] { Check(); });
  playId_ = ev.OnStartPlay.Add([this] { DisableTutorial(); });
}

void TutorialManager::RemoveEvents() {
  auto& ev = LevelEvents::Get();
  if (waitId_ >= 0) ev.OnWaitForTutorial.Remove(waitId_);
  if (subId_ >= 0) ev.OnSublevelChanged.Remove(subId_);
  if (playId_ >= 0) ev.OnStartPlay.Remove(playId_);
  if (turnId_ >= 0) ev.OnTurnEnd.Remove(turnId_);
  waitId_ = subId_ = playId_ = turnId_ = -1;
}

void TutorialManager::Check() {
  ShowColorGuide();
  if (!checkStarted && !showed) CheckTutorial();
}

void TutorialManager::CheckTutorial() {
  checkStarted = true;
  LevelManager* lm = LevelManager::THIS();
  FieldBoard* board = field.get();
  if (!lm) return;
  TutorialKind kind = KindOfTutorial(selected());
  if (kind.none || !board || !board->built()) {
    lm->SetGameStatus(GameState::Playing);
    return;
  }
  text = kind.mainText;
  singleText = kind.singleText;
  items.clear();
  const Board::Match3Core& core = board->core();
  bool bonusKind = kind.item != ItemsTypes::NONE;
  if (bonusKind) {
    // The swap that would make the kind.
    Board::Move m = core.PredictBonus(kind.item);
    if (m.a >= 0) items = {m.a, m.b};
  } else {
    Board::Hint h;
    if (core.FindHint(&h)) items = h.items;
  }
  bool show = !items.empty() && (!bonusKind || lm->currentLevel < tutorials);
  if (show && lm->gameStatus() != GameState::ChangeSubLevel) {
    if (lm->gameStatus() != GameState::Tutorial) lm->SetGameStatus(GameState::Tutorial);
    ShowItems();
    return;
  }
  // Nothing to show yet: the level plays, and the check runs again after each move until it shows.
  if (lm->gameStatus() == GameState::Tutorial) lm->SetGameStatus(GameState::Playing);
  if (turnId_ < 0)
    turnId_ = LevelEvents::Get().OnTurnEnd.Add([this] {
      if (!showed) CheckTutorial();
    });
}

void TutorialManager::ShowItems() {
  FieldBoard* board = field.get();
  if (board && !items.empty()) {
    const auto& core = board->core();
    const auto& f = core.SquareAt(items.front());
    auto dist = [&](int sq) {
      const auto& s = core.SquareAt(sq);
      return std::hypot(s.col - f.col, s.row - f.row);
    };
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return dist(a) < dist(b); });
  }
  if (showed) return;
  tutorialShown = true;
  showed = true;
}

void TutorialManager::DisableTutorial() {
  // Once: a later touch must not set Playing again (a single tutorial may be showing then).
  LevelEvents::Get().OnStartPlay.Remove(playId_);
  playId_ = -1;
  if (tutorialShown) {
    tutorialShown = false;
    RemoveEvents();
    StartCoroutine([](TutorialManager* self) -> engine::Step {
      co_await engine::WaitSeconds{kSingleDelay};
      self->ShowSingleTutor();
    }(this));
  }
  if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Playing);
}

void TutorialManager::ShowSingleTutor() {
  int s = selected();
  bool shown = false;
  if (s == 2) shown = GetSpecialItem(ItemsTypes::HORIZONTAL_STRIPED);
  if (s == 3) shown = GetSpecialItem(ItemsTypes::PACKAGE);
  if (shown)
    if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Tutorial);
}

bool TutorialManager::GetSpecialItem(ItemsTypes kind) {
  singleItems.clear();
  FieldBoard* board = field.get();
  if (!board || !board->built()) return false;
  const auto& core = board->core();
  int found = -1;
  for (int sq = 0; sq < core.Cols() * core.Rows() && found < 0; ++sq)
    if (const Board::Item* it = core.ItemOn(sq); it && it->type == kind) found = sq;
  if (found < 0) return false;
  int s = selected();
  LevelManager* lm = LevelManager::THIS();
  if (s == 2) {
    singleItems = {found};
  } else if (s == 3) {
    singleItems = {found};
    if (int right = selectAroundItem(found); right >= 0) singleItems.push_back(right);
  } else if (lm && lm->currentLevel == 5) {
    singleItems = {found};
    singleText = "Double click the item to use";
  } else {
    return true;
  }
  singleShown = true;
  return true;
}

int TutorialManager::selectAroundItem(int sq) const {
  FieldBoard* board = field.get();
  if (!board || !board->built()) return -1;
  const auto& core = board->core();
  const auto& s = core.SquareAt(sq);
  int right = core.GetSquare(s.col + 1, s.row);
  return right >= 0 && core.ItemOn(right) ? right : -1;
}

void TutorialManager::DisableSingleTutorial() {
  if (!singleShown) return;
  singleShown = false;
  tutorialShown = false;
  if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Playing);
}

void TutorialManager::ShowColorGuide() {
  LevelManager* lm = LevelManager::THIS();
  if (lm && lm->currentLevel == 5) GetSpecialItem(ItemsTypes::MULTICOLOR);
}

engine::Vector2 HandTutorial::At(engine::Vector2 tip, engine::Vector2 dir, float elapsed) {
  engine::Vector2 from{tip.x + 0.5f, tip.y - 0.5f};
  engine::Vector2 to{tip.x + dir.x, tip.y + dir.y};
  float dx = to.x - from.x, dy = to.y - from.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return from;
  float pass = len / kSpeed;
  float t = std::fmod(std::max(0.0f, elapsed), pass) / pass;
  return {from.x + dx * t, from.y + dy * t};
}

void HandTutorial::FixedUpdate() {
  elapsed_ += engine::Time::fixedDeltaTime();
  engine::Vector2 p = At(tipPosition, vDirection, elapsed_);
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

}  // namespace Fernlace::Scripts::Core
