/*
 * Checks which analytics calls StatsModule makes by reading them back from AnalyticsLog, where
 * each record has a sink, a call, a name and parameters. Taking the instance identifies the device
 * at once and starts a check of the platform's dependencies. The result of that check shows up
 * only after Settle() has waited for the worker and stepped a frame. Tests of single events
 * therefore settle first and then clear the log, so that they see only their own records.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Analytics.h"
#include "framework/platform/QzExtern.h"
#include "player/PlayerTestSupport.h"
#include "player/StatsModule.h"

namespace {

namespace platform = engine::platform;
using platform::AnalyticsLog;
using Qz::EventParams;
using Qz::StatsModule;

class StatsModuleTest : public kvtest::PlayerTest {
 protected:
  // Removes the forced check result from the environment, which would otherwise reach later tests
  // in the same process.
  void TearDown() override {
    ::unsetenv("KELVARROW_ANALYTICS_DEPENDENCIES");
    kvtest::PlayerTest::TearDown();
  }
  // "sink call name" of every record so far.
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& r : AnalyticsLog::Current().Records())
      out.push_back(r.sink + " " + r.call + " " + r.name);
    return out;
  }
  static std::string Property(const std::string& name) {
    // A marker for "never set", so that a missing property can't be mistaken for an empty one.
    std::string value = "(unset)";
    // Goes through all the records without stopping, so the last value set is the one returned.
    for (const auto& r : AnalyticsLog::Current().Records("typed", "userProperty"))
      if (r.name == name) value = r.params["value"];
    return value;
  }
  void Settle() {
    // The order matters: the worker has to finish before the frame that hands its result to the
    // game.
    platform::WaitForAnalyticsWorker();
    app_->StepFrames(1);
  }
};

TEST_F(StatsModuleTest, InitIdentifiesTheDeviceThenTheCheckSetsTheAccount) {
  StatsModule* stats = StatsModule::Instance();
  ASSERT_NE(stats, nullptr);
  // Read before any Settle(), so these nine calls must have been made while the instance was being
  // created. Their order is part of the check.
  const std::vector<std::string> atOnce = {
      "typed userId ",
      "typed userProperty u_mcc",
      "typed userProperty u_mnc",
      "typed userProperty u_os_country",
      "typed userProperty u_os_lang",
      "typed userProperty u_signature_md5",
      "tracked identify ",
      "tracked calibrateTime ",
      "tracked enableAutoTrack all",
  };
  EXPECT_EQ(Calls(), atOnce);
  std::string uid = Qz::QzExtern::DeviceBundleID();
  EXPECT_EQ(AnalyticsLog::Current().Records("typed", "userId")[0].params["id"], uid);
  Settle();
  auto all = Calls();
  // Cuts off the nine calls already checked, which leaves only what the dependency check added.
  std::vector<std::string> later(all.begin() + atOnce.size(), all.end());
  // "FirstLogin" goes to three services before the account is set on them. "u_havegp" comes last,
  // once the account is in place.
  EXPECT_EQ(later, (std::vector<std::string>{
                       "typed userProperty u_advertisingId",
                       "typed event FirstLogin",
                       "tracked event FirstLogin",
                       "account event FirstLogin",
                       "typed userProperty u_gid",
                       "crash userId ",
                       "tracked login ",
                       "account accountId ",
                       "typed userProperty u_havegp",
                   }));
  EXPECT_EQ(Property("u_havegp"), "True");
  EXPECT_EQ(Property("u_gid"), uid);
  EXPECT_EQ(AnalyticsLog::Current().Records("account", "accountId")[0].params["id"], uid);
  EXPECT_EQ(stats->app, platform::TypedEventService::DefaultApp());

  // Each successful check sends "FirstLogin" again and sets the same account.
  stats->InitSDK("10101");
  Settle();
  // One event from the first check and one from the repeated InitSDK.
  EXPECT_EQ(AnalyticsLog::Current().Records("typed", "event").size(), 2u);
  auto accounts = AnalyticsLog::Current().Records("account", "accountId");
  // An ASSERT, because the next line reads the second record.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[1].params["id"], uid);
}

TEST_F(StatsModuleTest, AFailedCheckIsLoggedAndSetsNoAccount) {
  ::setenv("KELVARROW_ANALYTICS_DEPENDENCIES", "UnavailableUpdaterequired", 1);
  // The instance is taken after the variable is set, since creating it starts the check.
  StatsModule* stats = StatsModule::Instance();
  Settle();
  // The outcome is reported even when the check fails, while the account and "u_gid" stay unset.
  EXPECT_EQ(Property("u_havegp"), "False");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "UnavailableUpdaterequired"));
  EXPECT_TRUE(AnalyticsLog::Current().Records("account", "accountId").empty());
  EXPECT_EQ(Property("u_gid"), "(unset)");
  // Events still reach all three services.
  stats->OnResurrectionClick();
  // Exactly one record in each service also shows that the failed check sent no "FirstLogin".
  EXPECT_EQ(AnalyticsLog::Current().Records("typed", "event").size(), 1u);
  EXPECT_EQ(AnalyticsLog::Current().Records("tracked", "event").size(), 1u);
  EXPECT_EQ(AnalyticsLog::Current().Records("account", "event").size(), 1u);
}

TEST_F(StatsModuleTest, TheFirstServiceTakesTypedValuesOnlyAndTheOthersTheWholeMap) {
  StatsModule* stats = StatsModule::Instance();
  Settle();
  AnalyticsLog::Current().ClearMemory();
  log_.Clear();
  // One value of each kind, with the integer widths spelled out. The 64-bit value 1 << 40 is
  // 1099511627776, which would not survive a cut to 32 bits.
  EventParams mixed;
  mixed["s"] = std::string("text");
  mixed["i"] = int32_t{7};
  mixed["list"] = std::vector<int32_t>{101, 103};
  mixed["l"] = int64_t{1} << 40;
  mixed["d"] = 0.25;
  mixed["b"] = true;
  stats->OnEvent("Mixed", mixed);
  auto typed = AnalyticsLog::Current().Records("typed", "event");
  ASSERT_EQ(typed.size(), 1u);
  // The list and the bool are missing, and the others keep the order in which they were added.
  EXPECT_EQ(typed[0].params.dump(), R"({"s":"text","i":7,"l":1099511627776,"d":0.25})");
  // A list is left out as a matter of course (every level start sends one): a debug line, no error.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Debug,
                            "Mixed Error Parameter System.Collections.Generic.List`1[System.Int32]"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Mixed Error Parameter System.Boolean"));
  // The other two services get all six values, including the two that the first one refused.
  const char* whole = R"({"s":"text","i":7,"list":[101,103],"l":1099511627776,"d":0.25,"b":true})";
  EXPECT_EQ(AnalyticsLog::Current().Records("tracked", "event")[0].params.dump(), whole);
  EXPECT_EQ(AnalyticsLog::Current().Records("account", "event")[0].params.dump(), whole);
}

TEST_F(StatsModuleTest, TheNamedEventsCarryTheirParametersInOrder) {
  StatsModule* stats = StatsModule::Instance();
  Settle();
  AnalyticsLog::Current().ClearMemory();
  stats->OnGameStartEvent(12, {101, 103});
  // 120 frames of 1/60 s put two seconds between the start and the end of the game, which is the
  // duration expected below.
  app_->StepFrames(120, 1.0 / 60.0);
  stats->OnGameEndEvent(12, 3400, 1, 25);
  stats->OnGuideEvent(2, 5);
  stats->OnFirstLoginEvent(1);
  stats->OnResurrectionEvent(0, 1);
  stats->OnResurrectionClick();
  stats->OnResurrectionSure();
  stats->OnUsePropEvent(104, 12);
  stats->OnGetADVideo("PausePage", 0);
  stats->OnGetAdReward("LotteryView", 0);
  // These two reports go to the "engine" sink alone, so they don't appear in the list of account
  // events.
  Qz::AnalyticsManager::ReportRateType("Rated and open store");
  Qz::AnalyticsManager::ReportRateApp(4);
  std::vector<std::string> got;
  for (const auto& r : AnalyticsLog::Current().Records("account", "event"))
    got.push_back(r.name + r.params.dump());
  // Names and parameters are compared as one string, so a change in the order of events or of
  // their parameters fails too.
  EXPECT_EQ(got, (std::vector<std::string>{
                     R"(StartGame{"lv":12,"props":[101,103]})",
                     R"(EndGame{"lv":12,"score":3400,"result":1,"limit":25})",
                     R"(GuideStep{"line":2,"step":5})",
                     R"(FirstLogin{"isFirst":1})",
                     R"(Resurrection{"Molecular":0,"Denominator":1})",
                     R"(ResurrectionClick{})",
                     R"(ResurrectionSure{})",
                     R"(UseProp{"propID":104,"level":12})",
                     R"(GetADVideo{"scene":"PausePage","lv":0})",
                     R"(GetAdReward{"scene":"LotteryView","lv":0})",
                 }));
  // "StartGame" reaches the first service without its list; "EndGame" carries the time played.
  EXPECT_EQ(AnalyticsLog::Current().Records("typed", "event")[0].params.dump(), R"({"lv":12})");
  auto tracked = AnalyticsLog::Current().Records("tracked", "event");
  // Index 1 is "EndGame", the second event sent. The tolerance allows for rounding when the 120
  // frame times are added up.
  EXPECT_NEAR(tracked[1].params["event_duration"].get<double>(), 2.0, 1e-6);
  auto engineEvents = AnalyticsLog::Current().Records("engine", "event");
  // An ASSERT, because both records are read by index below.
  ASSERT_EQ(engineEvents.size(), 2u);
  EXPECT_EQ(engineEvents[0].name + engineEvents[0].params.dump(),
            R"(rate_type{"rate_type":"Rated and open store"})");
  EXPECT_EQ(engineEvents[1].name + engineEvents[1].params.dump(), R"(rate_app{"rate_app":4})");
}

}  // namespace
