/*
 * Checks the life timer, which keeps one number, the seconds still owed, and derives the lives
 * from it. A tick takes 30 seconds off while anything is owed, stores the rest and sets the lives;
 * with nothing owed it only fills them. Most tests call recoverLife directly, while the last one
 * lets frames drive it.
 */
#include <gtest/gtest.h>

#include "framework/kernel/NoticeUI.h"
#include "home/HomeTestSupport.h"

namespace kvtest {

using Qz::PlayerInfo;

class TimeCtrlTest : public HomeTest {
 protected:
  // The first frame: the timer's start step has run.
  void SetUp() override {
    HomeTest::SetUp();
    Step(1);
  }
  static std::string StoredOwed() { return engine::io::Prefs::Current().GetString("recoverTime", "<none>"); }
};

// After a paying tick the cases fit lives = 10 - (owed / 600 + 1) in whole numbers: 570 gives 9,
// 600 gives 8 and 5400 gives 0.
TEST_F(TimeCtrlTest, TicksPayOffThirtySecondsAndDeriveTheLives) {
  struct Case {
    int64_t owed;
    int ticks;
    int64_t owedAfter;
    int livesAfter;
    const char* why;
  };
  const Case cases[] = {
      {600, 1, 570, 9, "a level started from full lives"},
      {600, 20, 0, 9, "the 20th tick reaches 0, still one life short"},
      {600, 21, 0, 10, "the 21st tick fills the lives"},
      {630, 1, 600, 8, "600 owed after a tick is two lives short"},
      {630, 2, 570, 9, "570 is one life short"},
      {15, 1, -15, 9, "a tick may leave -29..0"},
      {15, 2, -15, 10, "nothing owed: full, and nothing written"},
      {5970, 19, 5400, 0, "at 0 lives the owed seconds keep falling"},
      {5970, 20, 5370, 1, "the 20th tick gives a life back"},
      {0, 1, 0, 10, "full lives stay full"},
  };
  for (const Case& c : cases) {
    timer_->recoverTime = c.owed;
    // The stored text is set too, because a tick with nothing owed writes nothing. Without this
    // the {0, 1} case would read the 5370 left by the case before it.
    engine::io::Prefs::Current().SetString("recoverTime", std::to_string(c.owed));
    for (int i = 0; i < c.ticks; ++i) timer_->recoverLife();
    EXPECT_EQ(timer_->recoverTime, c.owedAfter) << c.why;
    EXPECT_EQ(StoredOwed(), std::to_string(c.owedAfter)) << c.why;
    EXPECT_EQ(PlayerInfo::GetLifeNum(), c.livesAfter) << c.why;
  }
}

TEST_F(TimeCtrlTest, TheGameMastersLifeCountHoldsAfterItsTick) {
  for (int n = 0; n <= 10; ++n) {
    // For n = 3 this owes 4200; the tick leaves 4170, which is seven lives short. For n = 10
    // nothing is owed and the lives are filled.
    timer_->recoverTime = 600 * (PlayerInfo::LIFENUM - n);
    timer_->recoverLife();
    EXPECT_EQ(PlayerInfo::GetLifeNum(), n) << n;
  }
  // The tick stored 0 lives without restarting a full recovery: the owed seconds stand.
  timer_->recoverTime = 6000;
  timer_->recoverLife();
  EXPECT_EQ(PlayerInfo::GetLifeNum(), 0);
  EXPECT_EQ(timer_->recoverTime, 5970);
}

TEST_F(TimeCtrlTest, SpendingAndReturningLives) {
  timer_->recoverTime = 200;
  // Returning a life takes 600 off, and 200 - 600 is held at 0.
  timer_->SetRecoverTime(-1);
  EXPECT_EQ(timer_->recoverTime, 0);
  timer_->recoverTime = 5800;
  // Spending a life adds 600, and 5800 + 600 is held at 6000.
  timer_->SetRecoverTime(1);
  EXPECT_EQ(timer_->recoverTime, 6000) << "ten lives' worth is the most that can be owed";
  // Storing 0 lives elsewhere (a spend) still restarts a full recovery.
  timer_->recoverTime = 100;
  PlayerInfo::SetLifeNum(0);
  EXPECT_EQ(timer_->recoverTime, 6000);
  EXPECT_EQ(StoredOwed(), "6000");
}

// The result is the stored seconds less the time since the stamp, held to 0..6000. A stamp 100
// seconds in the future adds instead: 3000 becomes 3100.
TEST_F(TimeCtrlTest, TheOwedSecondsAtStartPayOffTheTimeAway) {
  struct Case {
    const char* stored;
    int64_t stampAgo;
    int64_t owed;
  };
  const Case cases[] = {
      {"3000", 3600, 0}, {"3000", 600, 2400}, {"", 10, 0},          {"abc", 0, 0},
      {"12x", 0, 0},     {"9000", 0, 6000},   {"3000", -100, 3100},
  };
  for (const Case& c : cases) {
    // Without clearing, the error for "abc" would still be found when the well-formed "9000" is
    // checked.
    log_.Clear();
    engine::io::Prefs::Current().SetString("recoverTime", c.stored);
    PlayerInfo::SetStampTime(PlayerInfo::GetCurTimeStamp() - c.stampAgo);
    EXPECT_EQ(timer_->GetRecoverTime(), c.owed) << c.stored << " " << c.stampAgo;
    // An empty text also counts as 0 but is not reported as malformed.
    const bool malformed = std::string(c.stored) == "abc" || std::string(c.stored) == "12x";
    EXPECT_EQ(log_.Contains(engine::LogLevel::Error, "is no decimal integer"), malformed) << c.stored;
  }
}

TEST_F(TimeCtrlTest, ATickEvery1801FramesAnnouncedOnTheBus) {
  EXPECT_TRUE(log_.Contains("体力恢复时间==0"));
  int announced = 0;
  Qz::NoticeUI::RegisterNotice(
      Qz::NoticeID::UPDATELIFE,
      Qz::NoticeCall::From([&](Qz::NoticeID, const Qz::NoticeArgs&) { ++announced; }));
  timer_->recoverTime = 600;
  // SetUp already ran a frame, so the frame counter is zeroed to make the count exact: 1800 frames
  // bring no tick, and the next one does.
  timer_->COUNT = 0;
  Step(1800);
  EXPECT_EQ(timer_->recoverTime, 600);
  EXPECT_EQ(announced, 0);
  Step(1);
  EXPECT_EQ(timer_->recoverTime, 570);
  EXPECT_EQ(announced, 1);
}

}  // namespace kvtest
