// The result page's init in the shipped hero scene (budget 0.5 ms; budgetShare is the share of it):
// the record's figures, buttons, hero boxes, sounds, the results count written to the preference
// store, the stamp step started. The record changes every iteration (stage and juice). An error
// logged in the timed loop fails it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/GameEndPage.h"
#include "hero/pages/SceneFile.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;
using namespace Qz;

void BM_ResultPageInit(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  AppOptions options;
  const auto dir = std::filesystem::temp_directory_path() / "kv-bench-resultpage";
  std::filesystem::remove_all(dir);
  options.dataDir = dir.string();
  App app(options);
  // As the game sets it up: a player with saved values, and the start object hosting the managers.
  PlayerInfo::InitNewPlayer();
  GameObject::Create("GameMain");
  GameObject* scene = BuildHeroSceneFile();
  if (!scene) return state.SkipWithError("no hero scene");
  scene->SetActive(true);
  auto* pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEENDPAGE});
  app.StepFrames(2, 1.0 / 45);
  auto* page = pm->Page(PageType::GAMEENDPAGE)->gameObject()->GetComponent<GameEndPage>();
  if (!page) return state.SkipWithError("no result page");
  page->setRecoverTime = [](int) {};
  PlayerInfo::SetHeroSelectList({1001, 2001, 3001});
  GameEndInfo info;
  info.isWin = true, info.gameMode = LIMITEDMODE;
  int i = 0;
  bench::LoggedErrors errors;
  errors.Arm(true);
  for (auto _ : state) {
    info.selectLv = 1 + i % 90, info.curGameLevel = 1000 + info.selectLv, info.fragmentInc = i++ % 50;
    NoticeUI::Broadcast(NoticeID::INITGAMEENDPAGE, {info});
  }
  errors.Arm(false);
  if (!errors.Check(state)) return;
  if (!page->view().showing() || page->stageText->text().empty())
    state.SkipWithError("the page did not show");
  state.counters["budgetShare"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.5e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResultPageInit)->Unit(benchmark::kMicrosecond);

}  // namespace
