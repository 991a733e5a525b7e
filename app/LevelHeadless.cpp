#include <cstdio>

#include "app/Match3Game.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "match3/board/LevelBot.h"
#include "match3/board/LevelScene.h"

namespace kelvarrow {

void BuildLevelGame(engine::App& app, int level) {
  app.scenes().Register("Level", [level] {
    auto scene = Fernlace::Scripts::Core::BuildLevelScene();
    scene.stage->standInMenus = false;
    InstallLevelPieces();
    scene.stage->StartCoroutine(scene.stage->StartSoon(level));
  });
  app.scenes().LoadScene("Level");
}

int RunLevelBot(engine::App& app, int level, uint64_t seed, int64_t frames, bool hint) {
  (void)app;
  Fernlace::Scripts::Core::LevelBotOptions options;
  options.level = level;
  options.seed = seed;
  options.hint = hint;
  // Zero or a negative count leaves the bot's default cap in place.
  if (frames > 0) options.frameCap = frames;
  // The game's own menus, store and ads, as a level opened from the home has them.
  options.setUp = [](Fernlace::Scripts::Core::LevelScene& scene) {
    scene.stage->standInMenus = false;
    InstallLevelPieces();
  };
  auto result = Fernlace::Scripts::Core::PlayLevelBot(options);
  if (!result.started) {
    std::fprintf(stderr, "kelvarrow: level %d cannot be played\n", level);
    return 1;
  }
  std::printf("%s\n%s\n", result.line.c_str(), result.summary.c_str());
  // 3 marks a run that started but ended undecided, distinct from 1 for a level that never
  // started.
  return result.decided ? 0 : 3;
}

}  // namespace kelvarrow
