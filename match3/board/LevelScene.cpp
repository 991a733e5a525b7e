#include "match3/board/LevelScene.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/Curve.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/render/Sprite.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/FlyToTarget.h"
#include "match3/board/HintAI.h"
#include "match3/board/LevelWidgets.h"
#include "match3/board/Tutorial.h"
#include "match3/services/CameraFit.h"
#include "match3/services/LevelEvents.h"
#include "match3/services/Match3Random.h"
#include "match3/services/ObjectPooler.h"
#include "match3/services/WorldLabel.h"

namespace Fernlace::Scripts::Core {

namespace {

using engine::Vector2;
using engine::Vector3;

// The flow port, handed to the stage while it lives.
class StageFlow : public ILevelFlow {
 public:
  explicit StageFlow(LevelStage* s) : stage(s) {}
  engine::Ref<LevelStage> stage;
  void AnimateField(Vector3 destination, float size) override {
    if (stage) stage->AnimateField(destination, size);
  }
  void ShowSquareAnima(std::function<void()> done) override {
    if (stage) {
      stage->ShowSquareAnima(std::move(done));
    } else if (done) {
      done();
    }
  }
  void NoMatches() override {
    if (stage) stage->NoMatches();
  }
  void StartHintSearch() override {
    if (stage) stage->StartHintSearch();
  }
  void RestartIdleItemsDirection() override {
    if (stage) stage->RestartIdleItemsDirection();
  }
};

// The pre-play banner's stand-in: its end enters Tutorial in the next frame.
class StageMenus : public ILevelMenus {
 public:
  explicit StageMenus(std::function<void()> prePlay) : prePlay_(std::move(prePlay)) {}
  void ShowPrePlay() override { prePlay_(); }

 private:
  std::function<void()> prePlay_;
};

FieldBoard* PlayedBoard() {
  LevelManager* lm = LevelManager::THIS();
  IFieldBoard* b = lm ? lm->field() : nullptr;
  return b ? dynamic_cast<FieldBoard*>(b) : nullptr;
}

// A move made as a finger makes it: a touch on the item (which ends a shown tutorial, or is refused
// when the tutorial lets only its own item be touched), a drag onto the partner, the release.
bool PlayAsTouch(Board::Move m) {
  LevelManager* lm = LevelManager::THIS();
  FieldBoard* b = PlayedBoard();
  if (!lm || !b || !b->built()) return false;
  const Board::Item* it = b->core().ItemOn(m.a);
  Item* item = it ? b->ItemObject(it->id) : nullptr;
  if (!item) return false;
  const int before = b->core().MoveID();
  Vector2 from = b->SquarePosition(m.a), to = b->SquarePosition(m.b);
  lm->Touch(from);
  if (item->dragThis) item->SwitchDirection(from - to);
  lm->Release();
  return b->core().MoveID() != before || !b->IsSettled();
}

}  // namespace

void LevelStage::AnimateField(Vector3 destination, float size) {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || lm->animStarted) return;
  lm->animStarted = true;
  if (size <= 0) {
    // No camera fit in the scene: the fly frames the field itself. Between the HUD's panels when it
    // shows them, else its centre in the middle of the screen and its width on it, with a cell to spare.
    auto* hud = GetComponent<LevelHud>();
    FieldBoard* b = PlayedBoard();
    const bool hudShown = b && hud && hud->view();
    const FieldRect top = hudShown ? hud->Panel("panel") : FieldRect{};
    const FieldRect bottom = hudShown ? hud->Panel("bottomPanel") : FieldRect{};
    if (hudShown && (top.height > 0 || bottom.height > 0)) {
      CameraFitInput in;
      in.field = b->GetFieldRect();
      in.screenWidth = hud->view()->width;
      in.screenHeight = hud->view()->height;
      in.topPanel = top;
      in.bottomPanel = bottom;
      CameraParameters fit = FitPortrait(in);
      size = fit.size;
      destination = {fit.position.x, fit.position.y - kFlyHeight, destination.z};
    } else if (b) {
      FieldRect r = b->GetFieldRect();
      auto* cam = GetComponent<engine::render::Camera>();
      float aspect = cam ? 1 / std::max(0.01f, cam->aspect()) : 1280.f / 720.f;
      size = std::max((r.width + 2) * aspect * 0.5f, (r.height + 2) * 0.5f);
      Vector2 c = r.center();
      destination = {c.x, c.y - kFlyHeight, destination.z};
    } else {
      size = 5;
    }
  }
  StartCoroutine(Fly(destination, size));
}

engine::Step LevelStage::Fly(Vector3 destination, float size) {
  engine::Transform* t = transform();
  auto* cam = GetComponent<engine::render::Camera>();
  Vector3 from = t->position();
  float dx = destination.x - from.x, dy = destination.y - from.y;
  float distance = std::sqrt(dx * dx + dy * dy);
  float duration = distance / kFlySpeed;
  engine::anim::AnimationCurve x({{0, from.x, 0, 0}, {duration, destination.x, 0, 0}});
  float start = engine::Time::time();
  while ((engine::Time::time() - start) * kFlySpeed < distance) {
    float at = engine::Time::time() - start;
    t->SetLocalPosition({x.Evaluate(at), kFlyHeight, 0});
    if (cam) {
      float k = std::min(1.0f, engine::Time::deltaTime() * 5);
      cam->orthographicSize += (size - cam->orthographicSize) * k;
    }
    co_await engine::NextFixedStep{};
  }
  if (cam) cam->orthographicSize = size;
  t->SetPosition({destination.x, destination.y + kFlyHeight, destination.z});
  co_await engine::WaitSeconds{0.5f};
  LevelManager* lm = LevelManager::THIS();
  if (!lm) co_return;
  lm->animStarted = false;
  lm->GameStart();
}

void LevelStage::ShowSquareAnima(std::function<void()> done) {
  StartCoroutine(AnimalIntro(std::move(done)));
}

engine::Step LevelStage::AnimalIntro(std::function<void()> done) {
  co_await engine::WaitRealtime{0.1f};
  FieldBoard* b = PlayedBoard();
  int animal = -1;
  if (b && b->built())
    for (int sq = 0; sq < b->core().Cols() * b->core().Rows() && animal < 0; ++sq)
      if (b->core().SquareAt(sq).type == SquareTypes::SolidAnimalBlock) animal = sq;
  if (animal < 0) {
    engine::Log::Warning("level ", LevelManager::THIS() ? LevelManager::THIS()->currentLevel : 0,
                         " opens an animal box but its field has none; the level goes on");
    if (done) done();
    co_return;
  }
  // The animal of the level's "IngredientsAnimal" target flies from the panel into its box.
  std::string sprite = "IngredientsAnimal";
  if (LevelManager* lm = LevelManager::THIS(); lm && lm->levelData)
    for (const auto& c : lm->levelData->TargetCounters)
      if (c.GetTargetName() == "IngredientsAnimal" && !c.extraObject.empty()) sprite = c.extraObject;
  FlyToTarget* fly = FlyToTarget::instance();
  if (!fly) {
    if (done) done();
    co_return;
  }
  fly->SetFlyToBox(b->SquarePosition(animal), sprite, b->AnimalBoxParts(animal),
                   b->AnimalHealthDisplay(animal), std::move(done));
}

void LevelStage::RestartIdleItemsDirection() {
  StartCoroutine(IdleItemsDirection(++idleGeneration_));
}

engine::Step LevelStage::IdleItemsDirection(int generation) {
  FieldBoard* board = PlayedBoard();
  if (!board || !board->HasSeveralDirections()) co_return;
  engine::Ref<FieldBoard> ref(board);
  co_await engine::WaitSeconds{3};
  while (generation == idleGeneration_ && ref) {
    LevelManager* lm = LevelManager::THIS();
    if (!lm) co_return;
    if (lm->gameStatus() == GameState::Playing && !lm->findMatchesStarted && ref->IsSettled()) {
      for (const auto& group : ref->IdleHintGroups()) {
        auto finished = std::make_shared<bool>(false);
        for (Item* it : group) it->DirectionAnimation([finished] { *finished = true; });
        // Items that leave the board meanwhile never call back: a move ends the wait too.
        while (!*finished && generation == idleGeneration_ && LevelManager::THIS() &&
               LevelManager::THIS()->gameStatus() == GameState::Playing &&
               !LevelManager::THIS()->findMatchesStarted)
          co_await engine::NextFrame{};
        if (!ref) co_return;
      }
    }
    co_await engine::WaitSeconds{1};
    co_await engine::WaitSeconds{3};
  }
}

void LevelStage::NoMatches() {
  if (FieldBoard* b = PlayedBoard()) b->Reshuffle();
}

void LevelStage::StartHintSearch() {
  // One search routine for the level: a new start points it at the board played and begins again.
  if (!hints_) {
    hints_ = gameObject()->AddComponent<AI>();
    hints_->stream = &Match3Random::Cosmetic();
    hints_->noMatches = [this] { NoMatches(); };
    hints_->canSearch = [] {
      LevelManager* lm = LevelManager::THIS();
      return lm && (lm->gameStatus() == GameState::Playing || lm->gameStatus() == GameState::Tutorial);
    };
    hints_->shownMove = [](Board::Hint* h) {
      TutorialManager* t = TutorialManager::THIS();
      if (!t || !t->tutorialShown || t->move.a < 0) return false;
      h->move = t->move;
      h->items = t->items;
      return true;
    };
    hints_->play = [](Board::Move m) { return PlayAsTouch(m); };
  }
  LevelManager* lm = LevelManager::THIS();
  hints_->field = PlayedBoard();
  hints_->automaticPlay = lm && lm->DebugSettings.AI;
  hints_->tutorialOnly = lm && lm->gameStatus() == GameState::Tutorial;
  hints_->Restart();
}

engine::Step LevelStage::EnterTutorial() {
  co_await engine::NextFrame{};
  if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Tutorial);
}

engine::GameObject* MakeItemTemplate(const std::string& name, bool withBody) {
  auto* obj = engine::GameObject::Create(name);
  obj->SetActive(false);
  obj->AddComponent<Item>();
  obj->AddComponent<engine::anim::Animator>();
  if (withBody) {
    auto* body = engine::GameObject::Create("Sprite");
    body->transform()->SetParent(obj->transform(), false);
    body->AddComponent<engine::anim::Animator>();
  }
  if (name == NameOf(ItemsTypes::TimeBomb)) {
    // The blast wave of a bomb that goes off (switched on by its explosion).
    auto* wave = engine::GameObject::Create("wave");
    wave->transform()->SetParent(obj->transform(), false);
    auto* r = wave->AddComponent<engine::render::SpriteRenderer>();
    r->sprite = "BombWave";
    r->size = {0.5f, 0.5f};
    r->color = {1, 0.85f, 0.6f, 0.5f};
    r->sortingOrder = Item::kWaveOrder;
    wave->SetActive(false);
  }
  return obj;
}

engine::Step LevelStage::StartSoon(int level) {
  co_await engine::NextFrame{};  // the pools fill at the scene's first frame
  if (LevelManager* lm = LevelManager::THIS()) StartLevel(*lm, level);
}

namespace {

// The floating score's text: white over a dark outline, tinted by the destroyed item's colour.
class ScoreText : public engine::Cloneable<ScoreText, engine::Behaviour>, public IScoreText {
 public:
  void SetScore(const std::string& text, int colorIndex) override {
    static const engine::canvas::Color kTints[] = {{1.0f, 0.45f, 0.45f, 1}, {0.5f, 1.0f, 0.5f, 1},
                                                   {0.55f, 0.7f, 1.0f, 1},  {1.0f, 0.95f, 0.45f, 1},
                                                   {0.9f, 0.55f, 1.0f, 1},  {1.0f, 0.7f, 0.35f, 1}};
    auto* label = GetComponentInChildren<engine::canvas::Text>(true);
    if (!label) return;
    label->SetText(text);
    if (colorIndex >= 0 && colorIndex < static_cast<int>(std::size(kTints)))
      label->color = kTints[colorIndex];
  }
};

// The floating score's template (inactive): its text on a canvas a hundredth of a world unit to its
// unit.
engine::GameObject* MakePopupScore() {
  auto* popup = engine::GameObject::Create("PopupScore");
  popup->AddComponent<ScoreText>();
  AddWorldLabel(popup, {0, 0}, {1, 0.5f}, 36);
  popup->SetActive(false);
  return popup;
}

}  // namespace

LevelScene BuildLevelScene(bool draw) {
  LevelScene s;
  // The items' pools, one per kind, as the design data lists them (effects' pools are the effects').
  auto* pools = engine::GameObject::Create("ObjectPooler");
  s.pooler = pools->AddComponent<ObjectPooler>();
  const auto& design = Board::DesignData::Shipped(engine::io::Paths::ResourcesPath().string());
  auto* templates = engine::GameObject::Create("ItemTemplates");
  templates->SetActive(false);
  for (const auto& p : design.pools) {
    if (p.poolName.rfind("FireworkSplash", 0) == 0) continue;
    engine::GameObject* t = MakeItemTemplate(p.poolName, true);
    t->transform()->SetParent(templates->transform(), false);
    s.pooler->AddItem({t, p.poolName, p.amountToPool, p.shouldExpand});
  }
  // The boards' template: copied once per field by PrepareGame.
  auto* templ = engine::GameObject::Create("FieldBoard");
  s.boardTemplate = templ->AddComponent<FieldBoard>();
  s.boardTemplate->draw = draw;
  templ->SetActive(false);
  auto* fields = engine::GameObject::Create("FieldsParent");

  s.camera = engine::GameObject::Create("Main Camera");
  s.camera->SetTag("MainCamera");
  s.camera->AddComponent<engine::render::Camera>();
  s.stage = s.camera->AddComponent<LevelStage>();
  s.tutorial = s.camera->AddComponent<TutorialManager>();
  // The flying sprite's origin: the camera, so the panel stands near the top of the screen.
  auto* fly = engine::GameObject::Create("FlyToTarget");
  fly->transform()->SetParent(s.camera->transform(), false);
  s.fly = fly->AddComponent<FlyToTarget>();
  // The level's HUD and the clock of timed levels.
  s.camera->AddComponent<LevelClock>();
  if (draw) s.camera->AddComponent<LevelHud>();
  s.camera->AddComponent<MenuWidgets>();  // the menus' level number and target pictures, once they exist
  s.manager = s.camera->AddComponent<LevelManager>();
  if (auto* hud = s.camera->GetComponent<LevelHud>())
    s.manager->InGameBoosts.assign(hud->boosts.begin(), hud->boosts.end());
  s.manager->FieldBoardTemplate = templ;
  // Floating scores are a look: a scene that draws nothing makes none.
  if (draw) s.manager->popupScore = MakePopupScore();
  s.manager->FieldsParent = fields;
  s.manager->flow = std::make_shared<StageFlow>(s.stage);
  // The tutorial lives on its object; the manager holds it without owning it.
  s.manager->tutorial = std::shared_ptr<ILevelTutorial>(std::shared_ptr<void>{}, s.tutorial);
  engine::Ref<LevelStage> stage(s.stage);
  s.manager->menus = std::make_shared<StageMenus>([stage] {
    if (stage && stage->standInMenus) stage->StartCoroutine(stage->EnterTutorial());
  });
  return s;
}

bool StartLevel(LevelManager& manager, int level) {
  manager.currentLevel = level;
  manager.CurrentRebornTime = 0;
  if (!manager.LoadLevel(level, true)) {
    engine::Log::Error("level ", level, " cannot be played: its record does not load");
    return false;
  }
  manager.tutorial->AddEvent();
  manager.SetGameStatus(GameState::PrepareGame);
  return true;
}

}  // namespace Fernlace::Scripts::Core
