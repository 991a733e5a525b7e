/*
 * Teaches one move on the board and hands play back at the first touch. Handlers hooked on
 * LevelEvents by AddEvent drive it: Check leads to CheckTutorial, which stores the squares in
 * items and the swap in move, then ShowItems lifts those items and raises the overlay.
 * DisableTutorial takes it down and starts the delay before the single tutorial. ShowOverlays
 * turns the two flags into active objects and visible texts. The hands read move and singleItems
 * from the manager in their OnEnable, so both must be set before an overlay is activated.
 */
#include "match3/board/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "match3/services/LevelEvents.h"

namespace Fernlace::Scripts::Core {

namespace {
constexpr float kSingleDelay = 1.0f;
constexpr float kDimSize = 60;  // world units: the dimming covers whatever the camera shows

engine::render::SpriteRenderer* OverlaySprite(engine::GameObject* parent, const std::string& name,
                                              const std::string& sprite, engine::Vector2 size, int order) {
  auto* obj = engine::GameObject::Create(name);
  obj->transform()->SetParent(parent->transform(), false);
  auto* r = obj->AddComponent<engine::render::SpriteRenderer>();
  r->sprite = sprite;
  r->size = size;
  r->sortingLayerName = "UI";
  r->sortingOrder = order;
  return r;
}

// The overlays draw on the sorting layer "UI", above the board's "Default".
void EnsureUiLayer() {
  using engine::render::SortingLayers;
  // Equal indices mean "UI" has no place of its own above "Default"; layers that already differ
  // are left as they are.
  if (SortingLayers::IndexOf("UI") == SortingLayers::IndexOf("Default"))
    SortingLayers::Set({"Default", "UI"});
}
}  // namespace

// Cases 1, 5 and 6 leave item at NONE, which makes CheckTutorial search for an ordinary hint
// instead of a bonus swap. An unlisted number, including the 0 that selected() gives without level
// data, sets none.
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

// The cast gives null when the level manager's tutorial port holds another implementation, so
// callers must test the result.
TutorialManager* TutorialManager::THIS() {
  LevelManager* lm = LevelManager::THIS();
  return lm ? dynamic_cast<TutorialManager*>(lm->tutorial.get()) : nullptr;
}

int TutorialManager::selected() const {
  LevelManager* lm = LevelManager::THIS();
  return lm && lm->levelData ? lm->levelData->selectedTutorial : 0;
}

// An assigned field wins over the level's board. The result may be null or a board not built yet,
// which is why callers test both before reading squares.
FieldBoard* TutorialManager::board() const {
  if (field) return field.get();
  LevelManager* lm = LevelManager::THIS();
  IFieldBoard* b = lm ? lm->field() : nullptr;
  return b ? dynamic_cast<FieldBoard*>(b) : nullptr;
}

void TutorialManager::Awake() {
  // The overlays: hidden until a tutorial shows. The main one dims the board and carries the hand and
  // the arrows; the single one its own hand.
  EnsureUiLayer();
  tutorial_ = engine::GameObject::Create("tutorial");
  tutorial_->transform()->SetParent(transform(), false);
  single_ = engine::GameObject::Create("Single");
  single_->transform()->SetParent(transform(), false);
  // Within the layer the orders stack the dimming at 0, the arrows at 19 and the hand at 20, so
  // the hand stays visible where it crosses an arrow.
  OverlaySprite(tutorial_, "dim", "TutorialDim", {kDimSize, kDimSize}, 0)->color = {0, 0, 0, 0.6f};
  OverlaySprite(tutorial_, "Hand", "TutorialHand", {0.7f, 0.7f}, 20)
      ->gameObject()
      ->AddComponent<HandTutorial>()
      ->tutorialManager = this;
  auto* arrows = engine::GameObject::Create("BanDirection");
  arrows->transform()->SetParent(tutorial_->transform(), false);
  auto* ban = arrows->AddComponent<BanDirection>();
  for (bool left : {true, false}) {
    auto* r = OverlaySprite(arrows, left ? "Left" : "Right", left ? "BanArrowLeft" : "BanArrowRight",
                            {0.4f, 0.4f}, 19);
    r->transform()->SetLocalPosition({left ? -0.82f : 0.82f, 0, 0});
    (left ? ban->Left : ban->Right) = r->transform();
  }
  OverlaySprite(single_, "Hand", "TutorialHand", {0.7f, 0.7f}, 20)
      ->gameObject()
      ->AddComponent<HandSingleTutorial>()
      ->tutorialManager = this;
  // Hidden only after the hands have their manager, since their OnEnable needs it once an overlay
  // is shown.
  tutorial_->SetActive(false);
  single_->SetActive(false);
  engine::ui::UIPackage::AddPackage("PkgUI/Match3");
  if (auto made = engine::ui::UIPackage::CreateComponent("Match3", "LevelTutorial")) {
    window_ = std::make_unique<engine::ui::Window>();
    window_->SetContentPane(std::move(made));
    window_->MakeFullScreen();
  } else {
    engine::Log::Error("the tutorial's texts (ui://Match3/LevelTutorial) are missing");
  }
}

void TutorialManager::OnDisable() {
  RemoveEvents();
  if (window_) window_->HideImmediately();
}

void TutorialManager::OnDestroy() {
  if (window_) {
    window_->HideImmediately();
    window_->Dispose();
    // The empty pointer makes a later ShowOverlays or OnDisable skip the window instead of using a
    // disposed one.
    window_.reset();
  }
}

void TutorialManager::ShowOverlays() {
  // The state is compared first, so a repeated call while the overlay is up does not activate it
  // again, and the hand's pass is not restarted from here.
  if (tutorial_ && tutorial_->activeSelf() != tutorialShown) {
    // The hand and the arrows stand at the move's item.
    if (tutorialShown && move.a >= 0)
      if (FieldBoard* b = board(); b && b->built())
        if (auto* arrows = tutorial_->transform()->Find("BanDirection")) {
          engine::Vector2 at = b->SquarePosition(move.a);
          arrows->SetPosition({at.x, at.y, 0});
        }
    tutorial_->SetActive(tutorialShown);
  }
  if (single_ && single_->activeSelf() != singleShown) single_->SetActive(singleShown);
  if (!window_) return;
  auto* view = window_->contentPane();
  if (auto* main = view->GetChild("tutorial")) main->visible = tutorialShown;
  if (auto* one = view->GetChild("Single")) one->visible = singleShown;
  if (auto* t = view->GetChildByPath("tutorial/text")) t->SetText(text);
  if (auto* t = view->GetChildByPath("Single/singleText")) t->SetText(singleText);
  if (tutorialShown || singleShown)
    window_->Show();
  else
    window_->Hide();
}

// Works on squares but lifts whatever item stands there at the time of the call; empty squares and
// negative indices are skipped. Without a built board it returns early and lifted_ keeps its
// entries.
void TutorialManager::ChangeLayerNum(const std::vector<int>& squares, bool lifted) {
  FieldBoard* b = board();
  if (!b || !b->built()) return;
  for (int sq : squares) {
    const Board::Item* it = sq >= 0 ? b->core().ItemOn(sq) : nullptr;
    if (Item* obj = it ? b->ItemObject(it->id) : nullptr) obj->Lift(lifted);
  }
  if (lifted) {
    lifted_.insert(lifted_.end(), squares.begin(), squares.end());
  } else {
    // Removes every entry for the square, so one that was lifted twice is still cleared by a
    // single call.
    for (int sq : squares) std::erase(lifted_, sq);
  }
}

void TutorialManager::AddEvent() {
  showed = checkStarted = false;
  tutorialShown = singleShown = false;
  move = {};
  // The old handlers go first, because hooking again would overwrite their ids and leave them
  // registered with no way to remove them. This matters as OnEnable calls AddEvent too.
  RemoveEvents();
  auto& ev = LevelEvents::Get();
  waitId_ = ev.OnWaitForTutorial.Add([this] { Check(); });
  subId_ = ev.OnSublevelChanged.Add([this] { Check(); });
  playId_ = ev.OnStartPlay.Add([this] { DisableTutorial(); });
  // The copy is needed: ChangeLayerNum erases from lifted_ while looping over its argument, so
  // passing lifted_ itself would change the vector under the loop.
  ChangeLayerNum(std::vector<int>(lifted_), false);
  ShowOverlays();
}

void TutorialManager::RemoveEvents() {
  auto& ev = LevelEvents::Get();
  if (waitId_ >= 0) ev.OnWaitForTutorial.Remove(waitId_);
  if (subId_ >= 0) ev.OnSublevelChanged.Remove(subId_);
  if (playId_ >= 0) ev.OnStartPlay.Remove(playId_);
  if (turnId_ >= 0) ev.OnTurnEnd.Remove(turnId_);
  // Resetting the ids to -1 makes a second call harmless and lets CheckTutorial and ShowItems see
  // that their handlers must be hooked again.
  waitId_ = subId_ = playId_ = turnId_ = -1;
}

void TutorialManager::Check() {
  ShowColorGuide();
  // checkStarted lets only the first of these events start the check; later attempts come from the
  // turn-end handler that CheckTutorial hooks. The colour guide is tried each time regardless.
  if (!checkStarted && !showed) CheckTutorial();
}

void TutorialManager::CheckTutorial() {
  checkStarted = true;
  LevelManager* lm = LevelManager::THIS();
  FieldBoard* b = board();
  if (!lm) return;
  TutorialKind kind = KindOfTutorial(selected());
  if (kind.none || !b || !b->built()) {
    lm->SetGameStatus(GameState::Playing);
    return;
  }
  text = kind.mainText;
  singleText = kind.singleText;
  items.clear();
  move = {};
  const Board::Match3Core& core = b->core();
  bool bonusKind = kind.item != ItemsTypes::NONE;
  if (bonusKind) {
    // The swap that would make the kind.
    Board::Move m = core.PredictBonus(kind.item);
    if (m.a >= 0) items = {m.a, m.b}, move = m;
  } else {
    Board::Hint h;
    if (core.FindHint(&h)) items = h.items, move = h.move;
  }
  // The level limit applies to bonus kinds alone. With tutorials at 6, a bonus tutorial can show
  // on level 5 but not on level 6, while a plain hint shows on either.
  bool show = !items.empty() && (!bonusKind || lm->currentLevel < tutorials);
  if (show && lm->gameStatus() != GameState::ChangeSubLevel) {
    if (lm->gameStatus() != GameState::Tutorial) lm->SetGameStatus(GameState::Tutorial);
    ShowItems();
    // The hint routine follows the board the tutorial shows (it tips the tutorial's move).
    lm->flow->StartHintSearch();
    return;
  }
  move = {};
  // Nothing to show yet: the level plays, and the check runs again after each move until it shows.
  if (lm->gameStatus() == GameState::Tutorial) lm->SetGameStatus(GameState::Playing);
  // CheckTutorial runs again from this very handler, so without the test each failed attempt would
  // add one more handler.
  if (turnId_ < 0)
    turnId_ = LevelEvents::Get().OnTurnEnd.Add([this] {
      if (!showed) CheckTutorial();
    });
}

void TutorialManager::ShowItems() {
  FieldBoard* b = board();
  if (b && !items.empty()) {
    const auto& core = b->core();
    const auto& f = core.SquareAt(items.front());
    auto dist = [&](int sq) {
      const auto& s = core.SquareAt(sq);
      return std::hypot(s.col - f.col, s.row - f.row);
    };
    // Orders the squares outward from the first, which stays in front at distance 0. With the
    // first at column 2, row 3, the squares (4,3), (3,4) and (3,3) lie 2, 1.41 and 1 away and end
    // up as (3,3), (3,4), (4,3). The swap is kept in move and is not affected.
    std::stable_sort(items.begin(), items.end(), [&](int a, int c) { return dist(a) < dist(c); });
  }
  if (showed) return;
  tutorialShown = true;
  showed = true;
  // A touch made before the tutorial could show (it checks again after each move) unhooked the end.
  if (playId_ < 0) playId_ = LevelEvents::Get().OnStartPlay.Add([this] { DisableTutorial(); });
  ChangeLayerNum(items, true);
  ShowOverlays();
}

void TutorialManager::DisableTutorial() {
  // Once: a later touch must not set Playing again (a single tutorial may be showing then).
  LevelEvents::Get().OnStartPlay.Remove(playId_);
  playId_ = -1;
  // When no main tutorial is up, the touch only sets Playing; the turn-end handler stays hooked,
  // so the tutorial can still show after a later move.
  if (tutorialShown) {
    tutorialShown = false;
    ChangeLayerNum(items, false);
    ShowOverlays();
    RemoveEvents();
    // The manager is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas captures would die with the temporary lambda before the wait is over.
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
  // DisableTutorial set Playing a second earlier, so the status has to go back to Tutorial here;
  // it stays Playing if no matching item is on the board.
  if (shown)
    if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Tutorial);
}

// Takes the first item of the kind in square order. Tutorial 2 points at it alone, while tutorial
// 3 adds the right neighbour, if filled, so the hand has a second position to drag to. False means
// no built board or no such item.
bool TutorialManager::GetSpecialItem(ItemsTypes kind) {
  singleItems.clear();
  FieldBoard* b = board();
  if (!b || !b->built()) return false;
  const auto& core = b->core();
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
  ChangeLayerNum(singleItems, true);
  // The hand copies its positions when it is enabled, so singleItems must be complete before this
  // flag reaches ShowOverlays.
  singleShown = true;
  ShowOverlays();
  return true;
}

int TutorialManager::selectAroundItem(int sq) const {
  FieldBoard* b = board();
  if (!b || !b->built()) return -1;
  const auto& core = b->core();
  const auto& s = core.SquareAt(sq);
  int right = core.GetSquare(s.col + 1, s.row);
  return right >= 0 && core.ItemOn(right) ? right : -1;
}

std::vector<engine::Vector2> TutorialManager::GetSingleItemsPositions() const {
  std::vector<engine::Vector2> out;
  FieldBoard* b = board();
  for (int sq : singleItems) {
    if (!b || !b->built() || sq < 0) {
      // A placeholder keeps the result as long as singleItems, so a second square never moves up
      // into the place of the first.
      out.push_back({0, 0});
      continue;
    }
    engine::Vector2 p = b->SquarePosition(sq);
    // HandSingleTutorial::At then takes off kOffset, leaving a net shift of (+0.18, -0.18): an
    // item at (2, 3) gives (3, 2) here and the hand stands at (2.18, 2.82).
    out.push_back({p.x + 1, p.y - 1});
  }
  return out;
}

void TutorialManager::DisableSingleTutorial() {
  // Runs on every touch, so it must do nothing, and above all not set Playing, unless a single
  // tutorial is up.
  if (!singleShown) return;
  singleShown = false;
  tutorialShown = false;
  // lifted_ holds squares of both tutorials, so whatever is still raised goes back; the copy again
  // guards against erasing during the loop.
  ChangeLayerNum(std::vector<int>(lifted_), false);
  ShowOverlays();
  if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Playing);
}

void TutorialManager::ShowColorGuide() {
  LevelManager* lm = LevelManager::THIS();
  if (lm && lm->currentLevel == 5) GetSpecialItem(ItemsTypes::MULTICOLOR);
}

// ---------------------------------------------------------------- the hands

engine::Vector2 HandTutorial::At(engine::Vector2 tip, engine::Vector2 dir, float elapsed) {
  engine::Vector2 from{tip.x + 0.5f, tip.y - 0.5f};
  engine::Vector2 to{tip.x + dir.x, tip.y + dir.y};
  float dx = to.x - from.x, dy = to.y - from.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return from;
  float pass = len / kSpeed;
  // The remainder restarts the pass at its end. For a swap direction of (1, 0) the path is (0.5,
  // 0.5), about 0.707 long; after 1 s the remainder is 0.293 s, t is 0.414, and the hand is at tip
  // + (0.707, -0.293). Negative time is raised to 0, as fmod would keep its sign.
  float t = std::fmod(std::max(0.0f, elapsed), pass) / pass;
  return {from.x + dx * t, from.y + dy * t};
}

void HandTutorial::OnEnable() {
  elapsed_ = 0;
  TutorialManager* tm = tutorialManager.get();
  FieldBoard* b = tm ? tm->board() : nullptr;
  if (!b || !b->built() || tm->move.a < 0) return;
  tipPosition = b->SquarePosition(tm->move.a);
  engine::Vector2 partner = b->SquarePosition(tm->move.b);
  vDirection = {partner.x - tipPosition.x, partner.y - tipPosition.y};
  // Only the move's item may be touched while the hand shows it.
  const Board::Item* it = b->core().ItemOn(tm->move.a);
  tipItem_ = it ? b->ItemObject(it->id) : nullptr;
  if (tipItem_) tipItem_->tutorialUsable = true;
  if (LevelManager* lm = LevelManager::THIS()) lm->tutorialTime = true;
  engine::Vector2 p = At(tipPosition, vDirection, 0);
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void HandTutorial::OnDisable() {
  // tipItem_ is empty when OnEnable returned early or found no item on the square.
  if (tipItem_) tipItem_->tutorialUsable = false;
  tipItem_ = nullptr;
}

void HandTutorial::FixedUpdate() {
  elapsed_ += engine::Time::fixedDeltaTime();
  engine::Vector2 p = At(tipPosition, vDirection, elapsed_);
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

engine::Vector2 HandSingleTutorial::At(const std::vector<engine::Vector2>& positions, float elapsed,
                                       bool* over) {
  if (over) *over = false;
  if (positions.empty()) return {};
  engine::Vector2 from{positions[0].x - kOffset, positions[0].y + kOffset};
  if (positions.size() < 2) return from;
  engine::Vector2 to{positions[1].x - kOffset, positions[1].y + kOffset};
  float dx = to.x - from.x, dy = to.y - from.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // Clamping holds the hand at the target instead of overshooting. From (0, 0) to (2, 0), 0.5 s
  // gives done = 0.25. Two equal positions count as finished at once, which avoids dividing by
  // zero.
  float done = len <= 0 ? 1 : std::clamp(elapsed * kSpeed / len, 0.0f, 1.0f);
  if (over) *over = done >= 1;
  return {from.x + dx * done, from.y + dy * done};
}

void HandSingleTutorial::OnEnable() {
  elapsed_ = 0;
  positions_ = tutorialManager ? tutorialManager->GetSingleItemsPositions() : std::vector<engine::Vector2>{};
  engine::Vector2 p = At(positions_, 0);
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

// Looks the items up by square again, so it lowers those standing there now. It leaves the
// manager's lifted_ list alone; ChangeLayerNum keeps that.
void HandSingleTutorial::OnDisable() {
  FieldBoard* b = tutorialManager ? tutorialManager->board() : nullptr;
  if (!b || !b->built()) return;
  for (int sq : tutorialManager->singleItems) {
    const Board::Item* it = sq >= 0 ? b->core().ItemOn(sq) : nullptr;
    if (Item* obj = it ? b->ItemObject(it->id) : nullptr) obj->Lift(false);
  }
}

void HandSingleTutorial::FixedUpdate() {
  elapsed_ += engine::Time::fixedDeltaTime();
  bool over = false;
  engine::Vector2 p = At(positions_, elapsed_, &over);
  transform()->SetPosition({p.x, p.y, transform()->position().z});
  // Not reached with a single position, for which At leaves over false. The hand stays at the
  // target for this step and sets off again on the next, with positions read anew in case the
  // board has moved.
  if (over) {
    elapsed_ = 0;
    if (tutorialManager) positions_ = tutorialManager->GetSingleItemsPositions();
  }
}

// ---------------------------------------------------------------- the arrows

void BanDirection::Start() {
  using engine::anim::Tweens;
  using Step = engine::anim::Tweens::Step;
  for (engine::Transform* t : {Left, Right}) {
    if (!t) continue;
    Tweens::Sequence(
        t, {Step::Scale(t, {0.9f, 0.9f, 0.9f}, kStep), Step::Scale(t, {0.85f, 0.85f, 0.85f}, kStep)})
        .SetLoops(-1);
    // Mirrors the movement for the left arrow. Awake places the arrows at 0.82 to either side,
    // where this sequence also ends, so the sideways loop closes without a jump.
    float side = t == Left ? -1.0f : 1.0f;
    Tweens::Sequence(t, {Step::LocalMoveX(t, 0.9f * side, kStep), Step::LocalMoveX(t, 0.82f * side, kStep)})
        .SetLoops(-1);
  }
}

// The sequences loop without end, so they must be killed before the transforms they move are gone.
void BanDirection::OnDestroy() {
  for (engine::Transform* t : {Left, Right})
    if (t) engine::anim::Tweens::Kill(t);
}

}  // namespace Fernlace::Scripts::Core
