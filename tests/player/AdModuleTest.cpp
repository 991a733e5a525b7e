/*
 * Runs the rewarded-video module against a simulated or a scripted ad SDK and checks where each
 * outcome ends up: a broadcast notice, a match-3 callback, or neither. A test sets the reward kind
 * in PlayerServices, shows a video, and steps frames so that the SDK's events reach the module.
 * Notices and callbacks write to one shared list, so a single comparison shows both what happened
 * and what did not. The environment settings or a scripted SDK must be in place before the module
 * is first asked for.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Actions.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SdkThread.h"
#include "framework/kernel/NoticeUI.h"
#include "player/AdModule.h"
#include "player/PlayerTestSupport.h"
#include "player/Services.h"

namespace {

namespace platform = engine::platform;
using platform::AdEvent;
using Qz::AdModule;
using Qz::NoticeID;
using Qz::RewardsType;

// The order matters: the module requests the units in this order, and with both loaded it shows
// the first one before the second.
const std::string kUnit1 = "7c1e9a04d2b85f36a0e4c97d1b2f8a53";  // the shipped units
const std::string kUnit2 = "e05b3d8f61a94c27b8d0f5e2a7c3916d";

// Fixture that turns the module's visible effects into names in one list and offers helpers to
// step frames, get a loaded module and play a video to its end.
class AdModuleTest : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    kvtest::PlayerTest::SetUp();
    ::setenv("KELVARROW_AD_LOAD_DELAY", "0", 1);
    ::setenv("KELVARROW_AD_VIDEO_LENGTH", "1", 1);
    // All three notices share one handler that appends the notice's name. They are expected to
    // carry no arguments.
    for (NoticeID id : {NoticeID::GETADREWARD, NoticeID::CLOSEREWARDAD, NoticeID::SUCCESSCLOSEREWARD})
      Qz::NoticeUI::RegisterNotice(id, Qz::NoticeCall::From([this](NoticeID id, const Qz::NoticeArgs& args) {
                                     EXPECT_TRUE(args.empty());
                                     seen.push_back(Qz::NoticeIDName(id));
                                   }));
    // The match-3 side is replaced by callbacks that write to the same list. Level 17 is a marker
    // that should turn up as "lv":17 in the report of a match-3 reward.
    auto& services = Qz::PlayerServices::Get();
    services.goOnFailed = [this] { seen.push_back("GoOnFailed"); };
    services.giveUp = [this] { seen.push_back("GiveUp"); };
    services.match3Level = [] { return 17; };
  }
  void TearDown() override {
    // Environment variables belong to the whole process, so those set by single tests are removed
    // here too, or they would change the next test's SDK.
    for (const char* v : {"KELVARROW_AD_OUTCOME", "KELVARROW_AD_LOAD_DELAY", "KELVARROW_AD_VIDEO_LENGTH",
                          "KELVARROW_AD_REWARDED_UNITS"})
      ::unsetenv(v);
    kvtest::PlayerTest::TearDown();
  }
  // Frames of 0.25 s, each after the stand-ins' thread has done its work.
  void Frames(int n) {
    // Waiting first lets the SDK's thread finish posting its events; the step that follows then
    // handles them. The other way round, an event could slip to a later frame.
    for (int i = 0; i < n; ++i) {
      platform::SdkThread::Current().WaitIdle();
      app_->Step(0.25);
    }
  }
  // The module with its units loaded by the simulated SDK.
  AdModule* Ready() {
    AdModule* ads = AdModule::Instance();
    // Four frames are 1 s of stepped time, enough for start-up and loading with the load delay set
    // to 0.
    Frames(4);
    EXPECT_TRUE(ads->CheckCanShowVideo());
    return ads;
  }
  // Shows a video for the kind and lets it run to its end.
  void Watch(AdModule* ads, std::optional<RewardsType> kind, const char* outcome) {
    ::setenv("KELVARROW_AD_OUTCOME", outcome, 1);
    // Set right before the show because the module clears the kind with each show; a value from an
    // earlier video would not last.
    Qz::PlayerServices::Get().currentReward = kind;
    ads->ShowRewardBasedVideo();
    // Eight frames are 2 s: the video set to length 1 ends and the used unit has time to load
    // again.
    Frames(8);
  }
  // Returns the parameters of each GetAdReward record as JSON text. The log keeps records until it
  // is cleared, so a caller that wants one video's reports must clear it first.
  static std::vector<std::string> Rewards() {
    std::vector<std::string> out;
    for (const auto& r : platform::AnalyticsLog::Current().Records("account", "event"))
      if (r.name == "GetAdReward") out.push_back(r.params.dump());
    return out;
  }
  std::vector<std::string> seen;
};

TEST_F(AdModuleTest, EachOutcomeTakesItsRoute) {
  // Only a continue (GetGoOn) goes to the match-3 callbacks. A lottery reward and a show without a
  // kind both broadcast and both report LotteryView at level 0. Closing early reports nothing, and
  // a video that fails or expires leaves both lists empty.
  struct Case {
    const char* name;
    std::optional<RewardsType> kind;
    const char* outcome;
    std::vector<std::string> seen;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"lottery reward then close",
       RewardsType::FreeAction,
       "reward-close",
       {"GETADREWARD"},
       {R"({"scene":"LotteryView","lv":0})"}},
      {"match-3 continue rewarded",
       RewardsType::GetGoOn,
       "reward-close",
       {"GoOnFailed"},
       {R"({"scene":"Match3Game","lv":17})"}},
      {"no kind (hero continue page) rewarded",
       std::nullopt,
       "reward-close",
       {"GETADREWARD"},
       {R"({"scene":"LotteryView","lv":0})"}},
      {"match-3 continue closed early", RewardsType::GetGoOn, "close", {"GiveUp"}, {}},
      {"lottery closed early", RewardsType::FreeAction, "close", {"CLOSEREWARDAD"}, {}},
      {"lives closed early", RewardsType::GetLifes, "close", {"CLOSEREWARDAD"}, {}},
      {"no kind closed early", std::nullopt, "close", {"CLOSEREWARDAD"}, {}},
      {"failed to play", RewardsType::GetGoOn, "fail", {}, {}},
      {"expired", RewardsType::FreeAction, "expire", {}, {}},
  };
  // One module serves all cases, so state left behind by one outcome would show up as a wrong
  // route in the next.
  AdModule* ads = Ready();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    platform::AnalyticsLog::Current().ClearMemory();
    Watch(ads, c.kind, c.outcome);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(Rewards(), c.reported);
    // Both must be back to empty after every outcome, including failure and expiry, where no close
    // follows a reward.
    EXPECT_FALSE(ads->isReward);
    EXPECT_FALSE(Qz::PlayerServices::Get().currentReward.has_value());
    EXPECT_TRUE(ads->CheckCanShowVideo());  // the used unit was requested again and has loaded
  }
}

TEST_F(AdModuleTest, AStaleContinueThenAShowWithNoKindIsBroadcast) {
  auto owned = std::make_unique<platform::ScriptedAdSdk>();
  // Install takes over ownership; the raw pointer is kept to send events and read calls.
  auto* sdk = owned.get();
  platform::AdSdk::Install(std::move(owned));
  AdModule* ads = AdModule::Instance();
  EXPECT_FALSE(ads->CheckCanShowVideo());  // not before the SDK initialised
  sdk->Send(AdEvent::SdkInitialized);
  Frames(1);
  // The full list is compared, so an extra or repeated request fails as well: one plugins call
  // with both units, then one request for each.
  EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"plugins " + kUnit1 + "," + kUnit2, "request " + kUnit1,
                                                    "request " + kUnit2}));
  // The match-3 continue asks while nothing is loaded: the toast, and its kind is not left behind.
  engine::platform::ActionRecorder rec;
  Qz::PlayerServices::Get().currentReward = RewardsType::GetGoOn;
  ads->ShowRewardBasedVideo();
  // Must stop the test if there is no toast, since the next line reads the first one.
  ASSERT_EQ(rec.toasts.size(), 1u);
  EXPECT_EQ(rec.toasts[0].text, "Video is still loading, please try later");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "没有可加载的视频广告ID!!!"));
  EXPECT_TRUE(seen.empty());
  // A video loads; the continue shows it, but it never closes (it failed to play).
  sdk->Send(AdEvent::Loaded, kUnit1);
  Frames(1);
  // The refused show above has already cleared the kind, so the continue has to set it again.
  Qz::PlayerServices::Get().currentReward = RewardsType::GetGoOn;
  ads->ShowRewardBasedVideo();
  sdk->Send(AdEvent::FailedToPlay, kUnit1);
  Frames(1);
  // The hero continue page shows with no kind: its reward is broadcast, the match-3 menu is not touched.
  ads->ShowRewardBasedVideo();
  sdk->Send(AdEvent::Shown, kUnit1);
  sdk->Send(AdEvent::ReceivedReward, kUnit1);
  sdk->Send(AdEvent::Closed, kUnit1);
  Frames(1);
  // A continue kind left from the failed video would have put "GoOnFailed" here. The single entry
  // also shows that a close after a reward adds no CLOSEREWARDAD.
  EXPECT_EQ(seen, std::vector<std::string>{"GETADREWARD"});
}

TEST_F(AdModuleTest, ARewardWhoseCloseWasLostDoesNotSwallowTheNextClose) {
  auto owned = std::make_unique<platform::ScriptedAdSdk>();
  auto* sdk = owned.get();
  platform::AdSdk::Install(std::move(owned));
  AdModule* ads = AdModule::Instance();
  sdk->Send(AdEvent::SdkInitialized);
  // Both units are loaded so that a second video can be shown while the first unit is still
  // waiting for its new request.
  sdk->Send(AdEvent::Loaded, kUnit1);
  sdk->Send(AdEvent::Loaded, kUnit2);
  Frames(1);
  ads->ShowRewardBasedVideo();
  sdk->Send(AdEvent::Shown, kUnit1);
  sdk->Send(AdEvent::ReceivedReward, kUnit1);  // ... and no close
  Frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"GETADREWARD"});
  // The new request follows the reward itself; waiting for the close would leave this unit unused
  // when the close is lost.
  EXPECT_EQ(sdk->calls().back(), "request " + kUnit1);  // asked again at once
  // The first unit is out; the second shows next and is closed before its reward.
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(sdk->calls().back(), "show " + kUnit2);
  sdk->Send(AdEvent::Shown, kUnit2);
  sdk->Send(AdEvent::Closed, kUnit2);
  Frames(1);
  // The reward mark belongs to one video. If the first unit's mark were still set, the second
  // unit's close would pass for the end of a rewarded video and CLOSEREWARDAD would be missing.
  EXPECT_EQ(seen, (std::vector<std::string>{"GETADREWARD", "CLOSEREWARDAD"}));
}

TEST_F(AdModuleTest, NoUnitsOrNoMenuAreLoggedNeverACrash) {
  ::setenv("KELVARROW_AD_REWARDED_UNITS", "", 1);
  // Created before the show so that it catches the toast; with no units the module answers as it
  // does when nothing is loaded.
  engine::platform::ActionRecorder rec;
  AdModule* ads = AdModule::Instance();
  Frames(4);
  EXPECT_TRUE(ads->AdUnits.empty());
  EXPECT_FALSE(ads->CheckCanShowVideo());
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(rec.toasts.size(), 1u);
  EXPECT_TRUE(seen.empty());
}

TEST_F(AdModuleTest, AnEmptyMatch3SlotIsLoggedNeverACrash) {
  // SetUp has filled these slots, so they are emptied here. The level is included because a
  // rewarded continue also asks for it in its report.
  Qz::PlayerServices::Get().goOnFailed = nullptr;
  Qz::PlayerServices::Get().giveUp = nullptr;
  Qz::PlayerServices::Get().match3Level = nullptr;
  auto owned = std::make_unique<platform::ScriptedAdSdk>();
  auto* sdk = owned.get();
  platform::AdSdk::Install(std::move(owned));
  AdModule* ads = AdModule::Instance();
  sdk->Send(AdEvent::SdkInitialized);
  sdk->Send(AdEvent::Loaded, kUnit1);
  Frames(1);
  // The first pass sends a reward and then a close, which takes the continue route; the second
  // sends a close alone, which takes the give-up route.
  for (AdEvent end : {AdEvent::ReceivedReward, AdEvent::Closed}) {
    Qz::PlayerServices::Get().currentReward = RewardsType::GetGoOn;
    ads->ShowRewardBasedVideo();
    sdk->Send(end, kUnit1);
    if (end == AdEvent::ReceivedReward) sdk->Send(AdEvent::Closed, kUnit1);
    Frames(1);
  }
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no match-3 menu to continue"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "no match-3 menu to give up"));
  // With an empty slot the outcome is only logged; it does not turn into a broadcast.
  EXPECT_TRUE(seen.empty());
}

TEST_F(AdModuleTest, TheKeptOperationsDoNothingAndTheSecondHandlerSetIsAsItWas) {
  AdModule* ads = AdModule::Instance();
  bool called = false;
  // This overload takes a callback but never calls it: 30 frames, or 7.5 s, pass below without a
  // call.
  ads->ShowRewardBasedVideo("double", [&](const std::string&, bool) { called = true; });
  // Both answer true before a single frame has run, so callers cannot use them to tell whether an
  // ad has loaded; CheckCanShowVideo does that.
  EXPECT_TRUE(ads->ReadyReward());
  EXPECT_TRUE(ads->ReadyInterstitial());
  Frames(30);
  EXPECT_FALSE(called);
  // Closed after a reward state of 2 (which nothing sets): SUCCESSCLOSEREWARD a second later.
  ads->HandleRewardBasedVideoOpened();
  EXPECT_EQ(ads->rewardState, 1);
  // Closing depends on the state it finds: from 1, opened without a reward, it goes to -1, and
  // from 2 it goes to 3 and starts the delayed notice.
  ads->HandleRewardBasedVideoClosed();
  EXPECT_EQ(ads->rewardState, -1);
  ads->rewardState = 2;
  ads->HandleRewardBasedVideoClosed();
  EXPECT_EQ(ads->rewardState, 3);
  // Three frames make 0.75 s, still short of the one-second delay; two more make 1.25 s and the
  // notice has gone out.
  Frames(3);
  EXPECT_TRUE(seen.empty());
  Frames(2);
  EXPECT_EQ(seen, std::vector<std::string>{"SUCCESSCLOSEREWARD"});
  std::string type;
  ads->interstitialtype = "shop";
  ads->interstitialaction = [&](const std::string& t, bool ok) { type = t + (ok ? ":ok" : ""); };
  ads->HandleInterstitialClosed();
  // The first close has used up and emptied the action, so the second must find nothing to call;
  // calling an empty std::function would throw.
  ads->HandleInterstitialClosed();
  EXPECT_EQ(type, "shop:ok");
  EXPECT_FALSE(ads->interstitialaction);
}

}  // namespace
