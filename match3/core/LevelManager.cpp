/*
 * Runs a match-3 level from its stored record to the win or the loss. SetGameStatus is the hub: it
 * stores the state and at once does that state's entry work, handing screens, effects and timing
 * to the menus, flow, store, tutorial and ads ports. A level must be loaded with LoadLevel before
 * PrepareGame is entered, which creates the boards and then fills them. Update feeds presses to
 * Touch and Release while the level is played, and CheckWinLose compares targets and limit to
 * choose the next state. Board queries work on field(), the board of the current sublevel.
 */
#include "match3/core/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "config/CollectData.h"
#include "engine/anim/Tweens.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/pool/Templates.h"
#include "engine/render/Input.h"
#include "engine/render/Sprite.h"
#include "match3/levels/LevelLoader.h"
#include "match3/services/CameraFit.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/Match3Random.h"
#include "match3/services/SoundBase.h"
#include "match3/services/TemplateComponents.h"
#include "match3/store/Boosts.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"
#include "player/StatsModule.h"

namespace Fernlace::Scripts::Core {
namespace {

using engine::Log;
using engine::Vector2;
using engine::Vector3;

// Kept as a singleton of the App, so the manager is looked up through the running App and not
// through a global.
struct ManagerSlot {
  engine::Ref<LevelManager> instance;
};
ManagerSlot& Slot() {
  return engine::App::Current().Singleton<ManagerSlot>();
}

// The scene object that marks a restart (the test mode restarts only once per marker).
class RestartLevelMarker : public engine::Behaviour {};

void SendUseProp(int propID, int level) {
  if (auto* stats = Qz::StatsModule::Instance()) stats->OnUsePropEvent(propID, level);
}

// The point where a segment from `a` to `b` first enters a disc, as a distance from `a`; none when it
// misses. A segment of no length is a point query.
std::optional<float> SegmentEntry(Vector2 a, Vector2 b, Vector2 c, float r) {
  // Example: from (0,0) to (2,0) with a disc at (1,0.3) of radius 0.5, t is 0.5, the nearest point
  // is (1,0) and miss2 is 0.09. The half chord is 0.4, so the disc is entered 0.6 from the start.
  Vector2 d = b - a;
  float len2 = d.sqrMagnitude();
  float t = len2 > 0 ? std::clamp(Vector2::Dot(c - a, d) / len2, 0.f, 1.f) : 0.f;
  Vector2 nearest = a + d * t;
  float miss2 = (c - nearest).sqrMagnitude();
  if (miss2 > r * r) return std::nullopt;
  float len = std::sqrt(len2);
  float along = len > 0 ? t * len - std::sqrt(std::max(0.f, r * r - miss2)) : 0.f;
  // A start point already inside the disc would give a negative distance; it is held to 0.
  return std::max(0.f, along);
}

}  // namespace

// Null when no App runs, before Awake and after OnDestroy, so callers have to test it.
LevelManager* LevelManager::THIS() {
  return engine::App::HasCurrent() ? Slot().instance.get() : nullptr;
}

// Without a manager the game counts as being on the map.
GameState LevelManager::GetGameStatus() {
  auto* lm = THIS();
  return lm ? lm->gameStatus() : GameState::Map;
}

void LevelManager::Awake() {
  Slot().instance = this;
  RegisterTemplateComponents();
  RegisterBoostTemplates();  // the blasts of the Bomb and ExplodeArea boosts, which Touch loads
  DebugSettings = LoadingManager::LoadDebugSettings();
  // The names must match the strings that EnterState passes to Invoke, which finds the method by
  // name.
  RegisterMethod("ShowFailedWord", [this] { menus->ShowFailedWord(); });
  RegisterMethod("SetFailed", [this] { menus->ShowPreFailed(false); });
  RegisterMethod("SetBombFailed", [this] { menus->ShowPreFailed(true); });
  // The callback outlives a single call, so it looks the manager up each time instead of capturing
  // this.
  Qz::PlayerServices::Get().match3FallingSpeed = []() -> std::optional<int32_t> {
    auto* lm = THIS();
    if (!lm) return std::nullopt;
    return lm->DebugSettings.FallingSpeed;
  };
}

void LevelManager::Start() {
  engine::anim::Tweens::Init(800);
  if (orientationGameCameraHandle) {
    // Asks for field() on every call, so the camera follows a change of sublevel.
    orientationGameCameraHandle->board = [this] { return field(); };
    orientationGameCameraHandle->offsetFieldPosition = offsetFieldPosition;
    orientationGameCameraHandle->mayRefit = [this] {
      // In Map and PrepareGame the boards may be absent or still being built, so the camera is not
      // refitted to them.
      return GameStatus_ != GameState::Map && GameStatus_ != GameState::PrepareGame;
    };
    orientationGameCameraHandle->keepPosition = [this] {
      return GameStatus_ == GameState::ChangeSubLevel || GameStatus_ == GameState::WaitForPopup;
    };
  }
}

void LevelManager::OnDestroy() {
  // Only the manager in the slot clears it; if a newer one has already taken over in Awake, its
  // slot and callback stay.
  if (Slot().instance.get() == this) {
    Slot().instance.reset();
    Qz::PlayerServices::Get().match3FallingSpeed = nullptr;
  }
}

// ---- state ----

void LevelManager::SetGameStatus(GameState value) {
  // Stored before the entry work because that work reads it: PrepareGame, for one, creates boards
  // only when the status is not Map.
  GameStatus_ = value;
  ads->CheckAdsEvents(value);
  EnterState(value);
}

// Does the work of entering a state once, at the moment of the change. States not listed here need
// none.
void LevelManager::EnterState(GameState state) {
  switch (state) {
    case GameState::PrepareGame:
      flow->StartHintSearch();
      CrosssceneData::Get().passLevelCounter += 1;
      // PrepareGame creates the board objects and GenerateLevel fills them, so the order is fixed.
      // The event follows once levelLoaded is true, so listeners find a finished level.
      PrepareGame();
      GenerateLevel();
      levelLoaded = true;
      Events().OnLevelLoaded.Raise();
      break;
    case GameState::Tutorial:
      if (isAnima() && isAnimaMove) {
        // Cleared before the animation starts, so it plays once for each time the home sets the
        // flag. The tutorial event then waits for the animation's end.
        isAnimaMove = false;
        flow->ShowSquareAnima([] { Events().OnWaitForTutorial.Raise(); });
      } else {
        Events().OnWaitForTutorial.Raise();
      }
      break;
    case GameState::Playing:
      flow->StartHintSearch();
      break;
    case GameState::PreFailed:
      ads->CacheRewarded();
      // The word appears after 1 second and the pre-failed menu after 3, so the word has 2 seconds
      // to itself.
      Invoke("ShowFailedWord", 1);
      Invoke("SetFailed", 3);
      break;
    case GameState::GameOver:
      menus->ShowMenuFailed();
      Events().OnLose.Raise();
      break;
    case GameState::ChangeSubLevel:
      // On the last sublevel there is nothing to move to, so the request is ignored.
      if (currentSubLevel_ != GetLastSubLevel()) flow->ChangeSubLevel();
      break;
    case GameState::PreWinAnimations:
      // Reset before the win sequence starts, so its bonus count begins at 0.
      finishBonusCounter = 0;
      flow->StartPreWinAnimations();
      break;
    case GameState::Win: {
      Events().OnMenuComplete.Raise();
      menus->ShowMenuComplete();
      // Progress is stored on entering Win, without waiting for the player to close the menu.
      SaveLevelWon(currentLevel, DebugSettings.allLevel);
      if (auto* s = SoundBase::Instance(); s && s->complete.size() > 1) s->PlayOneShot(s->complete[1]);
      if (winRewardAmount > 0) store->ShowGemsReward(winRewardAmount);
      Events().OnWin.Raise();
      break;
    }
    case GameState::WaitForPopup: {
      flow->RestartIdleItemsDirection();
      float size = 0;
      Vector2 offset;
      if (orientationGameCameraHandle) {
        size = orientationGameCameraHandle->GetCameraParameters().size;
        offset = orientationGameCameraHandle->GetCenterOffset();
      }
      // The field is moved to its own position plus the camera's centre offset; without a camera
      // handle both offset and size stay 0.
      Vector2 at = field() ? field()->GetPosition() : Vector2{};
      flow->AnimateField(Vector3{offset.x + at.x, offset.y + at.y, 0}, size);
      break;
    }
    case GameState::BombFailed:
      Invoke("SetBombFailed", 0.3f);
      break;
    default:
      break;
  }
}

void LevelManager::SetCurrentSubLevel(int value) {
  currentSubLevel_ = value;
  // Sublevels count from 1 here and from 0 in the level data, so sublevel 2 is index 1. Both must
  // change together, so use this setter.
  if (levelData) levelData->currentSublevelIndex = value - 1;
}

// Null entries and entries without the board port are left out, so an index here need not match
// one in fieldBoards.
std::vector<IFieldBoard*> LevelManager::boards() const {
  std::vector<IFieldBoard*> out;
  for (const auto& c : fieldBoards)
    if (auto* b = c ? dynamic_cast<IFieldBoard*>(c.get()) : nullptr) out.push_back(b);
  return out;
}

// Null before the boards exist or when the sublevel is out of range, which is why the queries
// below test it.
IFieldBoard* LevelManager::field() const {
  int i = currentSubLevel_ - 1;
  if (i < 0 || i >= static_cast<int>(fieldBoards.size()) || !fieldBoards[i]) return nullptr;
  return dynamic_cast<IFieldBoard*>(fieldBoards[i].get());
}

BoostType LevelManager::ActivatedBoostType() const {
  return activatedBoost_ ? activatedBoost_->type() : BoostType::None;
}

// Activates a boost, or releases the active one when given null. Releasing during PrepareGame or
// Playing spends it and unlocks the others. ExtraMoves and ExtraTime act at once and take two
// passes: with 3 moves left, the first pass stores the boost, locks the others and raises the
// limit to 8, and the second releases and spends it.
void LevelManager::SetActivatedBoost(IBoostIcon* value) {
  for (;;) {
    if (!value && activatedBoost_ &&
        (GameStatus_ == GameState::PrepareGame || GameStatus_ == GameState::Playing)) {
      store->SpendBoost(activatedBoost_->type());
      UnLockBoosts();
    }
    activatedBoost_ = value;
    // Must follow the assignment above, since LockBoosts spares the type that is active.
    if (value) LockBoosts();
    BoostType t = ActivatedBoostType();
    if (t != BoostType::ExtraMoves && t != BoostType::ExtraTime) return;
    SendUseProp(104, currentLevel);
    if (levelData) levelData->limit += levelData->limitType == LIMIT::MOVES ? 5 : 30;
    value = nullptr;  // it has acted: released, which spends it
  }
}

engine::Step LevelManager::ResetBlock(int move) {
  // Lifts a drag block after 3 seconds if moveID is still the same. If it has changed, the block
  // belongs to an older move and this timer leaves the flag alone.
  co_await engine::WaitSeconds{3};
  if (moveID == move) dragBlocked_ = false;
}

void LevelManager::SetDragBlocked(bool value) {
  dragBlocked_ = value;
  if (isActiveAndEnabled()) StartCoroutine(ResetBlock(moveID));
}

// ---- loading and level start ----

bool LevelManager::LoadLevel(bool forplay) {
  int level = engine::io::Prefs::Current().GetInt("OpenLevel", 0);
  // GetInt gives 0 when nothing is stored, so a new player opens level 1.
  if (level == 0) level = 1;
  // A stored level outside the shipped ones is held to them.
  int last = std::max(1, DebugSettings.allLevel);
  // With allLevel 50, a stored 73 opens level 50. The preference itself is not rewritten, and an
  // allLevel of 0 still leaves level 1.
  if (level < 1 || level > last) {
    Log::Warning("OpenLevel ", level, " is not a level (1 to ", last, "); level ", std::clamp(level, 1, last),
                 " opens");
    level = std::clamp(level, 1, last);
  }
  CurrentRebornTime = 0;
  currentLevel = level;
  return LoadLevel(level, forplay);
}

// On failure levelData is left null, not at the previous level, so code that runs afterwards has
// to allow for that.
bool LevelManager::LoadLevel(int level, bool forplay) {
  levelLoaded = false;
  // Only the record: the boards are built by PrepareGame.
  levelData = LoadingManager::LoadForPlay(level, forplay);
  return levelData != nullptr;
}

// Clears the play state of the last round and creates one inactive-template copy per field of the
// record. The boards get their data here but no squares yet; GenerateLevel creates those.
void LevelManager::PrepareGame() {
  SetActivatedBoost(nullptr);
  Score = 0;
  moveID = 0;
  finishBonusCounter = 0;
  stars = 0;
  SetDragBlocked(false);
  findMatchesStarted = false;
  fieldBoards.clear();
  EnableMap(false);
  // Done before boards and boosters are made, because placing boosters draws from this random
  // source.
  Match3Random::Get().BeginLevel(currentLevel);
  if (GameStatus_ != GameState::Map && levelData && FieldBoardTemplate) {
    for (const auto& f : levelData->fields) {
      engine::GameObject* obj = engine::GameObject::Instantiate(FieldBoardTemplate);
      if (!obj) continue;
      obj->SetActive(true);
      auto* board = FindPort<IFieldBoard>(obj);
      if (!board) {
        Log::Error("the board template has no board");
        engine::Object::Destroy(obj);
        // A template without the board port costs that field its board, and the loop goes on with
        // the next.
        continue;
      }
      board->SetFieldData(f);
      fieldBoards.emplace_back(board->component());
    }
  }
  // Set after the boards are in the list, so field() now returns the first one.
  SetCurrentSubLevel(1);
  flow->InitProgressBar();
  // Only the boost that fits the limit is shown: extra moves or extra time. Missing level data
  // counts as a moves level.
  bool moves = !levelData || levelData->limitType == LIMIT::MOVES;
  for (auto* b : InGameBoosts) {
    if (b->type() == BoostType::ExtraMoves) b->SetShown(moves);
    if (b->type() == BoostType::ExtraTime) b->SetShown(!moves);
  }
  Events().OnEnterGame.Raise();
}

void LevelManager::GenerateLevel() {
  auto all = boards();
  Vector2 last;
  for (size_t k = 0; k < all.size(); ++k) {
    engine::Transform* t = all[k]->component()->transform();
    if (FieldsParent) t->SetParent(FieldsParent->transform());
    // Boards stand 15 units apart so that they do not share the view: x is -0.9, 14.1, 29.1 and so
    // on.
    t->SetPosition(Vector3{15.f * k - 0.9f, 0, -10});
    all[k]->CreateField();
    last = all[k]->GetPosition();
  }
  if (levelData)
    std::erase_if(levelData->TargetCounters, [](const TargetCounter& c) {
      // A target counted from the level whose count comes to 0 has nothing to collect, so it is
      // removed.
      return c.targetLevel.setCount == SetCount::FromLevel && c.GetCountForSquares(false) == 0;
    });
  // The manager starts 10 units to the right of the last board, less the field offset. With no
  // boards, last stays at (0,0).
  transform()->SetPosition(Vector3{last.x + 10 - offsetFieldPosition.x, last.y - offsetFieldPosition.y, -10});
  SetPreBoosts();
}

void LevelManager::SetPreBoosts() {
  IFieldBoard* board = field();
  // Places one kind of booster on random items of the current board. The store is charged one
  // spend per kind, whatever the count. The count then drops to 0, so another start does not place
  // them again.
  auto place = [&](int& count, BoostType spend, auto typeOf) {
    if (count <= 0) return;
    store->SpendBoost(spend);
    if (board)
      for (IItem* item : board->GetRandomItems(count)) item->BecomeBonus(typeOf());
    count = 0;
  };
  place(BoostPackage, BoostType::Packages, [] { return ItemsTypes::PACKAGE; });
  place(BoostColorfullBomb, BoostType::MulticolorCandy, [] { return ItemsTypes::MULTICOLOR; });
  place(BoostStriped, BoostType::Stripes, [] {
    // Drawn anew for each item, so one purchase can give both directions.
    return Match3Random::Logic().Range(0, 2) ? ItemsTypes::HORIZONTAL_STRIPED : ItemsTypes::VERTICAL_STRIPED;
  });
  place(BoostMarmalade, BoostType::Marmalade, [] { return ItemsTypes::MARMALADE; });
}

// Only the first sublevel shows the pre-play screen; later ones go straight to Playing.
void LevelManager::GameStart() {
  if (currentSubLevel_ == 1) {
    menus->ShowPrePlay();  // its end sets Tutorial
  } else {
    Events().OnSublevelChanged.Raise();
    SetGameStatus(GameState::Playing);
  }
}

// Decides whether the level is won, lost, moved to the next sublevel or goes on. While some limit
// is left, a win needs all targets reached and nothing still to move out.
void LevelManager::CheckWinLose() {
  if (!levelData) return;
  GameState before = GameStatus_;
  bool decided = false;
  if (levelData->limit > 0) {
    if (levelData->IsTotalTargetReached() && !levelData->WaitForMoveOut()) {
      SetGameStatus(GameState::PreWinAnimations);
      decided = true;
    } else {
      // Only while a field is left to move to: on the last field the level plays on to its limit.
      int boardCount = GetLastSubLevel();
      // With 3 boards, sublevels 1 and 2 can lead on, and sublevel 3 cannot.
      if (levelData->IsTargetReachedSublevel() && boardCount >= 2 && currentSubLevel_ < boardCount)
        SetGameStatus(GameState::ChangeSubLevel);
      // Looks at the items of every board, not just the current one. The first bomb whose timer
      // has run out settles the state and ends the check.
      for (IFieldBoard* b : boards())
        for (IItem* item : b->GetItems())
          if (auto timer = item->bombTimer(); timer && *timer <= 0) {
            SetGameStatus(GameState::BombFailed);
            return;
          }
    }
  } else {
    // The limit may have dropped below 0; it is set to 0 before the state changes, so what reads
    // it then sees no negative rest.
    levelData->limit = 0;
    SetGameStatus(levelData->IsTotalTargetReached() ? GameState::PreWinAnimations : GameState::PreFailed);
    decided = true;
  }
  (void)before;
  if (decided && DebugSettings.AI) {
    Log::Debug(GameStatus_ == GameState::PreWinAnimations ? "win " : "lose ", " score ", Score, " stars ",
               stars, " moves/time rest ", levelData->limit);
    RestartLevel();
  }
}

// True when an entry of the collection has its locked value equal to the current level. Keys are
// tried from 1 to the number of entries, and gaps are skipped.
bool LevelManager::isAnima() const {
  const auto& root = CollectData::GetRoot();
  for (int key = 1; key <= static_cast<int>(root.size()); ++key) {
    auto it = root.find(key);
    if (it != root.end() && it->second->locked == currentLevel) return true;
  }
  return false;
}

bool LevelManager::IsTestRestart() const {
  return DebugSettings.AI && DebugSettings.testLevel > 0 && !FindObjectOfType<RestartLevelMarker>(true);
}

void LevelManager::RestartLevel() {
  auto* marker = engine::GameObject::Create("RestartLevel");
  marker->AddComponent<RestartLevelMarker>();
  // The marker has to survive the scene load, since IsTestRestart looks for it afterwards to stop
  // a second restart.
  engine::Object::DontDestroyOnLoad(marker);
  flow->RestartLevel();
}

// Switches between the map view (camera size 5.3) and the level view (camera size 4). The
// manager's own camera is preferred, with the main camera as a fallback.
void LevelManager::EnableMap(bool enable) {
  auto* cam = GetComponent<engine::render::Camera>();
  if (!cam) cam = engine::render::Camera::main();
  if (cam) cam->orthographicSize = 5.3f;
  if (enable) {
    if (mapCamera && cam) {
      Vector3 p = mapCamera->transform()->position();
      mapCamera->transform()->SetPosition(Vector3{0, cam->transform()->position().y, p.z});
    }
    if (IsTestRestart()) {
      engine::io::Prefs::Current().SetInt("OpenLevel", DebugSettings.testLevel);
      RestartLevel();
    }
  } else if (cam) {
    cam->orthographicSize = 4;
  }
  if (mapCamera) mapCamera->SetEnabled(enable);
  if (LevelsMap) {
    // Set to the opposite first, so the second call is a real change and the map's enable or
    // disable handling runs even if it was already in the wanted state.
    LevelsMap->SetActive(!enable);
    LevelsMap->SetActive(enable);
  }
  if (Level) Level->SetActive(!enable);
  // Without a camera the manager's own transform is moved instead.
  engine::Transform* camT = cam ? cam->transform() : transform();
  camT->SetPosition(Vector3{0, -1, 0});
  // Destroy takes effect later, so the loop below uses DestroyImmediate: a copy that was still
  // findable by name would keep the loop running forever.
  if (tapToSkip) Destroy(tapToSkip);
  tapToSkip = nullptr;
  while (auto* skip = engine::GameObject::Find("TapToSkip(Clone)")) engine::Object::DestroyImmediate(skip);
  for (IFieldBoard* b : boards()) Destroy(b->component()->gameObject());
  camT->SetPosition(Vector3{0, -1, 0});
}

// The tests run in rising order, so one big jump in score passes through all of them: from 0 stars
// to 3 in a single call. Stars are not taken away here.
void LevelManager::CheckStars() {
  if (!levelData) return;
  if (Score >= levelData->star1 && stars <= 0) stars = 1;
  if (Score >= levelData->star2 && stars < 2) stars = 2;
  if (Score >= levelData->star3 && stars < 3) stars = 3;
}

void LevelManager::ShowPopupScore(int value, Vector3 pos, int color) {
  if (!showPopupScores || !popupScore) return;
  engine::GameObject* obj = engine::GameObject::Instantiate(popupScore);
  if (!obj) return;
  obj->SetActive(true);
  obj->transform()->SetPosition(pos);
  // A colour index outside the table (a negative one too) keeps the template's colours.
  int index = color >= 0 && color < scoresColorsCount ? color : -1;
  if (auto* text = FindPort<IScoreText>(obj)) text->SetScore(std::to_string(value), index);
  if (auto* canvas = engine::GameObject::Find("CanvasScore"))
    obj->transform()->SetParent(canvas->transform());
  // Set after the parenting, because changing the parent can alter the local scale.
  obj->transform()->SetLocalScale(Vector3{1 / 1.5f, 1 / 1.5f, 1 / 1.5f});
  Destroy(obj, 0.3f);
}

void LevelManager::StripedShow(engine::GameObject* obj, bool horizontal) {
  if (!obj || !stripesEffect) return;
  engine::GameObject* fx = engine::GameObject::Instantiate(stripesEffect);
  if (!fx) return;
  fx->SetActive(true);
  fx->transform()->SetPosition(obj->transform()->position());
  fx->transform()->SetRotation(engine::Quaternion{});
  // The effect is drawn for a horizontal stripe, so a vertical one is turned by a quarter.
  if (!horizontal) fx->transform()->SetEulerAngles(Vector3{0, 0, -90});
  Destroy(fx, 1);
}

// Leaves the active type unlocked so that the player can still use it; with no active boost every
// icon is locked.
void LevelManager::LockBoosts() {
  for (auto* b : InGameBoosts)
    if (b->type() != ActivatedBoostType()) b->LockBoost();
}

void LevelManager::UnLockBoosts() {
  for (auto* b : InGameBoosts) b->UnLockBoost();
}

void LevelManager::DestroyItems(bool withoutEffects) {
  IFieldBoard* board = field();
  if (!board) return;
  for (IItem* item : board->GetItems()) {
    // Only plain items go: bonus items, and those already being destroyed, are left alone.
    if (item->destroying() || item->currentType() != ItemsTypes::NONE) continue;
    if (withoutEffects) {
      item->Disappear();
    } else {
      item->Destroy();
    }
  }
}

// ---- board queries ----

ISquare* LevelManager::GetSquare(int col, int row, bool safe) const {
  IFieldBoard* b = field();
  return b ? b->GetSquare(col, row, safe) : nullptr;
}

// Squares of the current board's row from left to right, without holes. The list can be shorter
// than maxCols, so an index in it is not a column.
std::vector<ISquare*> LevelManager::GetRowSquare(int row) const {
  std::vector<ISquare*> out;
  IFieldBoard* b = field();
  if (!b) return out;
  for (int col = 0; col < b->fieldData().maxCols; ++col)
    if (ISquare* s = b->GetSquare(col, row, true); s && !s->IsNone()) out.push_back(s);
  return out;
}

std::vector<ISquare*> LevelManager::GetColumnSquare(int col) const {
  std::vector<ISquare*> out;
  IFieldBoard* b = field();
  if (!b) return out;
  for (int row = 0; row < b->fieldData().maxRows; ++row)
    if (ISquare* s = b->GetSquare(col, row, true); s && !s->IsNone()) out.push_back(s);
  return out;
}

// Unlike GetRowSquare this takes the items, so squares that hold none are skipped as well.
std::vector<IItem*> LevelManager::GetRow(int row) const {
  std::vector<IItem*> out;
  IFieldBoard* b = field();
  if (!b) return out;
  for (int col = 0; col < b->fieldData().maxCols; ++col)
    if (ISquare* s = b->GetSquare(col, row, true); s && s->item()) out.push_back(s->item());
  return out;
}

std::vector<IItem*> LevelManager::GetColumn(int col) const {
  std::vector<IItem*> out;
  IFieldBoard* b = field();
  if (!b) return out;
  for (int row = 0; row < b->fieldData().maxRows; ++row)
    if (ISquare* s = b->GetSquare(col, row, true); s && s->item()) out.push_back(s->item());
  return out;
}

// The 3 by 3 block around the square, its centre included: at most 9. Positions off the board,
// such as column -1, are asked for safely and dropped when null.
std::vector<ISquare*> LevelManager::GetSquaresAroundSquare(const ISquare* square) const {
  std::vector<ISquare*> out;
  IFieldBoard* b = field();
  if (!b || !square) return out;
  for (int row = square->row() - 1; row <= square->row() + 1; ++row)
    for (int col = square->col() - 1; col <= square->col() + 1; ++col)
      if (ISquare* s = b->GetSquare(col, row, true)) out.push_back(s);
  return out;
}

// For each square of the 3 by 3 block, casts a line from the centre to it and takes the item
// nearest that square among the first hits. If the target square is empty, the nearest hit can be
// the centre's own item, so the result may hold it and may hold repeats.
std::vector<IItem*> LevelManager::GetItemsAround8(const ISquare* square) const {
  std::vector<IItem*> out;
  IFieldBoard* b = field();
  if (!b || !square) return out;
  std::vector<IItem*> items = b->GetItems();
  const Vector2 from = square->position();
  for (ISquare* target : GetSquaresAroundSquare(square)) {
    const Vector2 to = target->position();
    // The cast: the discs the line meets, in order along it, the first three of them.
    std::vector<std::pair<float, IItem*>> hits;
    for (IItem* item : items)
      if (auto at = SegmentEntry(from, to, item->position(), item->radius())) hits.emplace_back(*at, item);
    // A stable sort keeps items at equal distance in board order, so the same board gives the same
    // result.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& c) { return a.first < c.first; });
    if (hits.size() > 3) hits.resize(3);
    IItem* best = nullptr;
    float bestDistance = 0;
    for (auto& [along, item] : hits) {
      float d = Vector2::Distance(item->position(), to);
      if (!best || d < bestDistance) best = item, bestDistance = d;
    }
    if (best) out.push_back(best);
  }
  return out;
}

// Adds the centre's own item at the end, even if it is already in the list.
std::vector<IItem*> LevelManager::GetItemsAround9(const ISquare* square) const {
  std::vector<IItem*> out = GetItemsAround8(square);
  if (square && field() && square->item()) out.push_back(square->item());
  return out;
}

// Where discs overlap, the item whose centre is nearest to the point wins; a point outside all
// discs picks nothing.
IItem* LevelManager::PickItem(Vector2 world) const {
  IFieldBoard* b = field();
  if (!b) return nullptr;
  IItem* best = nullptr;
  float bestDistance = 0;
  for (IItem* item : b->GetItems()) {
    float d = Vector2::Distance(item->position(), world);
    if (d <= item->radius() && (!best || d < bestDistance)) best = item, bestDistance = d;
  }
  return best;
}

// ---- the frame ----

void LevelManager::Touch(Vector2 world) {
  IItem* item = PickItem(world);
  if (!item) return;
  // Remembered before the checks below, so Release reaches the item even when the touch itself is
  // turned down.
  lastTouchedItem = item->component();
  if ((tutorialTime && !item->tutorialUsableItem()) || dragBlocked_) return;
  Events().OnStartPlay.Raise();
  tutorial->DisableSingleTutorial();
  tutorialTime = false;
  const BoostType boost = ActivatedBoostType();
  // An item of these two types cannot be blasted; with a blast boost active, touching one falls
  // through to the ordinary drag.
  const bool blastable =
      item->currentType() != ItemsTypes::MULTICOLOR && item->currentType() != ItemsTypes::INGREDIENT;
  auto blast = [&](const char* path, int order) {
    engine::GameObject* templ = engine::pool::Templates::Load(path);
    engine::GameObject* fx = templ ? engine::GameObject::Instantiate(templ) : nullptr;
    if (!fx) return;  // logged by the template store
    fx->SetActive(true);
    engine::Transform* at = item->component()->transform();
    fx->transform()->SetPosition(at->position());
    fx->transform()->SetRotation(at->rotation());
    if (auto* r = fx->GetComponent<engine::render::SpriteRenderer>()) r->sortingOrder = order;
    // The effect is told its square here; the sound, the block and the release of the boost are
    // left to the caller.
    if (auto* anim = FindPort<IBoostAnimation>(fx)) anim->SetSquare(item->square());
  };
  if (boost == BoostType::ExplodeArea && blastable) {
    if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->boostBomb);
    SetDragBlocked(true);
    blast("Boosts/area_explosion", 4);
    // Released after the blast is made; while Playing, this spends the boost and unlocks the
    // others.
    SetActivatedBoost(nullptr);
    return;
  }
  if (boost == BoostType::Bomb && blastable) {
    // With the quit dialog open the touch is dropped and the boost stays active.
    if (menus->ReallyQuitShown()) return;
    SendUseProp(106, currentLevel);
    if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->boostColorReplace);
    SetDragBlocked(true);
    blast("Boosts/simple_explosion", 6);
    SetActivatedBoost(nullptr);
    return;
  }
  if (item->square() && item->square()->CanGoOut()) item->BeginDrag(world);
}

void LevelManager::Release() {
  if (!lastTouchedItem) return;
  // The reference is held as a component, so the item port has to be looked up again.
  if (auto* item = dynamic_cast<IItem*>(lastTouchedItem.get())) item->EndDrag();
}

void LevelManager::RunDebugKeys() {
  using engine::render::Input;
  if (Input::GetKeyDown(DebugSettings.Regen)) flow->NoMatches();
  if (Input::GetKeyDown(DebugSettings.Win)) {
    // A forced win needs at least one star; stars already earned are kept.
    stars = std::max(stars, 1);
    SetGameStatus(GameState::PreWinAnimations);
  }
  // Leaves one unit of the limit, so the level ends through CheckWinLose in the usual way.
  if (Input::GetKeyDown(DebugSettings.Lose) && levelData) levelData->limit = 1;
  if (Input::GetKeyDown(DebugSettings.Restart)) {
    store->AddLife(1);
    RestartLevel();
  }
  if (Input::GetKeyDown(DebugSettings.SubSwitch)) SetGameStatus(GameState::ChangeSubLevel);
  if (Input::GetKeyUp(DebugSettings.Back)) {
    if (GameStatus_ == GameState::Playing) menus->ShowMenuPause();
    if (GameStatus_ == GameState::Map) engine::App::Current().Quit();
  }
}

void LevelManager::Update() {
  using engine::render::Input;
  if (DebugSettings.enableHotkeys) RunDebugKeys();
  // Only while a level runs: a pause elsewhere (the hero mode's) keeps its own time scale.
  if (GameStatus_ != GameState::Map)
    engine::Time::SetTimeScale(GameStatus_ == GameState::Playing ? DebugSettings.TimeScaleItems
                                                                 : DebugSettings.TimeScaleUI);
  // Tested before the return below, which would otherwise hide presses made during the win
  // animations.
  if (GameStatus_ == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) skipWin = true;
  if (GameStatus_ != GameState::Playing && GameStatus_ != GameState::Tutorial) return;
  if (Input::GetMouseButtonDown(0)) {
    auto* cam = GetComponent<engine::render::Camera>();
    if (!cam) cam = engine::render::Camera::main();
    if (cam) {
      // Presses arrive in screen pixels, while items are picked by their place in the world.
      Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
      Touch(Vector2{w.x, w.y});
    }
  }
  if (Input::GetMouseButtonUp(0)) Release();
}

void SaveLevelWon(int level, int allLevel) {
  // Winning the last level opens nothing further, so nothing is stored.
  if (level >= allLevel) return;
  auto& prefs = engine::io::Prefs::Current();
  // Replaying an old level must not lower progress: winning level 7 with 12 stored keeps 12, and
  // with 7 stored gives 8. The player's own counter below follows the same rule, a missing one
  // counting as 0.
  prefs.SetInt("OpenLevel", std::max(prefs.GetInt("OpenLevel", 0), level + 1));
  auto counter = Qz::PlayerInfo::GetGameLv(1001);
  Qz::PlayerInfo::SetGameLv(1001, std::max(counter ? counter->lv : 0, level + 1));
}

}  // namespace Fernlace::Scripts::Core
