// The levels' store: gems kept in three places, lives and the life timer, boosts and their shop, the
// server time over a loopback endpoint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/net/LoopbackServer.h"
#include "framework/kernel/NoticeUI.h"
#include "match3/BoardFixture.h"
#include "match3/store/Boosts.h"
#include "match3/store/InitScript.h"
#include "match3/store/LIFESAddCounter.h"
#include "match3/store/ServerTime.h"
#include "player/PlayerInfo.h"

namespace m3test {
namespace {

// A namespace-scope counter because the handler is registered as a plain function pointer, which
// cannot capture the fixture. It outlives each test, so the fixture's constructor has to reset it.
int g_updates = 0;
void CountUpdate(Qz::NoticeID, const Qz::NoticeArgs&) {
  ++g_updates;
}

// Shared setup for the store tests: a still clock, 20 diamonds and one live InitScript, with each
// UPDATEDIA broadcast counted. Tests change state through the store or through the player's
// diamonds and then compare the copies.
class StoreTest : public BoardFixture {
 protected:
  StoreTest() {
    // The time of exit is stored in whole seconds: a clock that stands still keeps a second's tick
    // between the save and the check from failing the test.
    app->SetClock(std::make_unique<engine::FakeClock>());
    // The diamonds must be set before the store is created, because the store takes its first gem
    // count from them; the first-launch test expects FirstGems to be 20.
    Qz::PlayerInfo::SetDiamondNum(20);
    store = engine::GameObject::Create("InitScript")->AddComponent<InitScript>();
    // Reset and registered only after the store exists, so that broadcasts made while it is
    // created do not enter a test's count.
    g_updates = 0;
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::UPDATEDIA, &CountUpdate);
  }
  // Notices are removed by id and function, so this must name the same pair that the constructor
  // registered.
  ~StoreTest() override { Qz::NoticeUI::UnRegisterNotice(Qz::NoticeID::UPDATEDIA, &CountUpdate); }
  // Checks the store's field, the saved value and the player's diamonds against one number. The
  // default of -1 makes a missing "Gems" key fail even when zero gems are expected.
  void ExpectGems(int n) {
    EXPECT_EQ(InitScript::S().Gems, n);
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("Gems", -1), n);
    EXPECT_EQ(Qz::PlayerInfo::GetDiamondNum(), n);
  }
  // Not owned here: the component belongs to the GameObject made in the constructor.
  InitScript* store = nullptr;
};

TEST_F(StoreTest, GemsStayEqualInThreePlacesWithOneBroadcastPerChange) {
  store->AddGems(5);
  ExpectGems(25);
  EXPECT_EQ(g_updates, 1);
  // Spending exactly what is held is allowed: 20 + 5 = 25, and 25 - 25 leaves 0.
  EXPECT_TRUE(store->SpendGems(25));
  ExpectGems(0);
  EXPECT_EQ(g_updates, 2);
  // A change made by the player state reaches the store without a broadcast of its own.
  Qz::PlayerInfo::SetDiamondNum(9);
  ExpectGems(9);
}

TEST_F(StoreTest, SpendingMoreGemsThanHeldSpendsNothing) {
  EXPECT_FALSE(store->SpendGems(30));
  ExpectGems(20);
  EXPECT_EQ(g_updates, 0);
  // A negative price is refused as well. Subtracting it would raise the balance, 20 - (-5) = 25.
  EXPECT_FALSE(store->SpendGems(-5));
  ExpectGems(20);
}

TEST_F(StoreTest, AFirstLaunchTakesTheDiamondsAndSwitchesSoundOn) {
  // The test acts on nothing itself: it reads what creating the store in the constructor left
  // behind. The defaults of 0 make an unwritten key fail.
  auto& p = engine::io::Prefs::Current();
  EXPECT_EQ(p.GetInt("Lauched", 0), 1);
  EXPECT_EQ(p.GetInt("Music", 0), 1);
  EXPECT_EQ(p.GetInt("Sound", 0), 1);
  EXPECT_EQ(store->FirstGems, 20);
  EXPECT_EQ(InitScript::S().lifes, store->CapOfLife);
}

TEST_F(StoreTest, LivesStayBetweenNoneAndTheCap) {
  // Both ends are clamped: 4 + 3 = 7 is cut to 5, and 0 - 1 stays at 0. The expected 5 relies on
  // the store's cap being 5.
  struct Case {
    int start;
    bool add;
    int count;
    int expected;
  } cases[] = {{4, true, 3, 5}, {0, false, 1, 0}, {3, false, 1, 2}, {5, true, 1, 5}};
  for (const Case& c : cases) {
    // Written straight into the field, which saves nothing by itself, so the "Lifes" check below
    // shows that AddLife and SpendLife store the clamped result.
    InitScript::S().lifes = c.start;
    c.add ? store->AddLife(c.count) : store->SpendLife(c.count);
    EXPECT_EQ(InitScript::S().lifes, c.expected) << c.start << (c.add ? " + " : " - ") << c.count;
    EXPECT_EQ(engine::io::Prefs::Current().GetInt("Lifes", -1), c.expected);
  }
}

TEST_F(StoreTest, TheLifeTimerCountsTheTimeAwayAndShowsWhatIsLeft) {
  auto* counter = engine::GameObject::Create("Lifes")->AddComponent<LIFESAddCounter>();
  Advance(1);
  ASSERT_EQ(counter->TotalTimeForRestLife, 960);
  // With 960 s per life and 3 lives at the start, 2000 s covers two lives (1920 s), which fills
  // the cap and stops the timer. 1900 s covers one; the timer then starts again at the full 960
  // and the other 940 s are not counted. 100 s gives no life and leaves 960 - 100 = 860. An exit
  // time 500 s in the future counts as no time away.
  struct Case {
    int64_t away;
    bool running;
    int lifes;
    float rest;
  } cases[] = {{2000, false, 5, 0}, {1900, true, 4, 960}, {100, true, 3, 860}, {-500, true, 3, 960}};
  const int64_t now = ServerTime::Now();
  for (const Case& c : cases) {
    // CheckPassedTime changes the lives and the timer, so each case has to set them again or it
    // would start from the previous result.
    InitScript::S().lifes = 3;
    InitScript::S().RestLifeTimer = 0;
    InitScript::S().DateOfExit = ServerTime::Format(now - c.away);
    EXPECT_EQ(counter->CheckPassedTime(), c.running) << c.away;
    EXPECT_EQ(InitScript::S().lifes, c.lifes) << c.away;
    EXPECT_FLOAT_EQ(InitScript::S().RestLifeTimer, c.rest) << c.away;
  }
  InitScript::S().lifes = 5;
  // At the cap the label is a fixed text, leading spaces included, whatever the timer holds.
  EXPECT_EQ(counter->Label(), "   Full");
  InitScript::S().lifes = 2;
  // 750.5 s is 12 minutes (720 s) and 30.5 s; the half second is dropped. A non-zero hours setting
  // adds the hour field in front.
  InitScript::S().RestLifeTimer = 750.5f;
  EXPECT_EQ(counter->Label(), "12:30");
  store->TotalTimeForRestLifeHours = 1;
  EXPECT_EQ(counter->Label(), "00:12:30");
}

TEST_F(StoreTest, AnUnreadableDateOfExitCountsFromNow) {
  auto* counter = engine::GameObject::Create("Lifes")->AddComponent<LIFESAddCounter>();
  Advance(1);
  // Besides plain words, the texts include one of the right shape with month 13 and hour 99, and a
  // valid date with trailing text. A parser that stopped after the date would accept the last one.
  for (const char* text : {"", "yesterday", "2026-13-40 99:00:00", "2026-01-01 00:00:00 and more"}) {
    InitScript::S().lifes = 3;
    InitScript::S().RestLifeTimer = 0;
    InitScript::S().DateOfExit = text;
    EXPECT_TRUE(counter->CheckPassedTime()) << text;
    EXPECT_EQ(InitScript::S().lifes, 3) << text;
    // The unreadable text has been replaced by a date that parses, so the next check has a start
    // to count from.
    EXPECT_TRUE(ServerTime::Parse(InitScript::S().DateOfExit)) << text;
  }
}

TEST_F(StoreTest, LeavingSavesTheTimerLivesAndTheTimeOfExit) {
  InitScript::S().lifes = 2;
  InitScript::S().RestLifeTimer = 300;
  // Called directly in place of a real pause. The defaults passed to the getters below differ from
  // the expected values, so a key that was not saved fails.
  store->OnApplicationPause(true);
  auto& p = engine::io::Prefs::Current();
  EXPECT_EQ(p.GetInt("Lifes", -1), 2);
  EXPECT_FLOAT_EQ(p.GetFloat("RestLifeTimer", 0), 300);
  EXPECT_EQ(p.GetString("DateOfExit", ""), ServerTime::NowText());
}

TEST_F(StoreTest, StarsAreStoredUnderTheThreeDigitKey) {
  // Short numbers are padded with zeros, 7 to 007, while 123 already fills the three digits.
  struct Case {
    int level;
    const char* key;
  } cases[] = {{7, "Level.007.StarsCount"}, {123, "Level.123.StarsCount"}, {1, "Level.001.StarsCount"}};
  for (const Case& c : cases) EXPECT_EQ(InitScript::GetLevelKey(c.level), c.key);
}

TEST_F(StoreTest, TheShopSellsByTheProductRecord) {
  std::string error;
  BoostShop shop;
  shop.boostProducts = LoadBoostProducts(&error);
  // Has to stop the test on failure: the list is indexed by the numeric value of the boost kind
  // below.
  ASSERT_EQ(shop.boostProducts.size(), 9u) << error;
  std::map<std::string, std::string> texts;
  bool open = false;
  int called = 0;
  shop.setText = [&](const std::string& path, const std::string& t) { texts[path] = t; };
  shop.show = [&](bool s) { open = s; };
  // SetBoost picks the kind to sell and opens the shop; its callback waits for a completed
  // purchase, which is why the count is 1 only after BuyBoost.
  shop.SetBoost(BoostType::Bomb, [&] { ++called; });
  const BoostProduct& bomb = shop.boostProducts[static_cast<int>(BoostType::Bomb)];
  EXPECT_TRUE(open);
  EXPECT_EQ(texts["Image/BuyBoost/Count"], "x" + std::to_string(bomb.count));
  // The label's text does not decide what is sold.
  texts["Image/BuyBoost/Price"] = "0";
  EXPECT_TRUE(shop.BuyBoost());
  ExpectGems(20 - bomb.GemPrices);
  EXPECT_EQ(InitScript::BoostCount(BoostType::Bomb), bomb.count);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(open);
  // One gem short of the price: the purchase is refused and the boost count stays at what the
  // first purchase gave.
  Qz::PlayerInfo::SetDiamondNum(bomb.GemPrices - 1);
  EXPECT_FALSE(shop.BuyBoost());
  EXPECT_EQ(InitScript::BoostCount(BoostType::Bomb), bomb.count);
}

TEST_F(StoreTest, AProductListMustHoldOneProductPerKindInOrder) {
  std::string error;
  EXPECT_TRUE(ParseBoostProducts(R"({"products": []})", &error).empty());
  EXPECT_NE(error.find("one product per boost kind"), std::string::npos);
  std::string text = R"({"products": [)";
  // Nine records, so the count is right, but the first has kind 1 instead of 0. Kind 1 then
  // appears twice and kind 0 is absent, and the error must point at products[0].
  for (int i = 0; i < 9; ++i)
    text += std::string(i ? "," : "") + R"({"boostType": ")" +
            NameOf(static_cast<BoostType>(i == 0 ? 1 : i)) + R"(", "count": 1, "GemPrices": 1})";
  EXPECT_TRUE(ParseBoostProducts(text + "]}", &error).empty());
  EXPECT_NE(error.find("products[0].boostType"), std::string::npos) << error;
}

TEST_F(StoreTest, CheckingABeforePlayBoostSetsItsAmount) {
  auto* icon = engine::GameObject::Create("Boost")->AddComponent<BoostIcon>();
  // Each amount points into the level manager's own field, so the loop sees what the icon wrote
  // there. Checking sets 2 for stripes and packages and 1 for the other two.
  struct Case {
    BoostType type;
    int* amount;
    int checked;
  } cases[] = {{BoostType::Stripes, &lm->BoostStriped, 2},
               {BoostType::Packages, &lm->BoostPackage, 2},
               {BoostType::MulticolorCandy, &lm->BoostColorfullBomb, 1},
               {BoostType::Marmalade, &lm->BoostMarmalade, 1}};
  for (const Case& c : cases) {
    icon->kind = c.type;
    icon->Check(true);
    EXPECT_EQ(*c.amount, c.checked) << NameOf(c.type);
    icon->UnCheckBoost();  // before play
    EXPECT_EQ(*c.amount, 0) << NameOf(c.type);
  }
}

// ---- server time on loopback ----

class ServerTimeTest : public StoreTest {
 protected:
  // The server member is constructed before this body runs, so its address is known here. The
  // variable must be set before a test adds its ServerTime component.
  ServerTimeTest() { setenv("KELVARROW_SERVER_TIME_URL", server.Url("/time").c_str(), 1); }
  ~ServerTimeTest() override { unsetenv("KELVARROW_SERVER_TIME_URL"); }
  // Frames of 0.25 s until the time arrives (the time-out counts real App time).
  bool Receive(ServerTime* t) {
    // At most 80 frames, or 20 s of stepped time, so a time that never arrives returns false and
    // does not hang the test.
    for (int i = 0; i < 80 && !t->dateReceived; ++i) {
      engine::net::WaitForHttpActivity(50);
      app->StepFrames(1, 0.25);
    }
    return t->dateReceived;
  }
  kvtest::LoopbackServer server;
};

TEST_F(ServerTimeTest, TheEndpointsTimeIsTakenAndBadAnswersFallBackToTheDevice) {
  struct Case {
    std::string answer;
    bool fromServer;
  } cases[] = {{"2030-05-06 07:08:09", true},
               {"2030-05-06T07:08:09Z\n", true},
               {"not a date", false},
               {std::string(300, '1'), false},
               {"", false}};
  std::string answer;
  // The handler holds a reference to the answer, so one route serves all cases as the loop changes
  // the text.
  server.server().Get("/time", [&answer](const httplib::Request&, httplib::Response& res) {
    res.set_content(answer, "text/plain");
  });
  for (const Case& c : cases) {
    answer = c.answer;
    auto* t = engine::GameObject::Create("ServerTime")->AddComponent<ServerTime>();
    // dateReceived becomes true for a fallback too, so a bad answer also passes here; the value
    // compared below tells the two apart.
    ASSERT_TRUE(Receive(t)) << c.answer;
    if (c.fromServer)
      EXPECT_EQ(ServerTime::Format(t->serverTime), "2030-05-06 07:08:09");
    else
      EXPECT_EQ(t->serverTime, app->clock().UtcSeconds()) << c.answer.substr(0, 20);
    // Removed at once, so that the next case makes its own request from a new component.
    engine::Object::DestroyImmediate(t->gameObject());
  }
}

TEST_F(ServerTimeTest, AnEndpointThatDoesNotAnswerTimesOut) {
  server.server().Get("/time", [this](const httplib::Request&, httplib::Response&) { server.Hold(); });
  auto* t = engine::GameObject::Create("ServerTime")->AddComponent<ServerTime>();
  // Set before the first frame is stepped, and well below the 20 s that Receive allows, so the
  // time-out ends the wait and not the loop.
  t->timeout = 2;
  ASSERT_TRUE(Receive(t));
  EXPECT_EQ(t->serverTime, app->clock().UtcSeconds());
  EXPECT_TRUE(log.Contains("no answer from the time endpoint"));
}

}  // namespace
}  // namespace m3test
