// The built-in rows of every table: count, first and last key, and cells the game relies on.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "config/AudioInfo.h"
#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/CollectData.h"
#include "config/Decoration.h"
#include "config/DecorationType.h"
#include "config/EarningData.h"
#include "config/FragmentExchangeInfo.h"
#include "config/HeroInfo.h"
#include "config/InstructConf.h"
#include "config/LotteryItems.h"
#include "config/MonsterInfo.h"
#include "config/PropData.h"
#include "config/SceneInfo.h"
#include "config/StageRankData.h"
#include "config/StoryLine.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

// Hides the row type behind std::function, so that checks on unrelated row types fit into one
// vector and run through one loop.
struct Case {
  const char* table;
  int count;
  // The keys of the first and last rows in table order, which need not be the smallest and
  // largest.
  int first, last;
  std::function<std::vector<int>()> keys;
  std::function<int()> num;
  // Makes its own expectations and returns nothing. The loop calls it after the count and the end
  // keys have been checked.
  std::function<void()> cells;
};

// The lambdas capture nothing: Row is known at compile time, so each one calls that type's static
// functions. No table is read here, only when the test loop calls them.
template <class Row>
Case Of(int count, int first, int last, std::function<void()> cells) {
  return {Row::kTableName, count, first, last, [] { return Row::GetKeys(); }, [] { return Row::GetNum(); },
          std::move(cells)};
}

// The rank of a score in a chapter, as the player state reads the table.
int Rank(int chapter, int score) {
  auto row = StageRankData::GetData(1000 + chapter);
  // Takes the first step that is at least the score, so scores between two steps round up: in
  // chapter 1 a score of 1 reaches the step 100 and gets rank 5. This relies on the scores
  // ascending.
  for (size_t i = 0; i < row->ScoreArray.size(); ++i)
    if (row->ScoreArray[i] >= score) return row->RankArray[i];
  // A score above the last step gets 0, the same result as a score of 0.
  return 0;
}

// Runs in two phases that must stay in this order. First every table is read through keys that
// exist, and the error log has to stay empty. Then keys that don't exist are asked for on purpose,
// and each must leave its error line.
TEST(Tables, BuiltInRows) {
  engine::App app;
  // Set up before the first table read, so the error count further down covers all the cases.
  engine::LogCapture log;
  const std::vector<Case> cases = {
      Of<AudioInfo>(107, 1, 107,
                    [] {
                      // Several keys share one clip, so equal paths under different keys are
                      // intended. Keys 15, 30 and 85 sample the group.
                      EXPECT_EQ(AudioInfo::GetData(15)->path, "game/Sounds/通用按键");
                      EXPECT_EQ(AudioInfo::GetData(30)->path, "game/Sounds/通用按键");
                      EXPECT_EQ(AudioInfo::GetData(85)->path, "game/Sounds/通用按键");
                      EXPECT_EQ(AudioInfo::GetData(1)->path, "game/Sounds/");
                      EXPECT_EQ(AudioInfo::GetData(95)->path, "");
                      EXPECT_EQ(AudioInfo::GetData(17)->path, "game/Sounds/收集金币&每日奖励获得金币");
                      EXPECT_EQ(AudioInfo::GetData(88)->path, "game/Sounds/果汁连销");
                      // Splits the 107 paths into three groups: with a clip name, the bare folder,
                      // and empty. Only the first two are counted, and 63 + 25 leaves 19 empty
                      // ones, keys 89 to 107.
                      int clips = 0, bare = 0;
                      for (int k = 1; k <= 107; ++k) {
                        auto& p = AudioInfo::GetData(k)->path;
                        // Adds the comparison result as 0 or 1. Only the length is tested, so an
                        // empty path counts in neither group.
                        clips += p.size() > std::string("game/Sounds/").size();
                        bare += p == "game/Sounds/";
                      }
                      EXPECT_EQ(clips, 63);
                      EXPECT_EQ(bare, 25);
                      // The full comparison in TablesInFullTest.cpp leaves the comment column out,
                      // so this cell is checked only here.
                      EXPECT_EQ(AudioInfo::GetData(89)->comment, "");
                    }),
      Of<BlockInfo>(20, 1, 20,
                    [] {
                      auto b1 = BlockInfo::GetData(1);
                      EXPECT_EQ(b1->name, "普通砖蓝");
                      // The health is an integer and the factor a float, so the product is cut
                      // back to an integer: 21 * 1.0 gives 21.
                      EXPECT_EQ(int(b1->health * b1->chapHealthScale[0]), 21);
                      EXPECT_EQ(b1->chapHealthScale, (std::array<float, 4>{1.0f, 1.5f, 2.0f, 1.0f}));
                      auto b7 = BlockInfo::GetData(7);
                      // Exact comparison works here because 0.5 has an exact binary form, so
                      // doubling it gives exactly 1.0.
                      EXPECT_EQ(b7->fallSpeed * 2, 1.0);
                      EXPECT_EQ(b7->maxFallSpeed * 2, 80.0);
                      // Key and type are separate numbers: key 9 has type 11 and key 20 has type
                      // 21. These cells would catch the two being swapped.
                      EXPECT_EQ(BlockInfo::GetData(9)->type, 11);
                      EXPECT_EQ(BlockInfo::GetData(12)->health, 10000);
                      EXPECT_EQ(BlockInfo::GetData(19)->firePower, 5);
                      EXPECT_EQ(BlockInfo::GetData(20)->name, "欢乐时光炸弹");
                      EXPECT_EQ(BlockInfo::GetData(20)->type, 21);
                    }),
      Of<BuffInfo>(15, 1, 15,
                   [] {
                     // Compares the whole row at once through the row type's equality operator.
                     EXPECT_EQ(*BuffInfo::GetData(1), (BuffInfo{1, "加血", 1, 0, 200, 20, 0, 0}));
                     // The cell holds 5, and 5 * 30 = 150.
                     EXPECT_EQ(BuffInfo::GetData(2)->wildTime * 30, 150);
                     // Stands for rows 3 to 15, which have a key and no other data.
                     EXPECT_EQ(*BuffInfo::GetData(3), (BuffInfo{3, "", 0, 0, 0, 0, 0, 0}));
                   }),
      Of<MonsterInfo>(18, 1, 18,
                      [] {
                        auto m6 = MonsterInfo::GetData(6);
                        EXPECT_EQ(m6->name, "行走小怪物+跳+开火");
                        EXPECT_EQ(m6->animationID, "005");
                        EXPECT_EQ(m6->findScope, 14);
                        EXPECT_EQ(m6->walkSpeed, 2.0f);
                        EXPECT_EQ(MonsterInfo::GetData(7)->name, "左右巡视，遇到障碍后返回，无攻击行为");
                        EXPECT_EQ(MonsterInfo::GetData(13)->attInterval, 4);
                        auto m14 = MonsterInfo::GetData(14);
                        EXPECT_EQ(m14->name, "左右巡视+追踪+有远距离攻击行为");
                        EXPECT_EQ(m14->animationID, "");
                        // One sum stands in for three separate checks that the cells are zero.
                        // Rows 14 to 18 carry only a key and a name.
                        EXPECT_EQ(m14->health + m14->score + m14->monLevel, 0);
                        EXPECT_EQ(MonsterInfo::GetData(17)->name, "左右巡视+追踪+有近距离攻击行为");
                      }),
      Of<HeroInfo>(4, 1001, 4001,
                   [] {
                     // Count, first and last key wouldn't pin down the two keys in the middle, so
                     // the whole list is compared.
                     EXPECT_EQ(HeroInfo::GetKeys(), (std::vector<int>{1001, 2001, 3001, 4001}));
                     auto h = HeroInfo::GetData(1001);
                     EXPECT_EQ(h->name, "太一");
                     // Samples the places where the array changes: 100 at both ends, with a 1 at
                     // index 2 and again just before the end.
                     EXPECT_EQ(h->health[0], 100);
                     EXPECT_EQ(h->health[2], 1);
                     EXPECT_EQ(h->health[23], 1);
                     EXPECT_EQ(h->health[24], 100);
                     // The first value stands apart from the series: 400, then 205 rising by 5 to
                     // 205 + 5 * 23 = 320.
                     EXPECT_EQ(h->maxSpeed[0], 400);
                     EXPECT_EQ(h->maxSpeed[1], 205);
                     EXPECT_EQ(h->maxSpeed[24], 320);
                     // Indexes 14 and 15 lie on either side of a step, so a run that is one
                     // element too long or too short fails here. The later index pairs in this
                     // case work the same way.
                     EXPECT_EQ(h->fireInterval[14], 20);
                     EXPECT_EQ(h->fireInterval[15], 15);
                     auto h4 = HeroInfo::GetData(4001);
                     EXPECT_EQ(h4->isHit, 1);
                     EXPECT_EQ(h4->fireMoveDistance, 0.2f);
                     EXPECT_EQ(h4->fireInterval[22], 17);
                     EXPECT_EQ(h4->fireInterval[23], 16);
                     EXPECT_EQ(h4->health[19], 4);
                     EXPECT_EQ(h4->health[20], 5);
                     EXPECT_EQ(HeroInfo::GetData(2001)->bulletAccSpeed, -50.0f);
                     EXPECT_EQ(HeroInfo::GetData(2001)->maxSpeed[24], 321);
                     EXPECT_EQ(HeroInfo::GetData(3001)->bulletTimes[14], 0.4f);
                     EXPECT_EQ(HeroInfo::GetData(3001)->bulletTimes[15], 0.5f);
                     EXPECT_EQ(HeroInfo::GetData(3001)->health[10], 3);
                     EXPECT_EQ(HeroInfo::GetData(3001)->health[11], 4);
                     // Checks cells that are the same for all heroes, going through the table's
                     // own keys.
                     for (int id : HeroInfo::GetKeys()) {
                       auto r = HeroInfo::GetData(id);
                       EXPECT_EQ(r->maxLevel, (std::array<int32_t, 5>{5, 10, 15, 20, 25}));
                       EXPECT_EQ(r->skillInterval[0], 100);
                       EXPECT_EQ(r->jumpPower[24], 30000);
                     }
                   }),
      Of<StageRankData>(4, 1001, 1004,
                        [] {
                          EXPECT_EQ(StageRankData::GetData(1002)->Name, "章节2");
                          // A score of 0 meets the first step exactly and gets that step's rank,
                          // which is 0.
                          EXPECT_EQ(Rank(1, 0), 0);
                          EXPECT_EQ(Rank(1, 1), 5);
                          // 1650 lies between the steps 1600 and 1700 and rounds up to 1700, whose
                          // rank is 100.
                          EXPECT_EQ(Rank(1, 1650), 100);
                          EXPECT_EQ(Rank(1, 1711), 111);
                          // One above the last step, 1711, so the search finds nothing and returns
                          // 0.
                          EXPECT_EQ(Rank(1, 1712), 0);
                          EXPECT_EQ(Rank(4, 160), 80);
                          // The steps go from 160 straight to 180, so 161 rounds up to 180, and
                          // the rank jumps from 80 to 100.
                          EXPECT_EQ(Rank(4, 161), 100);
                          EXPECT_EQ(Rank(4, 191), 111);
                          EXPECT_EQ(Rank(4, 192), 0);
                          // Chapter 3 uses the same numbers as scores and ranks, so a score on a
                          // step returns itself.
                          EXPECT_EQ(Rank(3, 100), 100);
                        }),
      Of<FragmentExchangeInfo>(5, 1, 5,
                               [] {
                                 auto t5 = FragmentExchangeInfo::GetData(5);
                                 EXPECT_EQ(t5->exchangeNum * t5->factor, 900);
                                 EXPECT_EQ(t5->waitTime, 1800);
                                 auto t1 = FragmentExchangeInfo::GetData(1);
                                 EXPECT_EQ(t1->exchangeNum * t1->factor, 10);
                                 EXPECT_EQ(t1->waitTime, 60);
                               }),
      Of<Decoration>(
          27, 1002, 9004,
          [] {
            auto keys = Decoration::GetKeys();
            // The slot changes faster than the grade, so the second key is 2002 and not 1003.
            EXPECT_EQ(std::vector<int>(keys.begin(), keys.begin() + 3), (std::vector<int>{1002, 2002, 3002}));
            // The nine slots of grade 2 fill indexes 0 to 8, so grade 3 starts at 9. Grade 4
            // starts at 18, which puts slot 8 at index 25.
            EXPECT_EQ(keys[9], 1003);
            EXPECT_EQ(keys[25], 8004);
            // Slot 8 in the tree house already has weight 10 at grade 2, where slot 1 has 40.
            EXPECT_EQ(*Decoration::GetData(8002),
                      (Decoration{8002, "精致的挂画", "精致的挂画的描述", 1, 1, 1, 10}));
            EXPECT_EQ(Decoration::GetData(1002)->lotteryWeight, 40);
            EXPECT_EQ(Decoration::GetData(9003)->lotteryWeight, 10);
            EXPECT_EQ(Decoration::GetData(9004)->name, "非常精致的房子");
            EXPECT_EQ(Decoration::GetData(9004)->lotteryWeight, 0);
          }),
      Of<DecorationGarden>(21, 1002, 7004,
                           [] {
                             // The garden has slots 1 to 7 only, and its keys and names match the
                             // tree house's, so each garden key can be looked up in both tables.
                             for (int id : DecorationGarden::GetKeys()) {
                               EXPECT_EQ(DecorationGarden::GetData(id)->name, Decoration::GetData(id)->name);
                               EXPECT_EQ(Decoration::GetData(id)->unlockPrice, 1);
                             }
                           }),
      Of<DecorationPier>(24, 1002, 8004,
                         [] {
                           // Key 8002 differs between scenes: here it repeats the window name of
                           // slot 7 and weighs 40, while in the tree house it is the picture and
                           // weighs 10.
                           EXPECT_EQ(DecorationPier::GetData(8002)->name, "精致的窗户");
                           EXPECT_EQ(DecorationPier::GetData(8002)->lotteryWeight, 40);
                           EXPECT_EQ(DecorationPier::GetData(8004)->desc, "非常精致的窗户的描述");
                           for (int id : DecorationPier::GetKeys())
                             EXPECT_EQ(Decoration::GetData(id)->unlockPrice, 1);
                         }),
      Of<DecorationType>(24, 1, 24,
                         [] {
                           // The leading space is part of the stored name.
                           EXPECT_EQ(DecorationType::GetData(13)->name, " room");
                           // Row 24 is the pier's slot 8: nine tree house rows and seven garden
                           // rows come before the pier, and 24 - 16 = 8.
                           EXPECT_EQ(DecorationType::GetData(24)->Type, "ItemCtrl_8");
                           EXPECT_EQ(DecorationType::GetData(24)->name, "BBQ");
                           EXPECT_EQ(DecorationType::GetData(7)->Price, 1040);
                           EXPECT_EQ(DecorationType::GetData(9 + 4)->Price, 1080);  // garden slot 4
                         }),
      Of<CollectData>(20, 1, 20,
                      [] {
                        // The name ends in a capital I, unlike "bobo_l" below, which ends in a
                        // lower-case l.
                        EXPECT_EQ(CollectData::GetData(5)->name, "chick_I");
                        EXPECT_EQ(CollectData::GetData(7)->name, "dog_I");
                        EXPECT_EQ(CollectData::GetData(14)->name, "rabbit_I");
                        EXPECT_EQ(CollectData::GetData(4)->name, "bobo_l");
                        EXPECT_EQ(CollectData::GetData(20)->locked, 100);
                        // Only the last two characters of "tigel_l" are dropped, so the l that
                        // belongs to the name stays.
                        EXPECT_EQ(CollectData::GetData(18)->trueName, "tigel");
                      }),
      Of<SceneInfo>(4, 1, 4,
                    [] {
                      EXPECT_EQ(SceneInfo::GetData(3)->icon, "icon_ter");
                      EXPECT_EQ(SceneInfo::GetData(4)->name, "Juice Shop");
                    }),
      Of<LotteryItems>(6, 1, 6,
                       [] {
                         // The six probabilities add up to 100: 20 + 40 + 30 + 8 + 1 + 1. The
                         // total alone would miss a shift between two items, so one of them is
                         // checked separately.
                         int total = 0;
                         for (int id : LotteryItems::GetKeys())
                           total += LotteryItems::GetData(id)->probability;
                         EXPECT_EQ(total, 100);
                         EXPECT_EQ(LotteryItems::GetData(2)->probability, 40);
                         EXPECT_EQ(LotteryItems::GetData(6)->name, "6钻石");
                         EXPECT_EQ(LotteryItems::GetData(6)->type, 2);
                       }),
      Of<EarningData>(50, 1, 50,
                      [] {
                        // A level beyond the table is capped to the last row before the lookup: 75
                        // becomes 50.
                        EXPECT_EQ(EarningData::GetData(std::min(75, 50))->earning, 300);
                        // Levels 12 and 13 are neighbours on either side of a drop from 300 to
                        // 260, so the end of the run is pinned. Levels 34 and 35 below do the same
                        // for 280 and 260.
                        EXPECT_EQ(EarningData::GetData(13)->earning, 260);
                        EXPECT_EQ(EarningData::GetData(12)->earning, 300);
                        EXPECT_EQ(EarningData::GetData(1)->earning, 130);
                        EXPECT_EQ(EarningData::GetData(34)->earning, 280);
                        EXPECT_EQ(EarningData::GetData(35)->earning, 260);
                      }),
      Of<PropData>(4, 101, 201,
                   [] {
                     // The keys have a gap between 103 and 201, so the full list is compared.
                     EXPECT_EQ(PropData::GetKeys(), (std::vector<int>{101, 102, 103, 201}));
                     EXPECT_EQ(PropData::GetData(201)->value, 6.0f);
                     EXPECT_EQ(PropData::GetData(201)->price, 6);
                     EXPECT_EQ(PropData::GetData(201)->des, "The resurrection");
                     EXPECT_EQ(PropData::GetData(103)->value, 0.5f);
                   }),
      Of<InstructConf>(
          15, 1, 15,
          [] {
            auto c2 = InstructConf::GetData(2);
            // Seven lines followed by four zeros: unused places at the end hold 0.
            EXPECT_EQ(c2->storyLines, (std::array<int32_t, 11>{7, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0}));
            EXPECT_EQ(InstructConf::GetData(4)->condition, 4);
            EXPECT_EQ(InstructConf::GetData(14)->condition, 3200);
            EXPECT_EQ(InstructConf::GetData(15)->storyLines, (std::array<int32_t, 11>{}));
          }),
      Of<StoryLine>(20, 1, 20,
                    [] {
                      auto l12 = StoryLine::GetData(12);
                      EXPECT_EQ(l12->storyText, StoryLine::GetData(14)->storyText);
                      EXPECT_NE(l12->storyText.find("Slurp slurp\u2026 nice."), std::string::npos);
                      EXPECT_EQ(StoryLine::GetData(19)->comp, "StartGameWindow/list/2");
                      // The bracketed markup is stored as part of the text and compared literally.
                      EXPECT_EQ(StoryLine::GetData(19)->storyText,
                                "I just got a [color=#FF3300][b][MULTICOLOR][/b][/color]");
                      EXPECT_EQ(StoryLine::GetData(19)->time, 0.4f);
                      EXPECT_EQ(StoryLine::GetData(5)->time, 3.2f);
                      EXPECT_EQ(StoryLine::GetData(9)->handPos, 3);
                      EXPECT_EQ(StoryLine::GetData(2)->player, 2);
                      EXPECT_EQ(StoryLine::GetData(8)->comp, "HomeWindow/Btn_20/lockBtn");
                      // Counts the lines without text: 5, 8, 10, 13, 15, 16, 18 and 20.
                      int silent = 0;
                      for (int id : StoryLine::GetKeys()) {
                        auto l = StoryLine::GetData(id);
                        silent += l->storyText.empty();
                        // Both cells are 1 in every line, which makes 2. The sum alone would also
                        // accept 0 and 2, which the cell-by-cell test rules out.
                        EXPECT_EQ(l->storyCompType + l->feel, 2);
                        EXPECT_NE(l->type, 2);
                      }
                      EXPECT_EQ(silent, 8);
                    }),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.num(), c.count);
    auto keys = c.keys();
    // This has to be an ASSERT, because front() and back() on an empty vector are undefined. When
    // it fails the whole test ends, so the tables after this one are not checked.
    ASSERT_EQ(static_cast<int>(keys.size()), c.count);
    EXPECT_EQ(keys.front(), c.first);
    EXPECT_EQ(keys.back(), c.last);
    c.cells();
  }
  // Must come before the lookups below, which log errors on purpose.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // The missing-row line names each table.
  EXPECT_EQ(PropData::GetData(104), nullptr);
  EXPECT_EQ(InstructConf::GetData(16), nullptr);
  EXPECT_EQ(StageRankData::GetData(1005), nullptr);
  // The table name and the key are joined without a space, so each expected text identifies one
  // particular failed lookup.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index PropData104"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index InstructConf16"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index StageRankData1005"));
}

// Every non-zero story-line entry of a chapter names an existing line.
TEST(Tables, TutorialChaptersNameExistingLines) {
  engine::App app;
  for (int id : InstructConf::GetKeys()) {
    for (int line : InstructConf::GetData(id)->storyLines) {
      // Zero pads the unused places of the array and is not a line key, as those start at 1.
      // Looking it up would fail for every chapter.
      if (line == 0) continue;
      // The failure prints the chapter key, not the line key.
      EXPECT_NE(StoryLine::GetData(line), nullptr) << id;
    }
  }
}

}  // namespace
