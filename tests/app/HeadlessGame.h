// The game as the binary builds it, headless on a fresh data folder of its own, on a device in a given
// language, stepped at 60 frames a second until the home stands; and the walk over the hero pages from
// the hub that the screen tests take.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeroScene.h"
#include "app/Options.h"
#include "app/SavePreset.h"
#include "app/ShowWindow.h"
#include "engine/core/App.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/PageType.h"

namespace kvtest {

class HeadlessGame {
 public:
  // `name` makes the folder this test's own; `device` is the device's language, as
  // KELVARROW_SYSTEM_LANGUAGE gives it.
  HeadlessGame(const std::string& name, const char* device)
      : dir_(std::filesystem::temp_directory_path() / ("kv_" + name + "_" + std::to_string(::getpid()))) {
    ::setenv("KELVARROW_SYSTEM_LANGUAGE", device, 1);
    std::filesystem::remove_all(dir_);
    engine::AppOptions options;
    options.dataDir = dir_.string();
    options.headless = true;
    app_ = std::make_unique<engine::App>(options);
    kelvarrow::BuildGame(*app_);
  }
  ~HeadlessGame() {
    app_.reset();
    std::filesystem::remove_all(dir_);
    ::unsetenv("KELVARROW_SYSTEM_LANGUAGE");
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  engine::App& app() { return *app_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Step(1.0 / 60);
  }
  template <class Pred>
  bool StepUntil(Pred done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) app_->Step(1.0 / 60);
    return done();
  }
  // The start-up road has handed the home over (the hero scene's hub has shown by then).
  bool UntilHome() { return StepUntil(kelvarrow::HomeHandedOver, 3000); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::App> app_;
};

// A save preset written by the game's own saves, as --save-preset writes it: at the hand-over, the
// run then ending. `frame` steps the app one frame (at most `frames` of them) until that run has asked
// to quit; false when it never did.
template <class Frame>
bool WriteSavePreset(engine::App& app, kelvarrow::SavePreset preset, Frame frame, int frames = 2000) {
  kelvarrow::WriteSavePresetAtHandOver(app, preset);
  for (int i = 0; i < frames && !app.QuitRequested(); ++i) frame();
  return app.QuitRequested();
}
inline bool WriteSavePreset(engine::App& app, kelvarrow::SavePreset preset) {
  return WriteSavePreset(app, preset, [&app] { app.Step(1.0 / 60); });
}

// The battle's own pages, in a run's order.
inline constexpr Qz::PageType kBattlePages[] = {Qz::PageType::GAMEPAGE, Qz::PageType::PAUSEPAGE,
                                                Qz::PageType::GAMEENDPAGE, Qz::PageType::GAMEENDPAGELOSE};

inline bool IsBattlePage(Qz::PageType page) {
  return std::find(std::begin(kBattlePages), std::end(kBattlePages), page) != std::end(kBattlePages);
}

// Every hero page a walk from the hub switches to (not the logo and loading pages, which show on their
// way only), the battle's own last: a page left mid-battle would keep the battle's camera for the pages
// after it.
inline std::vector<Qz::PageType> HeroPagesToWalk() {
  std::vector<Qz::PageType> pages;
  for (int p = 0; p < Qz::kPageCount; ++p) {
    const auto page = static_cast<Qz::PageType>(p);
    if (page != Qz::PageType::LOGOPAGE && page != Qz::PageType::LOADINGPAGE && !IsBattlePage(page))
      pages.push_back(page);
  }
  pages.insert(pages.end(), std::begin(kBattlePages), std::end(kBattlePages));
  return pages;
}

// The switch to `page` as its button on the hub makes it: the battle of game 1001's first stage.
inline kelvarrow::HeroPageOption HeroPageFromHub(Qz::PageType page) {
  const std::string name = Qz::PageTypeName(page);
  if (page == Qz::PageType::GAMEPAGE) return {name, 1001, 1, 3};
  return {name, -1, -1, 1};
}

}  // namespace kvtest
