/*
 * Runs the rewarded video interface against its simulated implementation and a scripted one,
 * comparing the events heard with expected lists. Environment variables set the simulation's
 * delay, length, fill and outcome. Requests are worked on by the SDK thread, and their events
 * reach subscribers on the main thread as frames are stepped, so a test subscribes first, then
 * makes a call, then runs frames before it looks at the list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/platform/Ads.h"
#include "engine/platform/SdkThread.h"

namespace {

namespace platform = engine::platform;
using platform::AdEvent;
using platform::AdSdk;

class AdsTest : public ::testing::Test {
 protected:
  // The variables and the time scale outlive a test, so they are put back here, even after a
  // failed assertion.
  ~AdsTest() override {
    for (const char* v : {"KELVARROW_AD_OUTCOME", "KELVARROW_AD_FILL", "KELVARROW_AD_LOAD_DELAY",
                          "KELVARROW_AD_VIDEO_LENGTH"})
      ::unsetenv(v);
    engine::Time::SetTimeScale(1);
  }
  // Every event kind, heard as "<kind> <unit>" with the time heard.
  void Listen() {
    // The loop runs over the enum's values from 0, so a kind placed after Expired would not be
    // heard.
    for (int e = 0; e <= static_cast<int>(AdEvent::Expired); ++e)
      AdSdk::Current().Subscribe(static_cast<AdEvent>(e), [this](const platform::AdEventArgs& a) {
        heard.push_back(std::string(platform::NameOf(a.event)) +
                        (a.adUnitId.empty() ? "" : " " + a.adUnitId));
        // Entries here share their index with those in heard, and unscaled time keeps advancing at
        // time scale 0.
        at.push_back(engine::Time::unscaledTime());
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
      });
  }
  // Frames of 0.25 s; between them the stand-in's thread has done all it was given.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Waiting before each step makes the frame in which an event is heard independent of thread
      // scheduling.
      platform::SdkThread::Current().WaitIdle();
      app.Step(0.25);
    }
  }
  engine::App app;
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> heard;
  std::vector<float> at;
};

TEST_F(AdsTest, TheSimulatedVideoLoadsShowsRewardsAndClosesOnTime) {
  ::setenv("KELVARROW_AD_LOAD_DELAY", "1", 1);
  ::setenv("KELVARROW_AD_VIDEO_LENGTH", "2", 1);
  Listen();
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"SdkInitialized"});
  engine::Time::SetTimeScale(0);  // the stand-in counts unscaled time
  AdSdk::Current().RequestRewardedVideo("u1", {});
  // Four frames add up to the 1 s load delay, yet the event is still to come; it arrives within
  // the next two.
  Frames(4);
  EXPECT_EQ(heard.size(), 1u);
  Frames(2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], "Loaded u1");
  AdSdk::Current().ShowRewardedVideo("u1", "");
  Frames(8);  // the video's 2 s end in the eighth frame; it is heard in the next
  EXPECT_EQ(heard, (std::vector<std::string>{"SdkInitialized", "Loaded u1", "Shown u1"}));
  Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"SdkInitialized", "Loaded u1", "Shown u1", "ReceivedReward u1",
                                             "Closed u1"}));
  // Index 2 is Shown and index 4 is Closed; the tolerance of 0.5 s equals two frames.
  EXPECT_NEAR(at[4] - at[2], 2.0, 0.5);
  // The video was used up.
  AdSdk::Current().ShowRewardedVideo("u1", "");
  Frames(2);
  EXPECT_EQ(heard.back(), "FailedToPlay u1");
}

TEST_F(AdsTest, EachOutcomeEndsTheShowItsWay) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"reward-close", {"Shown u", "ReceivedReward u", "Closed u"}},
      {"close", {"Shown u", "Closed u"}},
      {"fail", {"FailedToPlay u"}},
      {"expire", {"Expired u"}},
  };
  ::setenv("KELVARROW_AD_LOAD_DELAY", "0", 1);
  ::setenv("KELVARROW_AD_VIDEO_LENGTH", "1", 1);
  Listen();
  for (const auto& [outcome, want] : cases) {
    SCOPED_TRACE(outcome);
    ::setenv("KELVARROW_AD_OUTCOME", outcome, 1);
    // Each case loads its own video, since a show can use one up.
    AdSdk::Current().RequestRewardedVideo("u", {});
    Frames(2);
    // Dropping the load's events leaves only what the show produces.
    heard.clear();
    AdSdk::Current().ShowRewardedVideo("u", "");
    Frames(8);
    EXPECT_EQ(heard, want);
  }
}

TEST_F(AdsTest, FillIsDrawnFromTheSeededSource) {
  ::setenv("KELVARROW_AD_LOAD_DELAY", "0", 1);
  ::setenv("KELVARROW_AD_FILL", "0", 1);
  Listen();
  AdSdk::Current().RequestRewardedVideo("u", {});
  Frames(3);
  EXPECT_EQ(heard.back(), "LoadFailed u");
  // Half the requests filled; the same seed, the same answers.
  ::setenv("KELVARROW_AD_FILL", "0.5", 1);
  auto run = [](uint64_t seed) {
    engine::AppOptions options;
    options.seed = seed;
    engine::App other(options);
    // One letter is added per answer, L for loaded and a dash for failed, so the string records
    // the whole sequence of draws.
    std::string got;
    for (auto e : {AdEvent::Loaded, AdEvent::LoadFailed})
      AdSdk::Current().Subscribe(
          e, [&got](const platform::AdEventArgs& a) { got += a.event == AdEvent::Loaded ? "L" : "-"; });
    for (int i = 0; i < 16; ++i) AdSdk::Current().RequestRewardedVideo("u", {});
    for (int i = 0; i < 3; ++i) {
      platform::SdkThread::Current().WaitIdle();
      other.Step(0.25);
    }
    return got;
  };
  std::string a = run(7);
  // Sixteen letters for sixteen requests: none went unanswered or was answered twice.
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a.find('L'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
  EXPECT_EQ(run(7), a);
}

TEST_F(AdsTest, TheScriptedSdkSendsAnyOrderAndWritesDownCalls) {
  auto owned = std::make_unique<platform::ScriptedAdSdk>();
  // Install takes ownership, so a plain pointer is kept for driving the fake afterwards.
  auto* fake = owned.get();
  AdSdk::Install(std::move(owned));
  // Subscribing follows the install so that the handlers are registered with the scripted SDK.
  Listen();
  // A close before its reward, then a show of another unit, must arrive exactly as sent, with no
  // reordering.
  fake->Send(AdEvent::Closed, "a");
  fake->Send(AdEvent::ReceivedReward, "a");
  fake->Send(AdEvent::Shown, "b");
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Closed a", "ReceivedReward a", "Shown b"}));
  fake->LoadRewardedVideoPluginsForAdUnits({"a", "b"});
  fake->RequestRewardedVideo("a", {});
  fake->ShowRewardedVideo("b", "");
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{"plugins a,b", "request a", "show b"}));
}

}  // namespace
