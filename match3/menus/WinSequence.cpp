/*
 * Plays out a won field and moves a level on to its next one. Start launches PreWinAnimationsCor
 * on the level manager, which shows the skip hint, awaits PreWinLoop for the trails and
 * detonations, then stores the records and sets Win last. The routines share the manager's state:
 * `skipWin` is polled between waits to cut the loop short, and `levelData->limit` is counted down
 * as trails land. WinFlow is the way in from the level manager, and hands the wrapped flow to
 * ChangeSubLevel for the field's move.
 */
#include "match3/menus/WinSequence.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"
#include "match3/core/LevelManager.h"
#include "match3/menus/Menus.h"
#include "match3/services/CameraFit.h"
#include "match3/services/Match3Random.h"
#include "match3/services/WorldLabel.h"
#include "match3/store/InitScript.h"

namespace Fernlace::Scripts::Core {
namespace {

using engine::Log;

bool IsBonus(ItemsTypes t) {
  return t == ItemsTypes::MULTICOLOR || t == ItemsTypes::MARMALADE || t == ItemsTypes::PACKAGE ||
         t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED;
}

// The bonus items of the board still to go off (not being destroyed, not set off before).
std::vector<IItem*> PendingBonuses(IFieldBoard* board, const std::set<const engine::Object*>& done) {
  std::vector<IItem*> out;
  // No board means nothing pending, which lets the detonation loop end.
  if (!board) return out;
  for (IItem* item : board->GetItems())
    if (IsBonus(item->currentType()) && !item->destroying() && !done.count(item->component()))
      out.push_back(item);
  return out;
}

bool Settling(LevelManager* lm) {
  // Every board of the level is asked, not just the field being played, so a wait on this holds
  // until the whole level is at rest.
  if (lm->findMatchesStarted) return true;
  for (IFieldBoard* b : lm->boards())
    if (!b->IsSettled()) return true;
  return false;
}

// Where the move counter stands in the world: the top of the level camera's view, left of its centre.
engine::Vector3 MovesPosition() {
  auto* cam = engine::render::Camera::main();
  if (!cam) return {};
  const engine::Vector3 at = cam->transform()->position();
  // With the camera at (0, 0) and an orthographicSize of 5, half the view's height, this gives
  // (-1.5, 4, -1).
  return {at.x - 1.5f, at.y + cam->orthographicSize - 1.0f, -1};
}

// The skip hint's own look: "Tap to skip" low over the board, on a canvas of its own.
engine::GameObject* MakeTapToSkip() {
  auto* hint = engine::GameObject::Create("TapToSkip(Clone)");
  if (auto* cam = engine::render::Camera::main()) {
    const engine::Vector3 at = cam->transform()->position();
    hint->transform()->SetPosition({at.x, at.y - cam->orthographicSize * 0.62f, -1});
  }
  AddWorldLabel(hint, {0, 0}, {4, 0.6f}, 36)->SetText("Tap to skip");
  return hint;
}

}  // namespace

// ---- trail ----

void WinTrail::StartAnim() {
  // The target and `onArrive` are to be set before this call, as PreWinLoop does.
  StartCoroutine(Fly());
}

engine::Step WinTrail::Fly() {
  if (!GetComponent<engine::render::SpriteRenderer>()) {
    auto* spark = gameObject()->AddComponent<engine::render::SpriteRenderer>();
    spark->sprite = "WinTrail";
    spark->size = {0.45f, 0.45f};
    spark->sortingOrder = kOrder;
  }
  const engine::Vector3 from = transform()->position();
  const float began = engine::Time::time();
  // Drawn on its way: the spark closes in on where the target stands now.
  co_await engine::WaitWhile{[this, from, began] {
    // `k` is the share of the flight done: 0.1 s into a flight of 0.4 s gives 0.25. A flight of 0
    // or less lands at once.
    const float k = flight > 0 ? std::min(1.0f, (engine::Time::time() - began) / flight) : 1.0f;
    // If the target is gone the spark stops moving, but the time still runs out and the landing
    // still happens.
    if (engine::Component* t = target.get()) {
      const engine::Vector3 to = t->transform()->position();
      transform()->SetPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z});
    }
    return k < 1;
  }};
  // Called with null when the target is gone, so the receiver can still count the landing.
  if (onArrive) onArrive(target.get());
  co_await engine::WaitSeconds{0.1f};
  // PreWinLoop waits until its trail objects no longer exist, so this removal is what lets it go
  // on.
  Destroy(gameObject());
}

// ---- the sequence ----

int& WinSequence::TrailsSent() {
  struct Slot {
    int n = 0;
  };
  return engine::App::Current().Singleton<Slot>().n;
}

int WinSequence::SkipScore(int startLimit, int r, int colorLimit) {
  // Guards the division; the caller also passes 0 when there is no level data.
  if (colorLimit <= 0) {
    Log::Error("the level's colour limit is ", colorLimit, ": a skipped win pays no bonus");
    return 0;
  }
  // The product is formed in 64 bits before dividing, so it cannot overflow on the way, and the
  // fraction is dropped: a limit of 7, r 500 and a colour limit of 6 give 3500 / 6 = 583.
  return static_cast<int>(static_cast<int64_t>(std::max(0, startLimit)) * r / colorLimit);
}

void WinSequence::StoreRecords(int level, int stars, int score) {
  auto& p = engine::io::Prefs::Current();
  const std::string starsKey = InitScript::GetLevelKey(level);
  // A missing key reads as 0, so a result of 0 stars or 0 points writes nothing.
  if (p.GetInt(starsKey, 0) < stars) p.SetInt(starsKey, stars);
  const std::string scoreKey = "Score" + std::to_string(level);
  if (p.GetInt(scoreKey, 0) < score) p.SetInt(scoreKey, score);
  // Winning level 7 with 7 stored makes it 8; with 9 stored, replaying level 7 leaves it alone.
  if (p.GetInt("ReachedLevel", 0) <= level) p.SetInt("ReachedLevel", level + 1);
  p.Save();
}

void WinSequence::Start(LevelManager& lm) {
  // On an inactive or disabled manager nothing starts, so neither the records nor Win follow from
  // this call.
  if (lm.isActiveAndEnabled()) lm.StartCoroutine(PreWinAnimationsCor(&lm));
}

engine::Step WinSequence::PreWinAnimationsCor(LevelManager* lm) {
  engine::GameObject* hint = nullptr;
  // The hint's look is a design file when one ships; otherwise a bare object stands for it.
  if (engine::io::Resources::Exists("Prefabs/TapToSkip"))
    if (engine::GameObject* templ = engine::pool::Templates::Load("Prefabs/TapToSkip"))
      hint = engine::GameObject::Instantiate(templ);
  if (!hint) hint = MakeTapToSkip();
  hint->SetActive(true);
  lm->tapToSkip = hint;
  if (InitScript* store = InitScript::Instance())
    if (!store->losingLifeEveryGame && InitScript::S().lifes < store->CapOfLife) store->AddLife(1);
  // Taken before the loop, which counts the limit down and then zeroes it; a skip is paid from
  // this starting value.
  const int startLimit = lm->levelData ? std::max(0, lm->levelData->limit) : 0;
  if (!lm->skipWin) co_await PreWinLoop(lm, startLimit);
  // Tested again and not as an else, because the skip may be set while the loop is running.
  if (lm->skipWin) {
    const int r = Match3Random::Logic().Range(500, 3000);
    lm->Score += SkipScore(startLimit, r, lm->levelData ? lm->levelData->colorLimit : 0);
    // The bonus is in the score before the stars are checked, and both come before StoreRecords,
    // so the records include it.
    lm->CheckStars();
    lm->skipWin = false;
    if (lm->tapToSkip) engine::Object::Destroy(lm->tapToSkip);
    lm->tapToSkip = nullptr;
  }
  StoreRecords(lm->currentLevel, lm->stars, lm->Score);
  lm->SetGameStatus(GameState::Win);
}

engine::Step WinSequence::PreWinLoop(LevelManager* lm, int limit) {
  IFieldBoard* board = lm->field();
  const bool timed = lm->levelData && lm->levelData->limitType == LIMIT::TIME;
  // Held as Refs because trails leave 0.3 s apart and an item may be gone before its turn comes.
  std::vector<engine::Ref<engine::Component>> drawn;
  if (board)
    for (IItem* item : board->GetRandomItems(timed ? 5 : limit)) drawn.emplace_back(item->component());
  std::vector<engine::Ref<engine::GameObject>> trails;
  TrailsSent() = 0;
  for (auto& ref : drawn) {
    if (!ref) continue;  // gone meanwhile: no trail, no wait
    auto* obj = engine::GameObject::Create("winTrail");
    obj->transform()->SetPosition(MovesPosition());
    auto* trail = obj->AddComponent<WinTrail>();
    trail->target = ref;
    trail->onArrive = [timed](engine::Component* target) {
      // The manager is looked up again on landing, since this runs later and from the trail's own
      // coroutine.
      LevelManager* l = LevelManager::THIS();
      if (!l) return;
      // The move is spent even if the item has vanished or become inactive; only the change into a
      // striped item depends on it.
      if (!timed && l->levelData) l->levelData->limit -= 1;
      auto* item = target ? dynamic_cast<IItem*>(target) : nullptr;
      if (item && target->gameObject()->activeInHierarchy())
        item->BecomeBonus(Match3Random::Logic().Range(0, 2) ? ItemsTypes::HORIZONTAL_STRIPED
                                                            : ItemsTypes::VERTICAL_STRIPED);
    };
    trails.emplace_back(obj);
    ++TrailsSent();
    trail->StartAnim();
    // Trails already in the air run on their own objects, so they still land after this return.
    if (lm->skipWin) co_return;
    co_await engine::WaitSeconds{0.3f};
  }
  if (!trails.empty()) {
    if (lm->skipWin) co_return;
    // The vector lives in the coroutine's frame, which stays in place while suspended, so the
    // condition can point to it.
    auto* flying = &trails;
    co_await engine::WaitWhile{[flying] {
      return std::any_of(flying->begin(), flying->end(), [](const auto& t) { return static_cast<bool>(t); });
    }};
  }
  // Landings alone may not reach 0: a timed level is not counted down, and items gone before their
  // turn sent no trail.
  if (lm->levelData) lm->levelData->limit = 0;
  // Each bonus item goes off once; the loop ends when none is left or after the cap.
  std::set<const engine::Object*> done;
  int detonated = 0;
  // The inner loop sets off what is pending; the outer one waits for the boards to settle and
  // looks again, as the falling items may have left new bonuses.
  for (;;) {
    board = lm->field();
    // The list is rebuilt after each detonation, because one blast can take other bonuses with it
    // and leave the old pointers stale.
    for (auto pending = PendingBonuses(board, done); !pending.empty() && lm->gameStatus() != GameState::Win;
         pending = PendingBonuses(lm->field(), done)) {
      if (detonated >= kDetonationCap) {
        Log::Error("win sequence: ", detonated, " bonus items set off; the rest stay");
        // Leaves only the inner loop; the same cap is tested after the settling wait to end the
        // outer one.
        break;
      }
      IItem* item = pending.front();
      ++detonated;
      // A colour bomb fires on a random simple item's colour; with no simple item left, on a colour of
      // the level.
      if (item->currentType() == ItemsTypes::MULTICOLOR) {
        auto partner = board ? board->GetRandomItems(1) : std::vector<IItem*>{};
        item->Check(partner.empty() ? nullptr : partner.front());
      } else {
        item->Destroy();
      }
      // One that stayed (a wire took the hit, or it cannot be destroyed) is not tried again; the
      // object of one that went may come back from its pool as a new bonus.
      if (!item->destroying()) done.insert(item->component());
      if (lm->skipWin) co_return;
      co_await engine::WaitSeconds{0.1f};
    }
    if (lm->skipWin) co_return;
    co_await engine::WaitWhile{[lm] { return Settling(lm); }};
    if (detonated >= kDetonationCap || PendingBonuses(lm->field(), done).empty()) break;
  }
  if (lm->skipWin) co_return;
  // From here a skip no longer shortens the waits, but the caller still sees the flag on return
  // and pays for it.
  co_await engine::WaitSeconds{1};
  MenuReference* menus = MenuReference::THIS();
  AnimationEventManager* banner = menus ? menus->PreCompleteBanner() : nullptr;
  if (banner) banner->SetShown(true);
  co_await engine::WaitSeconds{0.5f};
  if (banner) banner->SetShown(false);
}

// ---- the next field ----

void WinSequence::ChangeSubLevel(LevelManager& lm, ILevelFlow& fly) {
  const int old = lm.CurrentSubLevel();
  // On the last field there is nowhere to go, and nothing changes.
  if (old >= lm.GetLastSubLevel()) return;
  lm.SetCurrentSubLevel(old + 1);
  engine::Vector2 offset;
  float size = 0;
  if (lm.orientationGameCameraHandle) {
    offset = lm.orientationGameCameraHandle->GetCenterOffset();
    size = lm.orientationGameCameraHandle->GetCameraParameters().size;
  }
  engine::Vector2 at = lm.field() ? lm.field()->GetPosition() : engine::Vector2{};
  // A field at (12, 0) with a centre offset of (0, 1) gives the destination (12, 1, 0). Without an
  // orientation handle the size passed is 0.
  fly.AnimateField(engine::Vector3{offset.x + at.x, offset.y + at.y, 0}, size);
}

void WinFlow::StartPreWinAnimations() {
  if (LevelManager* lm = LevelManager::THIS()) WinSequence::Start(*lm);
}

void WinFlow::ChangeSubLevel() {
  // The wrapped flow is passed, not this object, so the AnimateField call goes straight to it.
  if (LevelManager* lm = LevelManager::THIS()) WinSequence::ChangeSubLevel(*lm, *inner_);
}

}  // namespace Fernlace::Scripts::Core
