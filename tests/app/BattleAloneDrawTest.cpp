// The battle played alone (--page GAMEPAGE headless, the battle bot) stands under a canvas as in the
// hero scene, so its frame shows the HUD's texts: the goal line and the counters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/BattleHeadless.h"
#include "engine/core/App.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"

namespace {

namespace fs = std::filesystem;

TEST(BattleAloneDraw, TheBattleAloneDrawsItsGoalAndCounters) {
  const fs::path dir = fs::temp_directory_path() / ("kv-battlealone-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    engine::App app(options);
    Qz::GamePageScene* scene = kelvarrow::BuildHeadlessBattle();
    ASSERT_NE(scene, nullptr);
    Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, {1001, 1});
    app.StepFrames(45, 1.0 / 45);
    engine::render::DrawList list;
    engine::render::Renderer::Get().Build(list);
    std::string texts;
    for (const auto& c : list.commands)
      if (c.kind == engine::render::DrawKind::Text)
        for (const auto& run : c.runs) texts += run.text + "|";
    EXPECT_NE(texts.find("fruits to win"), std::string::npos) << texts;
    EXPECT_NE(texts.find("0|"), std::string::npos) << texts;  // the score and coin boards
  }
  fs::remove_all(dir);
}

}  // namespace
