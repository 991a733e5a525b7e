/*
 * Drives small scene components frame by frame and compares what they show with values worked out
 * by hand. The fixture makes sprites and animations and records which frame is visible after each
 * step; other tests build a single object and read its component or transform. Several components
 * use shared state, such as the time scale and the static shake values, so tests that change the
 * time scale set it back. The last test has no scene and refreshes a notice record from a file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Input.h"
#include "framework/DataFolder.h"
#include "framework/widgets/SmallEffects.h"
#include "framework/widgets/VersionData.h"

namespace kvtest {
namespace {

using engine::GameObject;
using Nrt::ImageAnimation;

class SmallEffectsTest : public DataFolderTest {
 protected:
  // Each sprite is a separate object, so comparing pointers is enough to tell which frame an image
  // shows.
  std::vector<engine::canvas::SpriteRef> Frames(int n) {
    std::vector<engine::canvas::SpriteRef> frames;
    for (int i = 0; i < n; ++i) frames.push_back(std::make_shared<engine::canvas::Sprite>());
    return frames;
  }
  // The frame shown after each of `steps` frames of dt.
  std::vector<int> Run(ImageAnimation* anim, int steps, double dt) {
    std::vector<int> shown;
    auto* image = anim->GetComponent<engine::canvas::Image>();
    for (int i = 0; i < steps; ++i) {
      app->StepFrames(1, dt);
      // Stays -1 when the image shows none of the animation's sprites, which fails the comparison
      // with the expected list.
      int index = -1;
      for (size_t f = 0; f < anim->sprit_arr.size(); ++f)
        if (anim->sprit_arr[f] == image->sprite) index = static_cast<int>(f);
      shown.push_back(index);
    }
    return shown;
  }
  // The Image has to be there first: the animation looks for it as it is added and logs an error
  // without one.
  ImageAnimation* Make(int frames, ImageAnimation::State1 mode) {
    GameObject* go = GameObject::Create("anim");
    go->AddComponent<engine::canvas::Image>();
    return go->AddComponent<ImageAnimation>(Frames(frames), 30.0f, mode);
  }
};

// At 30 frames a second a sprite lasts 1/30 s, so steps of 1/60 change it on every second step,
// starting with step 2. Steps of 1/20 are longer than a sprite's time, yet the index moves on by
// one and skips nothing. A single run reaches 0 again at step 6, raises its event once and stays
// there.
TEST_F(SmallEffectsTest, AFrameAnimationShowsEachFrameForItsTimeAtMostOnePerFrame) {
  struct Case {
    const char* what;
    ImageAnimation::State1 mode;
    double dt;
    std::vector<int> shown;
    int completes;
  } cases[] = {
      {"looping at 60 frames a second", ImageAnimation::State1::loop, 1.0 / 60, {0, 1, 1, 2, 2, 0, 0, 1}, 0},
      {"looping below 30 frames a second", ImageAnimation::State1::loop, 1.0 / 20, {1, 2, 0, 1, 2, 0}, 0},
      {"a single run comes back to 0 and stops",
       ImageAnimation::State1::once,
       1.0 / 60,
       {0, 1, 1, 2, 2, 0, 0, 0},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageAnimation* anim = Make(3, c.mode);
    int completes = 0;
    anim->onCompleteEvent = [&] { ++completes; };
    EXPECT_EQ(Run(anim, static_cast<int>(c.shown.size()), c.dt), c.shown);
    // The looping cases also pass from the last sprite to the first, but that raises no event.
    EXPECT_EQ(completes, c.completes);
    engine::Object::DestroyImmediate(anim->gameObject());
  }
}

TEST_F(SmallEffectsTest, PausePlayStopAndTheDebugKeys) {
  ImageAnimation* anim = Make(3, ImageAnimation::State1::once);
  Run(anim, 2, 1.0 / 60);  // on frame 1
  anim->Pause();
  EXPECT_EQ(Run(anim, 3, 1.0 / 60), (std::vector<int>{1, 1, 1}));
  anim->Play();
  EXPECT_EQ(Run(anim, 2, 1.0 / 60), (std::vector<int>{1, 2})) << "continues where it paused";
  // The run is over after the second of these steps; the remaining two pass while idle.
  Run(anim, 4, 1.0 / 60);  // the run ends
  EXPECT_EQ(anim->play_state, ImageAnimation::State::idle);
  anim->Play();
  EXPECT_EQ(Run(anim, 2, 1.0 / 60), (std::vector<int>{0, 1})) << "a finished run starts from 0";
  anim->Stop();
  EXPECT_EQ(anim->index, 0);
  EXPECT_EQ(Run(anim, 2, 1.0 / 60), (std::vector<int>{0, 0}));
  if constexpr (ImageAnimation::kDebugKeys) {
    // The animation is stopped at this point, so the playing state can only come from the key.
    engine::render::InputState::Get().KeyDown("S");
    app->StepFrames(1, 1.0 / 60);
    engine::render::InputState::Get().BeginFrame();
    EXPECT_EQ(anim->play_state, ImageAnimation::State::playing);
  }

  engine::LogCapture log;
  GameObject* bare = GameObject::Create("bare");
  auto* noImage = bare->AddComponent<ImageAnimation>(Frames(2));
  // A missing Image is reported when the component is added, before any frame; Stop has a message
  // of its own.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Image为空，请添加Image组件！！！"));
  noImage->Stop();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Image为空，请赋值"));
  GameObject* empty = GameObject::Create("empty");
  empty->AddComponent<engine::canvas::Image>();
  empty->AddComponent<ImageAnimation>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sprite数组为0，请给sprite数组添加元素！！！"));
  // Animations without an image or without sprites must also get through ordinary frames.
  app->StepFrames(3);
}

// Two runs with one seed have to give the same positions. With a duration of 0.25 and steps of
// 0.1, frames 1 to 3 still find time left (0.25, 0.15, 0.05) and frame 4 does not.
TEST_F(SmallEffectsTest, ASeededShakeRunsDownAndSnapsBack) {
  auto positions = [](uint64_t seed) {
    engine::AppOptions options;
    options.seed = seed;
    // Each run has an App of its own, so the random numbers start from the given seed both times.
    engine::App own(options);
    GameObject* cam = GameObject::Create("cam");
    cam->transform()->SetLocalPosition({1, 2, -10});
    auto* shake = cam->AddComponent<CameraShake>();
    // Duration and amount are static and shared by every CameraShake, so they are set for each
    // run.
    CameraShake::shakeDuration() = 0.25f;
    CameraShake::shakeAmount() = 0.5f;
    std::vector<engine::Vector3> seen;
    for (int i = 0; i < 8; ++i) {
      own.StepFrames(1, 0.1);
      seen.push_back(cam->transform()->localPosition());
    }
    EXPECT_EQ(shake->originalPos, (engine::Vector3{1, 2, -10}));
    return seen;
  };
  auto a = positions(7), b = positions(7);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "frame " << i;
  // Shaken while the duration lasts (3 frames), held while only the amount lasts, home when it is 0.
  for (int i = 0; i < 3; ++i) EXPECT_LE(engine::Vector3::Distance(a[i], {1, 2, -10}), 0.5f + 1e-5f);
  // Without this check a camera that did not move at all would pass the comparisons above.
  EXPECT_NE(a[0], (engine::Vector3{1, 2, -10}));
  EXPECT_EQ(a[3], a[2]) << "the duration ran out first: the last shaken place holds";
  EXPECT_EQ(a[7], (engine::Vector3{1, 2, -10}));
}

TEST_F(SmallEffectsTest, TheFirstSharedValuesDoNotShake) {
  GameObject* cam = GameObject::Create("cam");
  cam->transform()->SetLocalPosition({0, 0, -10});
  cam->AddComponent<CameraShake>();
  // The previous test changes these static values, so this check also needs them to be back at
  // their first state when a test begins.
  EXPECT_FLOAT_EQ(CameraShake::shakeAmount(), 0.7f);
  app->StepFrames(40, 0.02);
  EXPECT_FLOAT_EQ(CameraShake::shakeAmount(), 0);
  EXPECT_EQ(cam->transform()->localPosition(), (engine::Vector3{0, 0, -10}));
}

TEST_F(SmallEffectsTest, APropReplaysFiveRealSecondsAfterEachEndAlsoAfterBeingReenabled) {
  GameObject* prop = GameObject::Create("prop");
  auto* armature = prop->AddComponent<engine::anim::ArmatureComponent>();
  armature->animation().lengths = {{"leaf2", 1.0f}};
  auto* play = prop->AddComponent<bgAnimaPlay>();
  play->Type = bgAnimaPlay::bgType::leaf2;
  // The type was chosen after the component was added, so switching it off and on makes it start
  // the right animation.
  play->SetEnabled(false);
  play->SetEnabled(true);  // set up as the scene does: enabled with its type
  EXPECT_EQ(armature->animation().lastAnimationName(), "leaf2");
  // A baseline, since adding and enabling may already have counted as plays.
  int plays = armature->animation().playCount();
  engine::Time::SetTimeScale(0.5f);  // the pause runs on real time; the animation on game time
  // At half speed the one-second animation takes 2 real seconds, 120 frames, and the pause another
  // 300; two spare frames let the replay start. A pause on game time would last 600 frames and
  // miss it.
  app->StepFrames(60 * 2 + 60 * 5 + 2, 1.0 / 60);
  EXPECT_EQ(armature->animation().playCount(), plays + 1);
  engine::Time::SetTimeScale(1);

  // Disabled during the pause: no replay; enabled again, it plays and keeps replaying.
  app->StepFrames(61, 1.0 / 60);
  prop->SetActive(false);
  app->StepFrames(60 * 6, 1.0 / 60);
  int before = armature->animation().playCount();
  prop->SetActive(true);
  EXPECT_EQ(armature->animation().playCount(), before + 1);
  // Seven seconds hold one second of animation, five of pause and the start of one replay, but not
  // a second one.
  app->StepFrames(60 * 7, 1.0 / 60);
  EXPECT_EQ(armature->animation().playCount(), before + 2);
}

// The intensity is the curve times the multiplier times a fade that grows by half each second. At
// 0.5 s that is 0.5 * 2 * 0.25 = 0.25, and at 1.5 s it is 0.5 * 2 * 0.75 = 0.75.
TEST_F(SmallEffectsTest, TheLightFadesInAlongItsRepeatingCurve) {
  GameObject* go = GameObject::Create("light");
  auto* light = go->AddComponent<engine::canvas::Light>();
  auto* flicker = go->AddComponent<SimpleLightFlicker>();
  flicker->intensityCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  flicker->curveMultiplier = 2;
  app->StepFrames(1, 0.5);  // first frame: time 0.5, fade 0.25
  EXPECT_NEAR(light->intensity, 0.25f, 1e-4);
  app->StepFrames(2, 0.5);  // time 1.5: the curve repeats (0.5), fade 0.75
  EXPECT_NEAR(light->intensity, 0.75f, 1e-4);
  app->StepFrames(4, 0.5);  // faded in: the curve alone, unclamped
  // Time is now 3.5, where an unlimited fade would be 1.75. The expected 2 * 0.5 = 1 shows that it
  // stopped at 1.
  EXPECT_NEAR(light->intensity, 2 * std::fmod(engine::Time::time(), 1.0f), 1e-3);
}

TEST_F(SmallEffectsTest, ARandomTurnPicksANewTargetEverySecond) {
  GameObject* go = GameObject::Create("turn");
  auto* turn = go->AddComponent<PL_RandomRotate>();
  app->StepFrames(2, 0.1);  // picked on the first frame, and again by the repeat that starts at once
  engine::Quaternion first = turn->rotTarget;
  // These frames end 0.7 s in, before the next pick is due; the six after them go past it.
  app->StepFrames(5, 0.1);
  EXPECT_EQ(turn->rotTarget, first);
  app->StepFrames(6, 0.1);
  EXPECT_NE(turn->rotTarget, first);
  // The new target was picked a moment ago, so it stays the same over the next frame and the angle
  // to it has to shrink.
  float before = engine::Quaternion::Angle(go->transform()->rotation(), turn->rotTarget);
  app->StepFrames(1, 0.1);
  EXPECT_LT(engine::Quaternion::Angle(go->transform()->rotation(), turn->rotTarget), before);
}

TEST_F(SmallEffectsTest, TheCountersWriteTheirRates) {
  GameObject* go = GameObject::Create("fps");
  auto* label = go->AddComponent<engine::canvas::Text>();
  go->AddComponent<FramesPerSecond>();
  auto* show = go->AddComponent<ShowFPS>();
  auto* other = GameObject::Create("other")->AddComponent<engine::canvas::Text>();
  show->fpsText = other;
  app->StepFrames(30, 0.02);
  EXPECT_EQ(label->text(), "FPS 50.00");
  // Frames over real seconds since the last figure (the first interval counts its starting frame too).
  ASSERT_EQ(other->text().rfind("FPS:", 0), 0u);
  EXPECT_NEAR(std::stof(other->text().substr(4)), 50, 2.5);
  // Frames at time scale 0 add no rate (the frame time is 0: no division by it).
  engine::Time::SetTimeScale(0);
  app->StepFrames(30, 0.02);
  engine::Time::SetTimeScale(1);
  // Frames at normal speed let a new figure be written, which would show "nan" if the stopped
  // frames had spoiled the running sum.
  app->StepFrames(30, 0.02);
  EXPECT_EQ(label->text().find("nan"), std::string::npos) << label->text();
  EXPECT_EQ(label->text().rfind("FPS ", 0), 0u);
}

// Without the file the old notice is kept, while the version is still overwritten. Once the file
// exists, the same record picks up its text on the next refresh.
TEST_F(SmallEffectsTest, TheNoticeRecordReadsItsFile) {
  VersionData record;
  record.notice = "old";
  record.version = "9";
  engine::LogCapture log;
  record.RefreshData();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "公告文件不存在！！"));
  EXPECT_EQ(record.notice, "old");
  EXPECT_EQ(record.version, "0.0.1");
  WriteResource("Editor/notice.txt", "今天维护");
  record.RefreshData();
  EXPECT_EQ(record.notice, "今天维护");
  EXPECT_EQ(record.androidFileUrl, "");
}

}  // namespace
}  // namespace kvtest
