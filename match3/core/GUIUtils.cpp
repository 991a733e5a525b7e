/*
 * Carries a player from the home into a level and answers the home's questions about levels. The
 * functions keep no state of their own: they look up the LevelManager through THIS() and read or
 * write its fields, with a fallback when there is none. LoadLevelView and StartGame both load the
 * "OpenLevel" record into that manager, so the later call replaces the data of the earlier one.
 * Booster counts must be set before StartGame, because entering PrepareGame places them on the
 * board and clears them.
 */
#include "match3/core/GUIUtils.h"

#include "engine/core/Log.h"
#include "match3/core/LevelManager.h"
#include "match3/levels/LevelLoader.h"
#include "match3/store/InitScript.h"

namespace Fernlace::Scripts::Core {

bool GUIUtils::StartGame() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) {
    engine::Log::Error("no level manager: the level cannot start");
    return false;
  }
  // The record first: a level that cannot be played costs nothing and leaves the home as it was.
  if (!lm->LoadLevel(true)) return false;
  // The levels' own counter: every start refills it to 10 and spends one (the home's lives gate the
  // Play buttons).
  int lifes = lm->store->GetLife();
  // The counter is refilled before it is tested, so with an InitScript store the refusal below
  // cannot happen; another store is judged by its own GetLife().
  if (dynamic_cast<InitScript*>(lm->store.get())) lifes = InitScript::S().lifes = 10;
  if (lifes <= 0 && !lm->DebugSettings.AI) return false;
  lm->tutorial->AddEvent();
  lm->store->SpendLife(1);
  // This comes last because it builds the boards and raises OnLevelLoaded before it returns, so
  // the tutorial must already be hooked in.
  lm->SetGameStatus(GameState::PrepareGame);
  return true;
}

namespace HomePort {

// Example: EmptySquare, SugarSquare, SugarSquare gives block SugarSquare with 2 layers and no
// obstacle. Runs after the second are dropped.
CellView OlderForm(const SquareBlocks& cell) {
  if (cell.IsHole()) return {};
  // Runs of equal kinds, bottom up, less the base square.
  std::vector<std::pair<SquareTypes, int>> runs;
  for (size_t i = 0; i < cell.blocks.size(); ++i) {
    SquareTypes t = cell.blocks[i].squareType;
    // Only the bottom layer is skipped as the base; an EmptySquare higher up would count as a run.
    if (i == 0 && t == SquareTypes::EmptySquare) continue;
    if (!runs.empty() && runs.back().first == t)
      ++runs.back().second;
    else
      runs.emplace_back(t, 1);
  }
  auto value = [](SquareTypes t) { return static_cast<int>(t); };
  CellView view{value(SquareTypes::EmptySquare), 1, value(SquareTypes::NONE), 0};
  if (runs.empty()) return view;
  SquareTypes first = runs[0].first;
  bool underItems =
      first == SquareTypes::SugarSquare || first == SquareTypes::JellyBlock || first == SquareTypes::BigBlock;
  if (underItems || runs.size() > 1) {
    view.block = value(first);
    view.blockLayer = runs[0].second;
    if (runs.size() > 1) {
      view.obstacle = value(runs[1].first);
      view.obstacleLayer = runs[1].second;
    }
  } else {
    view.obstacle = value(first);
    view.obstacleLayer = runs[0].second;
  }
  return view;
}

std::optional<LevelView> LoadLevelView() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !lm->LoadLevel(true)) return std::nullopt;
  LevelView view;
  view.level = lm->currentLevel;
  for (const auto& c : lm->levelData->TargetCounters) {
    std::vector<std::string> sprites = c.extraObjects;
    // A target without a sprite list falls back to its single sprite, if it has one.
    if (sprites.empty() && !c.extraObject.empty()) sprites.push_back(c.extraObject);
    view.targets.push_back({c.GetTargetName(), c.count, c.extraObject, std::move(sprites)});
  }
  for (const auto& f : lm->levelData->fields) {
    FieldView fv{f.maxRows, f.maxCols, {}, {}};
    for (const auto& cell : f.levelSquares) {
      fv.squares.emplace_back(cell.IsHole() ? "NONE" : std::string(NameOf(cell.blocks.back().squareType)));
      fv.cells.push_back(OlderForm(cell));
    }
    view.fields.push_back(std::move(fv));
  }
  return view;
}

bool StartGame() {
  return GUIUtils::StartGame();
}

// Works before a manager exists by reading the debug settings afresh.
int AllLevel() {
  if (LevelManager* lm = LevelManager::THIS()) return lm->DebugSettings.allLevel;
  return LoadingManager::LoadDebugSettings().allLevel;
}

bool IsAnimaMove() {
  LevelManager* lm = LevelManager::THIS();
  return lm && lm->isAnimaMove;
}

// The flag is used up when the Tutorial state plays its animation.
void SetAnimaMove(bool value) {
  if (LevelManager* lm = LevelManager::THIS()) lm->isAnimaMove = value;
}

void SetBeforePlayBoosts(int marmalade, int packages, int colorBombs) {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return;
  lm->BoostMarmalade = marmalade;
  lm->BoostPackage = packages;
  lm->BoostColorfullBomb = colorBombs;
}

int BeforePlayBoost(int propID) {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return 0;
  switch (propID) {
    case 101:
      return lm->BoostMarmalade;
    case 102:
      return lm->BoostPackage;
    case 103:
      return lm->BoostColorfullBomb;
    default:
      return 0;
  }
}

}  // namespace HomePort
}  // namespace Fernlace::Scripts::Core
