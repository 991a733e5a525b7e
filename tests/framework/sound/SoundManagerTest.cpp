/*
 * Plays tracks and effects through a SoundManager and compares the audio events an AudioRecorder
 * saw with tables of expected ones, then checks the clip cache and, in the last test, the panel
 * and scene managers. The fixture writes the sound files first, then builds the source and the
 * manager and steps one frame. In the tables a row's preparation comes before its recorder is
 * made, so the events belong to the one call under test.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "framework/DataFolder.h"
#include "framework/kernel/GameSceneManager.h"
#include "framework/kernel/PanelManager.h"
#include "framework/sound/SoundManager.h"

namespace kvtest {
namespace {

using BaseFramework::SoundManager;
using engine::audio::AudioRecorder;
using E = AudioRecorder::Event;

class SoundManagerTest : public DataFolderTest {
 protected:
  // The manager is not handed the source, yet the tests read its track back from this one, so the
  // source stands in the scene before the first frame runs.
  SoundManagerTest() {
    // Four bytes are enough here, since the tests compare paths and events, not samples. Clips are
    // asked for without the extension: "game/Sounds/hit" finds hit.wav.
    for (const char* f : {"bgm1", "bgm10", "hit"})
      WriteResource(std::string("game/Sounds/") + f + ".wav", "RIFF");
    source = engine::GameObject::Create("Audio Source")->AddComponent<engine::audio::AudioSource>();
    sound = engine::GameObject::Create("GameMain")->AddComponent<SoundManager>();
    app->StepFrames(1);
  }
  engine::audio::AudioSource* source = nullptr;
  SoundManager* sound = nullptr;
};

// Switching off stops the track that plays, whatever name is passed: with bgm1 playing, bgm10 and
// canPlay false give a stop for bgm1. The same path with canPlay true gives no event, so a running
// track is not restarted.
TEST_F(SoundManagerTest, TheBackgroundTrackChangesOnlyForAnotherPath) {
  struct Case {
    const char* playing;  // the track set before, or none
    const char* name;
    bool canPlay;
    std::vector<E> events;
    const char* after;  // the track set after, or none
  } cases[] = {
      {nullptr, "game/Sounds/bgm1", true, {{"play", "game/Sounds/bgm1", true, {}}}, "game/Sounds/bgm1"},
      {"game/Sounds/bgm1", "game/Sounds/bgm1", true, {}, "game/Sounds/bgm1"},
      // "bgm1" is part of "bgm10", and still another track.
      {"game/Sounds/bgm1",
       "game/Sounds/bgm10",
       true,
       {{"play", "game/Sounds/bgm10", true, {}}},
       "game/Sounds/bgm10"},
      {"game/Sounds/bgm10",
       "game/Sounds/bgm1",
       true,
       {{"play", "game/Sounds/bgm1", true, {}}},
       "game/Sounds/bgm1"},
      {"game/Sounds/bgm1", "game/Sounds/bgm1", false, {{"stop", "game/Sounds/bgm1", true, {}}}, nullptr},
      {"game/Sounds/bgm1", "game/Sounds/bgm10", false, {{"stop", "game/Sounds/bgm1", true, {}}}, nullptr},
      {nullptr, "game/Sounds/bgm1", false, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.playing ? c.playing : "-") + " -> " + c.name + (c.canPlay ? " on" : " off"));
    // Each row starts without a track, whatever the row before left playing.
    sound->PlayBacksound("", false);
    if (c.playing) sound->PlayBacksound(c.playing, true);
    AudioRecorder recorder;
    sound->PlayBacksound(c.name, c.canPlay);
    EXPECT_EQ(recorder.events, c.events);
    // A stop also takes the clip off the source; "none" stands for that null on both sides.
    EXPECT_EQ(source->clip ? source->clip->path() : std::string("none"), c.after ? c.after : "none");
    EXPECT_EQ(source->isPlaying(), c.after != nullptr);
  }
}

// The position passed in counts only without as2d: the first row keeps {1, 2, 0}, the second plays
// at the listener's {3, 4, 0}. A missing switch counts as on.
TEST_F(SoundManagerTest, EffectsFollowTheirSwitchAndPlayAtTheListenerIn2D) {
  auto* ears = engine::GameObject::Create("ears")->AddComponent<engine::audio::AudioListener>();
  ears->transform()->SetPosition({3, 4, 0});
  auto hit = sound->LoadAudioClip("game/Sounds/hit");
  ASSERT_NE(hit, nullptr);
  struct Case {
    int switchValue;  // -1: the key is absent
    bool as2d;
    std::vector<E> events;
  } cases[] = {
      {-1, false, {{"oneshot", "game/Sounds/hit", false, {1, 2, 0}}}},
      {1, true, {{"oneshot", "game/Sounds/hit", false, {3, 4, 0}}}},
      {0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchValue);
    // Deleting the key tests the default; storing -1 would test a value instead.
    if (c.switchValue < 0)
      engine::io::Prefs::Current().DeleteKey("kelvarrow_SoundEffect");
    else
      engine::io::Prefs::Current().SetInt("kelvarrow_SoundEffect", c.switchValue);
    AudioRecorder recorder;
    sound->Play(hit, {1, 2, 0}, c.as2d);
    EXPECT_EQ(recorder.events, c.events);
  }
  // The effect switch is still 0 from the last row, so this also shows that the background track
  // has its own key, on by default.
  EXPECT_TRUE(sound->CanPlayBackSound());
  engine::io::Prefs::Current().SetInt("kelvarrow_BackSound", 0);
  EXPECT_FALSE(sound->CanPlayBackSound());
}

TEST_F(SoundManagerTest, TheCacheKeepsLoadedClipsOnly) {
  EXPECT_EQ(sound->LoadAudioClip("game/Sounds/later"), nullptr);
  EXPECT_EQ(sound->Get("game/Sounds/later"), nullptr);
  WriteResource("game/Sounds/later.ogg", "OggS");
  ASSERT_NE(sound->LoadAudioClip("game/Sounds/later"), nullptr) << "a miss is asked again";
  auto first = sound->LoadAudioClip("game/Sounds/hit");
  // Add does not replace: the path already holds the hit clip, and the bgm1 clip offered for it is
  // not taken.
  sound->Add("game/Sounds/hit", engine::audio::AudioClip::Load("game/Sounds/bgm1"));
  EXPECT_EQ(sound->Get("game/Sounds/hit"), first);
  sound->Add("nothing", nullptr);
  EXPECT_EQ(sound->Get("nothing"), nullptr);
  sound->RemoveAll();
  EXPECT_EQ(sound->Get("game/Sounds/hit"), nullptr);
}

TEST_F(SoundManagerTest, ThePanelManagerFindsTheTaggedRootAndTheSceneManagerSwitchesScenes) {
  auto* panels = engine::GameObject::Create("panels")->AddComponent<BaseFramework::PanelManager>();
  // Asked once before the canvas exists and again after, so a null answer must not be remembered.
  EXPECT_EQ(panels->Parent(), nullptr);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->SetTag("UICanvas");
  EXPECT_EQ(panels->Parent(), canvas->transform());

  auto& scenes = app->scenes();
  scenes.Register("first", [] {});
  scenes.Register("second", [] {});
  auto* switcher = engine::GameObject::Create("scenes")->AddComponent<BaseFramework::GameSceneManager>();
  app->StepFrames(1);
  switcher->SwitchScene("second");
  app->StepFrames(1);
  EXPECT_EQ(switcher->GetActiveSceneName(), "second");
  // By number, scenes follow the order of registration, so 0 is "first".
  switcher->SwitchScene(0);
  app->StepFrames(1);
  EXPECT_EQ(switcher->GetActiveSceneName(), "first");
  EXPECT_TRUE(engine::Ref<BaseFramework::GameSceneManager>(switcher)) << "it survives the loads";
}

}  // namespace
}  // namespace kvtest
