// The hero sound player's repeat limits, on a sound table of our own and a recorder for clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/AudioInfo.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Actions.h"
#include "hero/battle/AudioManager.h"

namespace {

using namespace engine;
using Qz::AudioManager;
using Qz::AudioType;

// A resources folder holding the clips of the table below.
class HeroSound : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests running side by side do not
  // share one, and a folder left under the same name is removed first. It is declared before app
  // because members are built in declaration order and app's options read dir.
  std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("kv-sound-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d / "game" / "Sounds");
    std::filesystem::copy_file(std::filesystem::path(KV_RESOURCES_DIR) / "settings.json",
                               d / "settings.json");
    // Each clip is a four-byte file, enough to exist at the path its table row names.
    for (const char* clip : {"coinfly", "diamondfly", "button", "blockstop", "injure", "die"})
      std::ofstream(d / "game" / "Sounds" / (std::string(clip) + ".wav")) << "RIFF";
    return d;
  }();
  App app{[this] {
    AppOptions o;
    o.resourcesDir = dir.string();
    return o;
  }()};
  platform::ActionRecorder actions;
  audio::AudioRecorder sounds;
  AudioManager* player = nullptr;

  ~HeroSound() override { std::filesystem::remove_all(dir); }

  void SetUp() override {
    // The enum value becomes the row's key in the table, so PlayAudio's type and the row must
    // agree.
    auto row = [](AudioType t, std::string path) {
      return ::AudioInfo{static_cast<int>(t), std::move(path), ""};
    };
    ::AudioInfo::SetRoot(::AudioInfo::BuildMap({
        row(AudioType::SP_COINFLY, "game/Sounds/coinfly"),
        row(AudioType::SP_DIAMONDFLY, "game/Sounds/diamondfly"),
        row(AudioType::SP_NORMALBUTTON, "game/Sounds/button"),
        row(AudioType::GP_BLOCKSTOP, "game/Sounds/blockstop"),
        row(AudioType::GP_HEROINJURE, "game/Sounds/injure"),
        row(AudioType::GP_HERODIE, "game/Sounds/die"),
        row(AudioType::BLOCK_GAMEPAGE, "game/Sounds/"),
        row(AudioType::REPLACEGOODS, "game/Sounds/../../../etc/passwd"),
    }));
    player = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    // At scale 1.5 a step of 1/45 s is 1/30 s of game time, so the 0.2 s window is 6 steps and the
    // 5 s window 150.
    Time::SetTimeScale(1.5f);
    app.Step(1.0 / 45);  // Start: the window timers run
  }
  int Played(const std::string& clip) const {
    return static_cast<int>(std::count_if(sounds.events.begin(), sounds.events.end(), [&](const auto& e) {
      return e.kind == "oneshot" && e.clip == "game/Sounds/" + clip;
    }));
  }
  // Counts events of every kind, so a sound that went out as something other than a oneshot would
  // show here and not in Played.
  size_t AllPlayed() const { return sounds.events.size(); }
};

TEST_F(HeroSound, FlySoundsPlayTwiceInARowAndAnySoundThirtyTimes) {
  EXPECT_EQ(AudioManager::instance(), player);
  for (int i = 0; i < 3; ++i) player->PlayAudio(AudioType::SP_COINFLY);
  EXPECT_EQ(Played("coinfly"), 2);
  player->PlayAudio(AudioType::SP_NORMALBUTTON);
  player->PlayAudio(AudioType::SP_COINFLY);
  EXPECT_EQ(Played("coinfly"), 3) << "a fly sound after another sound plays again";
  for (int i = 0; i < 3; ++i) player->PlayAudio(AudioType::SP_DIAMONDFLY);
  EXPECT_EQ(Played("diamondfly"), 2);
  // The third diamondfly call was already dropped. The fields are read after it, so a fourth drop
  // that counted or renewed the run would change them.
  int last = player->lastType, same = player->sameSoundTime;
  player->PlayAudio(AudioType::SP_DIAMONDFLY);
  EXPECT_EQ(player->lastType, last) << "a dropped fly sound changes nothing else";
  EXPECT_EQ(player->sameSoundTime, same);

  // The last sound was a diamondfly, so the button run starts from nothing: 32 calls in a row give
  // 30 plays.
  sounds.events.clear();
  for (int i = 0; i < 31; ++i) player->PlayAudio(AudioType::SP_NORMALBUTTON);
  player->PlayAudio(AudioType::SP_NORMALBUTTON);
  EXPECT_EQ(Played("button"), 30);
  player->PlayAudio(AudioType::GP_HERODIE);
  player->PlayAudio(AudioType::SP_NORMALBUTTON);
  EXPECT_EQ(Played("button"), 31);
  player->PlayAudio(AudioType::BLOCK_GAMEPAGE);  // a group mark: no clip
  // 30 buttons, one death sound and the button after it make 32, so the group mark added nothing.
  EXPECT_EQ(AllPlayed(), 32u);
}

// Landings: two per 0.2 s window, each with a light impact; hurt and death: two per 5 s. The windows
// are game time: at time scale 0 they stand still.
TEST_F(HeroSound, WindowedSoundsPlayTwicePerWindowAndTheWindowsStopAtTimeScaleZero) {
  for (int i = 0; i < 3; ++i) player->PlayBlockStopAudio(AudioType::GP_BLOCKSTOP);
  EXPECT_EQ(Played("blockstop"), 2);
  // Two impacts for three landings: the dropped landing gives no impact either.
  EXPECT_EQ(actions.haptics, (std::vector<platform::HapticImpact>(2, platform::HapticImpact::Light)));
  Time::SetTimeScale(0);
  // One second of real time, five windows long, but no game time.
  for (int i = 0; i < 45; ++i) app.Step(1.0 / 45);
  player->PlayBlockStopAudio(AudioType::GP_BLOCKSTOP);
  EXPECT_EQ(Played("blockstop"), 2) << "the window stands still while paused";
  Time::SetTimeScale(1.5f);
  for (int i = 0; i < 6; ++i) app.Step(1.0 / 45);
  player->PlayBlockStopAudio(AudioType::GP_BLOCKSTOP);
  EXPECT_EQ(Played("blockstop"), 3);

  // The two kinds are called in turn and each still plays twice, so neither uses up the other's
  // count.
  for (int i = 0; i < 3; ++i) {
    player->PlayHeroInjureAudio(AudioType::GP_HEROINJURE);
    player->PlayHeroDieAudio(AudioType::GP_HERODIE);
  }
  EXPECT_EQ(Played("injure"), 2);
  EXPECT_EQ(Played("die"), 2);
  // 151 steps are 5.03 s of game time, one step past the window.
  for (int i = 0; i < 5 * 30 + 1; ++i) app.Step(1.0 / 45);
  player->PlayHeroInjureAudio(AudioType::GP_HEROINJURE);
  EXPECT_EQ(Played("injure"), 3);
}

TEST_F(HeroSound, AClipPathLeavingTheResourcesPlaysNothing) {
  // The capture is made before the call so that the one error of the refused path is counted.
  LogCapture log;
  player->PlayAudio(AudioType::REPLACEGOODS);
  EXPECT_EQ(AllPlayed(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  player->PlayAudio(AudioType::GP_MONSTERHIT);  // no row: nothing plays, the table logs it
  EXPECT_EQ(AllPlayed(), 0u);
}

}  // namespace
