#include "app/Match3Home.h"

#include "app/Match3Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/Sprite.h"
#include "match3/board/LevelScene.h"
#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "match3/services/SoundBase.h"
#include "match3/store/InitScript.h"

namespace kelvarrow {

namespace m3 = Fernlace::Scripts::Core;

m3::LevelManager* Match3Home::Levels() {
  if (m3::LevelManager* lm = m3::LevelManager::THIS()) return lm;
  if (!m3::SoundBase::Instance()) {
    engine::GameObject* sound = engine::GameObject::Create("SoundBase");
    sound->AddComponent<m3::SoundBase>();
    engine::Object::DontDestroyOnLoad(sound);
  }
  // The level's scene in the home's own: camera and level manager, boards, pools, then the store and
  // the menus, whose way out leads back to the home windows.
  m3::LevelScene scene = m3::BuildLevelScene();
  scene.stage->standInMenus = false;
  InstallLevelPieces();
  return scene.manager;
}

void Match3Home::PlayClickSound() {
  Levels();
  if (auto* sound = m3::SoundBase::Instance()) sound->PlayOneShot(sound->click);
}

int32_t Match3Home::allLevel() {
  Levels();
  return m3::HomePort::AllLevel();
}

void Match3Home::SetAnimaMove(bool isAnimaMove) {
  Levels();
  m3::HomePort::SetAnimaMove(isAnimaMove);
}

void Match3Home::SetBoostFlag(Qz::Match3Booster booster, int32_t value) {
  Levels();
  int marmalade = m3::HomePort::BeforePlayBoost(101);
  int packages = m3::HomePort::BeforePlayBoost(102);
  int colorBombs = m3::HomePort::BeforePlayBoost(103);
  switch (booster) {
    case Qz::Match3Booster::Marmalade:
      marmalade = value;
      break;
    case Qz::Match3Booster::Package:
      packages = value;
      break;
    case Qz::Match3Booster::ColorfullBomb:
      colorBombs = value;
      break;
  }
  m3::HomePort::SetBeforePlayBoosts(marmalade, packages, colorBombs);
}

std::optional<Qz::Match3LevelView> Match3Home::LoadLevel(bool) {
  // At the home a level is always loaded for play: LoadLevel(true), no boards.
  Levels();
  auto level = m3::HomePort::LoadLevelView();
  if (!level) return std::nullopt;
  Qz::Match3LevelView view;
  view.level = level->level;
  for (const auto& t : level->targets) view.TargetCounters.push_back({t.sprites, t.count});
  for (const auto& f : level->fields) {
    Qz::Match3FieldView field;
    for (const auto& c : f.cells)
      field.levelSquares.push_back({c.block, c.obstacle, c.blockLayer, c.obstacleLayer});
    view.fields.push_back(std::move(field));
  }
  return view;
}

int32_t Match3Home::currentLevel() {
  return Levels()->currentLevel;
}

void Match3Home::StartGame() {
  m3::LevelManager* lm = Levels();
  // A level plays at its own 60 frames a second; the hero battle, in the same game, sets its 45.
  engine::Time::SetTargetFrameRate(60);
  if (!m3::HomePort::StartGame()) {
    int32_t level = engine::io::Prefs::Current().GetInt("OpenLevel", 0);
    engine::Log::Warning("match-3 level ", level, " did not start; home again");
    if (onNotPlayed) onNotPlayed(level);
    return;
  }
  if (lm->boards().empty()) {
    engine::Log::Warning("match-3 level ", lm->currentLevel,
                         " has no board to play on in this build; home again");
    lm->SetGameStatus(m3::GameState::Map);
    if (onNotPlayed) onNotPlayed(lm->currentLevel);
  }
}

void Match3Home::SetOpenLevel(int32_t level) {
  m3::InitScript::S().openLevel = level;
}

std::vector<Qz::Match3UITarget> Match3Home::TargetContainersForUI() {
  std::vector<Qz::Match3UITarget> out;
  m3::LevelManager* lm = m3::LevelManager::THIS();
  if (!lm || !lm->levelData) return out;
  for (const m3::TargetCounter* t : lm->levelData->GetTargetContainersForUI())
    out.push_back({t->GetTargetName(), t->extraObject});
  return out;
}

void Match3Home::SetMainCameraDepth(float depth) {
  // The level's own camera (the level manager's object): the hero scene's camera stands in the same
  // game, and whichever is main at the call must not be the one raised, or the board reads the
  // finger through the hero's view.
  m3::LevelManager* lm = Levels();
  if (auto* camera = lm ? lm->GetComponent<engine::render::Camera>() : nullptr)
    camera->depth = depth;
  else
    engine::Log::Debug("no level camera for depth ", depth);
}

}  // namespace kelvarrow
