// What the campaign bot adds to a frame: a new player's home (the lead-in up) stepped a second at a
// time with the bot's look after each frame (the saved values and invariants each frame, the stage
// walked for its targets a few times a second; it never taps, so both sides play the same game),
// beside the same second without it, measured in turns in one game.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CampaignBot.h"
#include "app/Options.h"
#include "app/ShowWindow.h"
#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;

void BM_CampaignFrame(benchmark::State& state) {
  for (const char* server : {"KELVARROW_WEB_URL", "KELVARROW_UPDATE_URL"}) ::setenv(server, "", 1);
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const fs::path data = fs::temp_directory_path() / ("kv_bench_campaign_" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    engine::AppOptions options;
    options.dataDir = data.string();
    engine::App app(options);
    kelvarrow::BuildGame(app);
    for (int i = 0; i < 1200 && !kelvarrow::HomeHandedOver(); ++i) app.Step(1.0 / 60);
    if (!kelvarrow::HomeHandedOver()) {
      state.SkipWithError("the game did not reach the home");
      return;
    }
    kelvarrow::CampaignOptions campaign;
    campaign.lookOnly = true;
    kelvarrow::CampaignLooker bot(campaign);
    constexpr int kFrames = 60;
    bench::SideBySide(
        state,
        [&] {
          for (int i = 0; i < kFrames; ++i) {
            app.Step(1.0 / 60);
            bot.Look(1.0 / 60);
          }
        },
        [&] {
          for (int i = 0; i < kFrames; ++i) app.Step(1.0 / 60);
        });
  }
  fs::remove_all(data);
}
BENCHMARK(BM_CampaignFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
