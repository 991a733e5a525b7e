// Reading the mode-4 goal text of a level row.
#include <gtest/gtest.h>

#include "config/GameConf.h"
#include "config/LimitedCondition.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

using Counts = std::vector<std::pair<int32_t, int32_t>>;

// Parses each goal text and compares the pairs in the order the text gives them. ASSERT_TRUE ends
// the whole test at the first refused text, because the pairs and the total compared after it
// would mean nothing then.
TEST(BattleTablesLimitedCondition, ReadsWellFormedGoals) {
  struct Case {
    const char* text;
    Counts counts;
    // Wider than the 32-bit counts: two counts of 2147483647 add up to 4294967294, which an
    // int32_t cannot hold.
    int64_t total;
  };
  const std::vector<Case> cases = {
      {"1,10|2,10", {{1, 10}, {2, 10}}, 20},
      {"12,10", {{12, 10}}, 10},
      {"1,10|2,30|3,30", {{1, 10}, {2, 30}, {3, 30}}, 70},
      {"20,9|3,11|1,10", {{20, 9}, {3, 11}, {1, 10}}, 30},  // the text's order, not the kinds' order
      {" 19 , 5 |11,+3", {{19, 5}, {11, 3}}, 8},            // blanks around numbers, a plus sign
      {"1,2147483647|2,2147483647", {{1, 2147483647}, {2, 2147483647}}, 4294967294LL},  // no overflow
  };
  for (const auto& c : cases) {
    LimitedCondition goal;
    std::string error;
    ASSERT_TRUE(TryParseLimitedCondition(c.text, goal, error)) << c.text << ": " << error;
    EXPECT_EQ(goal.counts, c.counts) << c.text;
    EXPECT_EQ(goal.Total(), c.total) << c.text;
  }
  LimitedCondition goal;
  std::string error;
  ASSERT_TRUE(TryParseLimitedCondition("1,10|2,10", goal, error));
  // A kind in the goal gives its count. A kind the goal lacks, such as 3 in "1,10|2,10", gives 0
  // and no error.
  EXPECT_EQ(goal.CountOf(2), 10);
  EXPECT_EQ(goal.CountOf(3), 0);
}

// A refusal has to do three things at once: return false, put a reason into error and leave the
// goal empty, even when the first pair of the text was good, as in "1,10|1,5".
TEST(BattleTablesLimitedCondition, RefusesMalformedGoals) {
  struct Case {
    const char* text;
    // A piece of the message, looked up with find, so the later rows can leave out the part that
    // quotes the pair.
    const char* error;
  };
  const std::vector<Case> cases = {
      {"", "no pair"},
      {"   ", "no pair"},
      {"1,10|", "pair \"\" is not kind,count"},
      {"|1,10", "pair \"\" is not kind,count"},
      {"1,10||2,10", "pair \"\" is not kind,count"},
      {"1;10", "pair \"1;10\" is not kind,count"},
      {"1,10,5", "pair \"1,10,5\" is not kind,count"},
      {"1,", "pair \"1,\" does not hold two decimal integers"},
      {",10", "pair \",10\" does not hold two decimal integers"},
      {"a,10", "pair \"a,10\" does not hold two decimal integers"},
      {"1,1x", "pair \"1,1x\" does not hold two decimal integers"},
      {"1,0x10", "does not hold two decimal integers"},
      {"1,2.5", "does not hold two decimal integers"},
      {"1,99999999999", "does not hold two decimal integers"},
      {"1,1 0", "does not hold two decimal integers"},
      {"0,10", "kind 0 is not a block kind"},
      {"100,10", "kind 100 is not a block kind"},
      {"-1,10", "kind -1 is not a block kind"},
      {"1,0", "count 0 of kind 1 is below 1"},
      {"1,-5", "count -5 of kind 1 is below 1"},
      {"1,10|1,5", "kind 1 is given twice"},
  };
  for (const auto& c : cases) {
    LimitedCondition goal;
    goal.counts = {{9, 9}};  // whatever was there before is gone after a failure
    std::string error;
    EXPECT_FALSE(TryParseLimitedCondition(c.text, goal, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    EXPECT_TRUE(goal.empty()) << c.text;
  }
}

TEST(BattleTablesLimitedCondition, AnEditedRowGivesAnErrorAndAnEmptyGoal) {
  engine::App app;
  engine::LogCapture log;
  // Unlike TryParseLimitedCondition, this call returns the goal itself and reports a bad text
  // through the log. The second argument is the row id that goes into the log line.
  LimitedCondition goal = ParseLimitedCondition(GameConf::GetData(1001)->limitedCondition, 1001);
  EXPECT_EQ(goal.Total(), 20);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // "1,10|2,10" with earnings 100: each fragment is worth 100 / 20 = 5
  EXPECT_EQ(GameConf::GetData(1001)->earnings / goal.Total(), 5);

  // The text is passed in directly, so the table stays as it was and 1042 serves just to label the
  // message. The empty goal totals 0, so code that divides by Total() has to check for that first.
  goal = ParseLimitedCondition("1,10|1,10", 1042);
  EXPECT_TRUE(goal.empty());
  EXPECT_EQ(goal.Total(), 0);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error,
                   "GameConf 1042: limitedCondition \"1,10|1,10\" is malformed (kind 1 is given twice)"));
}

}  // namespace
