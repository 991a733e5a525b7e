// The kelvarrow and kelvarrow-sdl binaries (app/Drivers.h): parses the command line, builds the App
// and runs it (app/Run.cpp).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/BattleBot.h"
#include "app/BattleHeadless.h"
#include "app/CampaignBot.h"
#include "app/Drivers.h"
#include "app/Options.h"
#include "app/ShowWindow.h"
#include "engine/core/App.h"

int main(int argc, char** argv) {
  kelvarrow::Options options;
  std::string error;
  if (!kelvarrow::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "kelvarrow: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kelvarrow::UsageText(), stdout);
    return 0;
  }
  engine::AppOptions appOptions;
  appOptions.seed = options.seed;
  appOptions.headless = options.headless || options.botLevel > 0 || options.botBattle.gameId > 0;
  if (kelvarrow::NeedsDrivers(options, appOptions.headless)) kelvarrow::HandOverToDrivers(argv);
  if (options.botCampaign) {
    kelvarrow::CampaignOptions campaign;
    campaign.seed = options.seed;
    campaign.dataDir = options.dataDir;
    campaign.frames = options.frames;
    return kelvarrow::RunCampaign(campaign);
  }
  appOptions.dataDir = options.dataDir;
  if (options.botBattle.gameId > 0 && options.dataDir.empty()) {
    // Without a data folder the battle bot plays on a fresh one of its own, removed afterwards: a
    // saved winning streak changes a run, so the same seed then gives the same lines, and no player's
    // saves change.
    std::string dir = (std::filesystem::temp_directory_path() / "kelvarrow-bot-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
      std::fprintf(stderr, "kelvarrow: no temporary data folder for the bot\n");
      return 1;
    }
    int rc = 0;
    {
      appOptions.dataDir = dir;
      engine::App app(appOptions);
      rc = kelvarrow::RunBattleBot(app, options.botBattle, options.frames, options.record, options.input,
                                   options.screenshot);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
  }
  engine::App app(appOptions);
  if (options.checkLevels) return kelvarrow::CheckLevels(options.checkLevelsDir);
  // The battle bot plays headless, with or without --headless.
  if (options.botBattle.gameId > 0)
    return kelvarrow::RunBattleBot(app, options.botBattle, options.frames, options.record, options.input,
                                   options.screenshot);
  if (options.headless && options.heroPage.page == "GAMEPAGE")
    return kelvarrow::RunBattleHeadless(app, options.heroPage, options.frames, options.input,
                                        options.screenshot);
  // The bot plays headless, with or without --headless.
  if (options.botLevel > 0) {
    return kelvarrow::RunLevelBot(app, options.botLevel, options.seed, options.frames, options.botHint);
  }
  if (options.level > 0) {
    kelvarrow::BuildLevelGame(app, options.level);
  } else {
    kelvarrow::BuildGame(app);
  }
  if (!options.heroPage.page.empty()) kelvarrow::OpenHeroPage(app, options.heroPage);
  if (options.botBattle.mainScene) kelvarrow::PlayBattlesOnTheMainScene();
  if (!options.show.empty()) kelvarrow::ShowWindowAtHandOver(app, options.show);
  if (options.savePreset != kelvarrow::SavePreset::None)
    kelvarrow::WriteSavePresetAtHandOver(app, options.savePreset);
  const int rc = kelvarrow::RunGame(app, options);
  return kelvarrow::ShowAskedForNoWindow() ? 2 : rc;
}
