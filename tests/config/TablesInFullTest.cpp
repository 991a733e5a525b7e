// Every built-in row of the tables whose rows are fixed in full, cell by cell, against rows written
// down here from the tables' own descriptions (not from the rows files), so a wrong cell anywhere
// fails. Cells the rows leave to us (the sound comments, the weapon names) are not compared.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
#include "config/WeaponData.h"
#include "engine/core/App.h"

namespace {

// Reads the same member of both rows through the column's member pointer. The column name serves
// twice: as the key for skipping and as the label in the failure. The check is an EXPECT, so one
// wrong cell doesn't hide the cells after it.
template <class Row, class M>
void ExpectCell(const Row& got, const Row& want, const engine::serial::Field<Row, M>& field,
                const std::set<std::string>& notCompared) {
  // The match is by exact column name, so a name in the set that fits no column skips nothing.
  if (notCompared.count(field.name)) return;
  // Equality is exact, floats included. An expected value such as 0.9f has to be the very value
  // the table holds, as there is no tolerance.
  EXPECT_EQ(got.*(field.member), want.*(field.member)) << "row " << want.TableKey() << ", " << field.name;
}

// The table's keys in row order, then each row column by column (named in the failure).
template <class Row>
void ExpectRows(const std::vector<Row>& expected, const std::set<std::string>& notCompared = {}) {
  // Adds the table name to each failure raised until this function returns. Row keys alone would
  // be ambiguous, since key 1 occurs in many tables.
  SCOPED_TRACE(Row::kTableName);
  std::vector<typename Row::Key> keys;
  for (const Row& r : expected) keys.push_back(r.TableKey());
  // The loop below visits only expected rows, so this comparison is what catches a surplus row in
  // the table. It also fixes the order, which the lookups by key can't see.
  EXPECT_EQ(Row::GetKeys(), keys);
  // The null pointer is passed for its type alone: it selects the column description of Row, and
  // there is no row behind it to read.
  const auto desc = kvSerialRecord(static_cast<const Row*>(nullptr));
  for (const Row& want : expected) {
    auto got = Row::GetData(want.TableKey());
    // A missing row is reported and skipped, because the comparison below dereferences the result.
    // The remaining rows are still compared.
    if (!got) {
      ADD_FAILURE() << "no row " << want.TableKey();
      continue;
    }
    // Unpacks the tuple of columns and calls ExpectCell on each in turn through a fold over the
    // comma operator. Columns differ in type, which is why this is a fold and not a loop. A column
    // added to the description is compared without any change here, and expected rows that don't
    // list its value offer the member's default.
    std::apply([&](const auto&... field) { (ExpectCell(*got, want, field, notCompared), ...); }, desc.fields);
  }
}

// Runs of equal values, as the tables describe their per-level arrays.
template <class T, size_t N>
std::array<T, N> Runs(std::initializer_list<std::pair<T, int>> runs) {
  // Value-initialized, so slots that the runs don't reach hold zero and not garbage when the
  // length check below fails.
  std::array<T, N> a{};
  size_t i = 0;
  // Each pair is a value and how often it repeats. {30, 5}, {25, 5}, {20, 5}, {15, 10} fills
  // indexes 0-4, 5-9, 10-14 and 15-24. The write uses at(), so runs adding up to more than N throw
  // instead of writing past the array.
  for (auto [value, count] : runs)
    for (int k = 0; k < count; ++k) a.at(i++) = value;
  // Catches runs that add up to fewer than N elements, which would otherwise pass as trailing
  // zeros.
  EXPECT_EQ(i, N);
  return a;
}
template <size_t N>
std::array<int32_t, N> Rising(int32_t first, int32_t step) {
  std::array<int32_t, N> a{};
  // Element i is first + step * i, so the last one is first + step * (N - 1). Rising<25>(201, 5)
  // ends at 201 + 5 * 24 = 321.
  for (size_t i = 0; i < N; ++i) a[i] = first + step * static_cast<int32_t>(i);
  return a;
}

// GoogleTest builds a new fixture object for each test, so every test body below runs with its own
// App, constructed before the body and destroyed after it.
class TablesInFull : public ::testing::Test {
 protected:
  engine::App app;
};

TEST_F(TablesInFull, BattleActors) {
  // The two sets of per-chapter health factors: rows 1 to 3 use the scaled set, and the other
  // seventeen use the even one.
  const std::array<float, 4> scaled{1.0f, 1.5f, 2.0f, 1.0f}, even{1.0f, 1.0f, 1.0f, 1.0f};
  // The row type is spelled out because a nested brace list gives the compiler nothing to deduce
  // Row from.
  ExpectRows<BlockInfo>({
      {1, "普通砖蓝", 1, 1, 21, 1, 10, 0, 1, 0.4, 30, scaled},
      {2, "普通砖绿", 1, 2, 21, 2, 10, 0, 1, 0.4, 30, scaled},
      {3, "普通砖红", 1, 3, 21, 3, 10, 0, 1, 0.4, 30, scaled},
      {4, "普通砖棕", 1, 4, 30, 4, 10, 0, 1, 0.4, 30, even},
      {5, "炮台", 0, 9, 20, 9, 10, 10, 2, 0.4, 30, even},
      {6, "魔术", 0, 6, 30, 6, 10, 0, 1, 0.4, 30, even},
      {7, "磐石", 0, 7, 30, 7, 10, 0, 2, 0.5, 40, even},
      {8, "彩色", 0, 8, 21, 8, 10, 0, 1, 0.4, 30, even},
      {9, "尖刺", 0, 11, 40, 10, 10, 1, 2, 0.4, 30, even},
      {10, "双面炮台", 0, 10, 40, 9, 10, 1, 3, 0.4, 30, even},
      {11, "炸弹", 0, 12, 40, 11, 10, 1, 1, 0.4, 30, even},
      {12, "锥子", 0, 13, 10000, 12, 10, 1, 0, 0.6, 50, even},
      {13, "左炮台", 0, 14, 40, 13, 10, 1, 2, 0.4, 30, even},
      {14, "右炮台", 0, 15, 40, 14, 10, 1, 2, 0.4, 30, even},
      {15, "蓝色尖刺", 0, 16, 40, 15, 10, 1, 2, 0.4, 30, even},
      {16, "绿色尖刺", 0, 17, 40, 16, 10, 1, 2, 0.4, 30, even},
      {17, "红色尖刺", 0, 18, 40, 17, 10, 1, 2, 0.4, 30, even},
      {18, "香蕉泥潭", 0, 19, 40, 17, 10, 1, 2, 0.4, 30, even},
      {19, "奇异果毒气", 0, 20, 40, 17, 10, 5, 2, 0.4, 30, even},
      {20, "欢乐时光炸弹", 0, 21, 40, 17, 10, 1, 2, 0.4, 30, even},
  });

  // Only rows 1 and 2 carry data. Rows 3 to 15 exist with blank cells, and they must be listed
  // because the key comparison expects all fifteen.
  std::vector<BuffInfo> buffs = {{1, "加血", 1, 0, 200, 20, 0, 0}, {2, "狂暴", 2, 0, 200, 0, 5, 1}};
  for (int32_t id = 3; id <= 15; ++id) buffs.push_back({id, "", 0, 0, 0, 0, 0, 0});
  ExpectRows(buffs);

  std::vector<MonsterInfo> monsters = {
      {1, "行走小怪物", 1, 0, 0, 1, 0, 0, 0, 1.0f, 20, 1, 1, 0, "001", 0.9f, 2, 1000, 6},
      {2, "行走小怪物2", 1, 1, 0, 1, 0, 0, 1, 2.0f, 40, 1, 1, 0, "002", 0.9f, 2, 1000, 6},
      {3, "行走小怪物+跳", 2, 0, 0, 1, 1, 0, 0, 1.0f, 20, 2, 2, 0, "003", 0.9f, 4, 2000, 8},
      {4, "行走小怪物+跳2", 2, 0, 0, 1, 1, 0, 1, 2.0f, 40, 2, 2, 0, "004", 0.8f, 4, 2000, 8},
      {5, "行走小怪物+跳+爆炸", 2, 0, 1, 1, 1, 0, 1, 2.0f, 20, 0, 2, 0, "006", 0.8f, 4, 2000, 12},
      {6, "行走小怪物+跳+开火", 3, 0, 0, 1, 1, 1, 1, 2.0f, 40, 3, 3, 1, "005", 0.9f, 6, 3000, 14},
      {7, "左右巡视，遇到障碍后返回，无攻击行为", 2, 0, 0, 0, 0, 1, 1, 0.0f, 40, 3, 2, 2, "001", 1.0f, 4, 200,
       0},
      {8, "无法移动+追踪+有远距离攻击行为", 3, 0, 0, 1, 0, 1, 1, 2.0f, 5, 4, 3, 2, "001", 1.0f, 6, 300, 0},
      {9, "左右巡视，遇到障碍后返回，无攻击行为", 3, 0, 0, 1, 0, 1, 1, 3.0f, 4, 4, 3, 2, "001", 1.0f, 6, 300,
       0},
      {10, "左右巡视+追踪，无攻击行为", 4, 0, 0, 1, 0, 1, 1, 3.0f, 7, 6, 4, 3, "001", 1.0f, 8, 400, 0},
      {11, "左右巡视+追踪+有近距离攻击行为", 4, 0, 0, 1, 0, 1, 1, 2.0f, 6, 6, 4, 3, "001", 1.0f, 8, 400, 0},
      {12, "无法移动+追踪+有远距离攻击行为", 5, 0, 0, 1, 0, 1, 1, 3.0f, 8, 8, 5, 3, "001", 1.0f, 10, 500, 0},
      {13, "左右巡视+追踪+有近距离攻击行为", 5, 0, 0, 1, 0, 1, 1, 3.0f, 8, 8, 5, 4, "001", 1.0f, 10, 500, 0},
  };
  // Rows 14 to 18 hold nothing but a key and a name. The name alternates: even keys get the
  // long-range text, odd keys the close-range one. With the thirteen rows above this makes
  // eighteen.
  for (int32_t id = 14; id <= 18; ++id)
    monsters.push_back({id, id % 2 == 0 ? "左右巡视+追踪+有远距离攻击行为" : "左右巡视+追踪+有近距离攻击行为",
                        0, 0, 0, 0, 0, 0, 0, 0.0f, 0, 0, 0, 0, "", 0.0f, 0, 0, 0});
  ExpectRows(monsters);

  // The names are left empty here and the column is excluded by the last argument. Without that
  // exclusion each row would be compared against an empty name.
  ExpectRows<WeaponData>({{1001, "", true, 10.0f, {1.0f, 1.5f, 2.0f, 2.5f, 0.0f}},
                          {1002, "", true, 12.5f, {5.0f, 5.5f, 6.0f, 6.5f, 7.0f}},
                          {1003, "", false, 15.3f, {6.0f, 6.5f, 7.0f, 7.5f, 8.0f}},
                          {1004, "", false, 8.5f, {7.0f, 7.5f, 8.0f, 8.5f, 9.0f}}},
                         {"Name"});
}

TEST_F(TablesInFull, HeroesRanksSoundsAndExchanges) {
  using I25 = std::array<int32_t, 25>;
  // These three arrays, like the jump array below, are the same for all four heroes, so they are
  // written once and reused in each row.
  const std::array<int32_t, 5> maxLevel{5, 10, 15, 20, 25}, skillType{1, 0, 0, 0, 0},
      skillInterval{100, 0, 0, 0, 0};
  const I25 jump = Runs<int32_t, 25>({{30000, 25}});
  // Starting from 200 puts 205 at index 1 and 200 + 5 * 24 = 320 at index 24. The 200 at index 0
  // is only a stepping stone and is overwritten on the next line before any comparison.
  I25 speed1001 = Rising<25>(200, 5);
  speed1001[0] = 400;  // then 205 rising by 5 to 320
  // Every 25-element array has to stay 25 long. In the last hero's row, for example, the runs 5 +
  // 5 + 5 + 5 + 3 + 2 put 17 at indexes 20 to 22 and 16 at indexes 23 and 24. Arrays with
  // irregular steps are written out in full.
  ExpectRows<HeroInfo>({
      {1001,
       "太一",
       0,
       100,
       0,
       600,
       1800,
       500,
       5,
       1,
       2,
       I25{7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35},
       Runs<int32_t, 25>({{30, 5}, {25, 5}, {20, 5}, {15, 10}}),
       I25{100, 100, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 100},
       speed1001,
       jump,
       Runs<float, 25>({{5.0f, 25}}),
       maxLevel,
       skillType,
       skillInterval},
      {2001,
       "一诺",
       1,
       150,
       0,
       1500,
       1500,
       -50,
       0.4f,
       0,
       1,
       I25{5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33},
       Runs<int32_t, 25>({{25, 5}, {22, 5}, {18, 5}, {15, 5}, {10, 5}}),
       Runs<int32_t, 25>({{1, 2}, {2, 13}, {3, 10}}),
       Rising<25>(201, 5),
       jump,
       Runs<float, 25>({{0.4f, 25}}),
       maxLevel,
       skillType,
       skillInterval},
      {3001,
       "一飞",
       2,
       200,
       0,
       800,
       1000,
       100,
       0.2f,
       0,
       3,
       I25{10, 11, 12, 13, 14, 16, 17, 18, 19, 21, 23, 24, 25,
           26, 27, 29, 30, 31, 32, 33, 35, 36, 37, 38, 40},
       Runs<int32_t, 25>({{40, 5}, {35, 5}, {30, 5}, {25, 5}, {20, 5}}),
       Runs<int32_t, 25>({{2, 5}, {3, 6}, {4, 14}}),
       Rising<25>(180, 2),
       jump,
       Runs<float, 25>({{0.4f, 15}, {0.5f, 10}}),
       maxLevel,
       skillType,
       skillInterval},
      {4001,
       "八顿",
       3,
       250,
       1,
       600,
       1500,
       10,
       0.5f,
       0,
       0.2f,
       I25{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
           33, 34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45},
       Runs<int32_t, 25>({{21, 5}, {20, 5}, {19, 5}, {18, 5}, {17, 3}, {16, 2}}),
       Runs<int32_t, 25>({{2, 4}, {3, 6}, {4, 10}, {5, 5}}),
       Rising<25>(150, 5),
       jump,
       Runs<float, 25>({{0.1f, 25}}),
       maxLevel,
       skillType,
       skillInterval},
  });

  using I29 = std::array<int32_t, 29>;
  // Seventeen ranks from 0 to 80 in steps of 5, then twelve from 100 to 111 in steps of 1, which
  // gives 29. The position links a rank to its score, so the score arrays below must keep the same
  // indexes.
  const I29 ranks{0,  5,  10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65, 70,
                  75, 80, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
  // Both arrays are filled by two loops that meet without a gap. The first switches at index 18,
  // so 1700 pairs with rank 100 and 1711 with rank 111. The second switches at 17, so 160 pairs
  // with rank 80 and 180 with rank 100.
  I29 hundreds{}, tens{};
  for (int i = 0; i < 18; ++i) hundreds[i] = 100 * i;  // 0 to 1700
  for (int i = 18; i < 29; ++i) hundreds[i] = 1701 + (i - 18);
  for (int i = 0; i < 17; ++i) tens[i] = 10 * i;  // 0 to 160
  for (int i = 17; i < 29; ++i) tens[i] = 180 + (i - 17);
  // In each row the scores come first and the ranks second. Chapter 3 uses the rank array for
  // both, so there a score that equals a step is its own rank.
  ExpectRows<StageRankData>({{1001, "章节1", hundreds, ranks},
                             {1002, "章节2", hundreds, ranks},
                             {1003, "章节3", ranks, ranks},
                             {1004, "章节4", tens, ranks}});

  // Keys whose path is the bare folder with no clip name after it. These 25 keys and the 63 in the
  // next list together cover 1 to 88 with no overlap.
  const std::set<int32_t> noClip = {1,  7,  8,  9,  10, 11, 12, 14, 21, 23, 25, 31, 34,
                                    39, 43, 46, 52, 53, 54, 60, 70, 73, 75, 76, 86};
  const std::vector<std::pair<int32_t, const char*>> clips = {
      {2, "homeBGM"},
      {3, "01BGM"},
      {4, "02BGM"},
      {5, "03BGM"},
      {6, "04BGM"},
      {13, "成效BGM"},
      {15, "通用按键"},
      {16, "开始贩卖"},
      {17, "收集金币&每日奖励获得金币"},
      {18, "金币飞入金币栏"},
      {19, "排行榜、抽奖、限时奖励按钮"},
      {20, "抽奖获得奖励：奖励通用"},
      {22, "抽奖框轮选时"},
      {24, "抽奖获得奖励：奖励通用"},
      {26, "询问购买：弹窗飞出通用音效"},
      {27, "抽奖获得奖励：奖励通用"},
      {28, "角色出列"},
      {29, "角色取消出列"},
      {30, "通用按键"},
      {32, "通用按键"},
      {33, "抽奖获得奖励：奖励通用"},
      {35, "通用按键"},
      {36, "通用按键"},
      {37, "通用按键"},
      {38, "抽奖获得奖励：奖励通用"},
      {40, "收集金币&每日奖励获得金币"},
      {41, "收集金币&每日奖励获得金币"},
      {42, "钻石飞入砖石栏"},
      {44, "成效"},
      {45, "印章按下"},
      {47, "角色出现"},
      {48, "角色01开火"},
      {49, "角色02开火"},
      {50, "角色03开火"},
      {51, "角色04开火"},
      {55, "角色被击中"},
      {56, "角色死亡"},
      {57, "击中普通砖块"},
      {58, "击中不可破坏砖块"},
      {59, "砖块爆炸"},
      {61, "砖块落地"},
      {62, "炮台开火"},
      {63, "炸弹爆炸"},
      {64, "魔术砖块爆炸"},
      {65, "获得生命值"},
      {66, "获得金币"},
      {67, "获得钻石"},
      {68, "获得罐头"},
      {69, "角色跳"},
      {71, "怪物爆炸"},
      {72, "炸弹爆炸"},
      {74, "combo文字出"},
      {77, "通用按键"},
      {78, "通用按键"},
      {79, "通用按键"},
      {80, "通用按键"},
      {81, "通用按键"},
      {82, "通用按键"},
      {83, "通用按键"},
      {84, "通用按键"},
      {85, "通用按键"},
      {87, "替换家具"},
      {88, "果汁连销"},
  };
  // Guards the hand-written list itself before it is used. A failure here ends the test, so the
  // sound and exchange tables are then not compared.
  ASSERT_EQ(clips.size(), 63u);
  std::vector<AudioInfo> sounds;
  for (int32_t id = 1; id <= 107; ++id) {
    // The starting path: empty from key 89 on, the bare folder for the keys listed above, and "?"
    // for the rest. The loop below replaces the "?" when it finds a clip, so a key forgotten in
    // both lists keeps it and shows up in the failure.
    std::string path = id >= 89 ? "" : noClip.count(id) ? "game/Sounds/" : "?";
    // A clip found here overrides the starting path: key 2 goes from "?" to "game/Sounds/homeBGM",
    // while key 1 has no clip and keeps "game/Sounds/".
    for (auto& [key, clip] : clips)
      if (key == id) path = std::string("game/Sounds/") + clip;
    sounds.push_back({id, path, ""});
  }
  ExpectRows(sounds, {"comment"});

  // The columns after the key are the wait time and the two numbers that are multiplied together:
  // row 5 waits 1800 and gives 300 * 3 = 900.
  ExpectRows<FragmentExchangeInfo>(
      {{1, 60, 10, 1}, {2, 180, 50, 1}, {3, 300, 100, 2}, {4, 600, 200, 2}, {5, 1800, 300, 3}});
}

// The items of one scene: grade by grade, slots ascending; the pier's slot 8 repeats slot 7's names.
template <class Row>
std::vector<Row> Items(int32_t slots, bool treeHouse) {
  // Indexed by slot - 1. The first entry has no leading "的" while the others do, so the particle
  // belongs to the entries and isn't added when the name is put together.
  static const char* const kThing[] = {"沙发",   "的床",   "的钟",   "的柜子", "的灯",
                                       "的地毯", "的窗户", "的挂画", "的房子"};
  std::vector<Row> rows;
  // Grade is the outer loop because the key order is compared too. Keys run 1002, 2002, 3002 and
  // so on through the slots before 1003 starts the next grade, so they are not in ascending order.
  for (int32_t grade = 2; grade <= 4; ++grade) {
    for (int32_t slot = 1; slot <= slots; ++slot) {
      // The cap touches the name only. Slot 8 outside the tree house is named like slot 7 but
      // still gets its own keys, 8002 to 8004.
      int32_t named = treeHouse ? slot : std::min(slot, 7);
      std::string thing = kThing[named - 1];
      // Grade 2 has no prefix, grade 3 gets "很" and grade 4 "非常". The tree house's slot 8 at grade
      // 2 becomes "精致的挂画", and its description is that name plus "的描述".
      std::string name = std::string(grade == 2 ? "" : grade == 3 ? "很" : "非常") + "精致" + thing;
      // Grade 4 weighs 0 and grade 3 weighs 10. Grade 2 weighs 40, except in tree house slots 8
      // and 9, where it is 10. The pier's slot 8 keeps 40, so the flag matters here as well as for
      // the name.
      int32_t weight = grade == 4 ? 0 : grade == 3 ? 10 : (treeHouse && slot >= 8 ? 10 : 40);
      rows.push_back({slot * 1000 + grade, name, name + "的描述", 1, 1, 1, weight});
    }
  }
  return rows;
}

TEST_F(TablesInFull, HomeTables) {
  // Three grades for each slot give 27 rows here, then 21 for the garden and 24 for the pier.
  ExpectRows(Items<Decoration>(9, true));
  ExpectRows(Items<DecorationGarden>(7, false));
  ExpectRows(Items<DecorationPier>(8, false));

  // One table covers three scenes in a row: keys 1-9, 10-16 and 17-24, with the control number
  // starting again at 1 in each. Names are compared exactly, so the leading space in " room" and
  // the lower-case "chair" are part of the expected cells.
  std::vector<DecorationType> slots = {
      {1, "ItemCtrl_1", "Chair", 380, 0},      {2, "ItemCtrl_2", "Bed", 100, 0},
      {3, "ItemCtrl_3", "Clock", 750, 0},      {4, "ItemCtrl_4", "Side cabinet", 250, 0},
      {5, "ItemCtrl_5", "Floor lamp", 560, 0}, {6, "ItemCtrl_6", "Carpet", 700, 0},
      {7, "ItemCtrl_7", "Window", 1040, 0},    {8, "ItemCtrl_8", "Decoration", 870, 0},
      {9, "ItemCtrl_9", "Wallpaper", 200, 0},  {10, "ItemCtrl_1", "chair", 780, 0},
      {11, "ItemCtrl_2", "tree", 1040, 0},     {12, "ItemCtrl_3", "flower", 1040, 0},
      {13, "ItemCtrl_4", " room", 1080, 0},    {14, "ItemCtrl_5", "enclosure", 1200, 0},
      {15, "ItemCtrl_6", "fountain", 1200, 0}, {16, "ItemCtrl_7", "lamp", 1200, 0},
  };
  // Subtracting 16 restarts the numbering: key 17 gets ItemCtrl_1 and key 24 gets ItemCtrl_8.
  for (int32_t id = 17; id <= 24; ++id)
    slots.push_back({id, "ItemCtrl_" + std::to_string(id - 16), "BBQ", 100, 0});
  ExpectRows(slots);

  const std::tuple<const char*, int32_t> animals[] = {
      {"bebe_l", 1},  {"belle_l", 2},  {"blanco_l", 5},  {"bobo_l", 7},    {"chick_I", 12},
      {"como_l", 17}, {"dog_I", 22},   {"hedgie_l", 26}, {"huron_l", 31},  {"mika_l", 37},
      {"muca_l", 43}, {"paca_l", 49},  {"pico_l", 55},   {"rabbit_I", 61}, {"rante_l", 67},
      {"rasa_l", 73}, {"rompa_l", 78}, {"tigel_l", 85},  {"urus_l", 91},   {"zora_l", 100},
  };
  std::vector<CollectData> album;
  for (const auto& [name, locked] : animals) {
    std::string picture = name;
    // The key is the size before insertion plus one, so the first row gets 1. The last cell is the
    // picture name without its final two characters: "tigel_l" gives "tigel".
    album.push_back(
        {static_cast<int32_t>(album.size() + 1), picture, locked, 5, picture.substr(0, picture.size() - 2)});
  }
  ExpectRows(album);

  ExpectRows<SceneInfo>({{1, "Tree House", "icon_home", 0},
                         {2, "Garden", "icon_garden", 99},
                         {3, "Pier", "icon_ter", 0},
                         {4, "Juice Shop", "icon_store", 99}});

  ExpectRows<LotteryItems>({{1, "1钻石", 2, 1, 0, 20},
                            {2, "2钻石", 2, 2, 0, 40},
                            {3, "3钻石", 2, 3, 0, 30},
                            {4, "4钻石", 2, 4, 0, 8},
                            {5, "5钻石", 2, 5, 0, 1},
                            {6, "6钻石", 2, 6, 0, 1}});

  // Levels in runs: (last level of the run, juice).
  const std::pair<int32_t, int32_t> earnings[] = {{1, 130},  {4, 160},  {6, 180},  {7, 200},  {8, 240},
                                                  {11, 280}, {12, 300}, {17, 260}, {18, 280}, {21, 260},
                                                  {22, 280}, {25, 260}, {26, 280}, {29, 260}, {30, 280},
                                                  {33, 260}, {34, 280}, {35, 260}, {50, 300}};
  std::vector<EarningData> paid;
  // Adds rows until the level reaches the end of the run. After {1, 130} there is one row, so {4,
  // 160} adds levels 2, 3 and 4. The ends must ascend, since a run ending at or below the current
  // size would add nothing.
  for (const auto& [last, juice] : earnings)
    while (static_cast<int32_t>(paid.size()) < last)
      paid.push_back({static_cast<int32_t>(paid.size() + 1), juice});
  ExpectRows(paid);

  // The keys jump from 103 to 201, so they are part of the expected data and can't be derived from
  // the position.
  ExpectRows<PropData>({{101, "MARMALADE", "", 0.3f, 5},
                        {102, "PACKAGE", "", 0.3f, 5},
                        {103, "MULTICOLOR", "", 0.5f, 5},
                        {201, "Revive", "The resurrection", 6.0f, 6}});
}

TEST_F(TablesInFull, HomeTutorial) {
  using Lines = std::array<int32_t, 11>;
  std::vector<InstructConf> chapters = {
      {1, 1, 0, Lines{1, 2, 3, 4, 5, 6}},
      {2, 2, 0, Lines{7, 8, 9, 10, 11, 12, 13}},
      {3, 2, 1, Lines{14, 15, 16, 17}},
      {4, 2, 4, Lines{18, 19, 20}},
      {5, 1, 4, Lines{}},
      {6, 1, 1400, Lines{}},
      {7, 1, 1800, Lines{}},
      {8, 1, 2000, Lines{}},
      {9, 1, 2200, Lines{}},
      {10, 1, 2400, Lines{}},
      {11, 1, 2600, Lines{}},
      {12, 1, 2800, Lines{}},
      {13, 1, 3000, Lines{}},
      {14, 1, 3200, Lines{}},
      {15, 1, 0, Lines{}},
  };
  ExpectRows(chapters);

  const std::string slurp =
      "Slurp slurp\u2026 nice. I have many furnitures available, you can ask me for furnitures in exchange "
      "for "
      "juices. Click there to find more juice.";
  // step, type, comp, text, time, handPos, tipPos, player; every line has storyCompType 1 and feel 1.
  struct Line {
    int32_t step, type;
    const char* comp;
    std::string text;
    float time;
    int32_t handPos;
    float tipPos;
    int32_t player;
  };
  // Texts are compared character by character, so they must stay spelled as they are. An empty
  // text is an expected value as well, not a gap in this list.
  const Line lines[] = {
      {1, 1, "", "Poor little monkey, you definitely experienced a disaster, where are your homies?", 0.2f, 0,
       1.5f, 0},
      {2, 1, "", "My home got vanished in a flooding, I spent a lot of time and found this island.", 0.2f, 0,
       1.5f, 2},
      {3, 1, "",
       "Well, we are standing on a wild island, but you make here a new home by building a house with wood.",
       0.2f, 0, 1.5f, 0},
      {4, 0, "LeadWindow/tree_F", "It looks like the tree over there is a good one, go ahead give it a try.",
       0.2f, 0, 1.5f, 0},
      {5, 0, "LeadWindow/Get", "", 3.2f, 0, 1.5f, 0},
      {6, 0, "LeadWindow/tree_S", "Your house is done, go and take a look inside.", 0.2f, 0, 1.5f, 0},
      {7, 0, "HomeWindow/Btn_20", "Well, still not a home-looking, here, a free bed on me.", 0.2f, 0, 1.5f,
       0},
      {8, 0, "HomeWindow/Btn_20/lockBtn", "", 0.2f, 0, 0, 0},
      {9, 0, "HomeWindow/guideSelect", "Just pick the on you like.", 0.2f, 3, 0, 0},
      {10, 0, "HomeWindow/Btn_Yes", "", 0.2f, 1, 0, 0},
      {11, 1, "", "Wow! Thank you! I have some juice, please take this as a appreciation.", 0.2f, 0, 0, 1},
      {12, 0, "HomeWindow/Btn_Play", slurp, 0.2f, 1, 0, 0},
      {13, 0, "StartGameWindow/Btn_Yes", "", 0.5f, 0, 0, 0},
      {14, 0, "HomeWindow/Btn_home", slurp, 0.2f, 0, 0, 0},
      {15, 0, "MapWindow/Anima_1", "", 0.1f, 0, 0, 0},
      {16, 0, "TipGetWindow/SureBtn", "", 0.5f, 0, 0, 0},
      {17, 0, "MapWindow/animaHome", "Here are there profiles.", 0.2f, 0, 0, 0},
      {18, 0, "HomeWindow/Btn_Play", "", 0.2f, 1, 0, 0},
      {19, 0, "StartGameWindow/list/2", "I just got a [color=#FF3300][b][MULTICOLOR][/b][/color]", 0.4f, 0,
       1.5f, 0},
      {20, 0, "StartGameWindow/Btn_Yes", "", 0.2f, 0, 0, 0},
  };
  std::vector<StoryLine> story;
  // Expands each short line into a full row, putting back the two constant cells, one on each side
  // of the time.
  for (const Line& l : lines)
    story.push_back({l.step, l.type, l.comp, l.text, 1, l.time, 1, l.handPos, l.tipPos, l.player});
  ExpectRows(story);
}

}  // namespace
