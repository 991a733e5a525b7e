// The hero pages' text update over its 88 labels, beside the bare table reads it makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"

namespace {

struct Game {
  Game() : dir(std::filesystem::temp_directory_path() / ("kv-texts-bench-" + std::to_string(::getpid()))) {
    engine::AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    manager = engine::GameObject::Create("TextManager")->AddComponent<Qz::TextManager>();
    manager->chineseFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"chinese"});
    manager->englishFont = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"english"});
    for (const auto& e : Qz::TextManager::Labels())
      manager->*e.label = engine::GameObject::Create(e.name)->AddComponent<engine::canvas::Text>();
  }
  ~Game() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  Qz::TextManager* manager = nullptr;
};

// Every label rewritten each time: the language applied changes at every call and differs from
// the stored one, so no comparison holds.
void BM_UpdateGlobalText88Labels(benchmark::State& state) {
  Game game;
  int lang = 1, last = 0;
  for (auto _ : state) {
    game.manager->UpdateGlobalText(lang);
    last = lang;
    lang = lang % 5 + 1;  // 1..5, the stored language stays 0
  }
  if (game.manager->sellPageLottery->text() != LangInfo::GetData(1)->lang[last])
    state.SkipWithError("the labels were not written");
  state.SetItemsProcessed(state.iterations() * 88);
}
BENCHMARK(BM_UpdateGlobalText88Labels)->Unit(benchmark::kMicrosecond);

// The baseline: the 88 rows read and their texts copied, with no labels.
void BM_Read88LangInfoTexts(benchmark::State& state) {
  Game game;
  int lang = 0;
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& e : Qz::TextManager::Labels()) {
      if (e.id == 0 || e.id == 97 || e.id == 119) continue;
      std::string text = LangInfo::GetData(e.id)->lang[lang];
      bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
    lang = lang % 5 + 1;
  }
  state.SetItemsProcessed(state.iterations() * 88);
}
BENCHMARK(BM_Read88LangInfoTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
