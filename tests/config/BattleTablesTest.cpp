// The battle's level, spawn-pattern and weapon tables: the rows given as they stand, the aggregates over
// the authored rows, and the constraint checker over the compiled tables (and over broken copies of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>

#include "config/BattleTablesCheck.h"
#include "config/GameBlockInfo.h"
#include "config/GameBuffInfo.h"
#include "config/GameConf.h"
#include "config/GameMonsterInfo.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternConfx.h"
#include "config/GamePatternInfo.h"
#include "config/LimitedCondition.h"
#include "config/WeaponData.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

// Both ends are included: Range(1, 6) gives six values, and Range(5, 4) is empty. A b further
// below a would turn the size negative and then into a huge unsigned number, so callers keep a <=
// b.
std::vector<int32_t> Range(int32_t a, int32_t b) {
  std::vector<int32_t> v(b - a + 1);
  std::iota(v.begin(), v.end(), a);
  return v;
}

// Keeps the parts in the order given, with duplicates, so a result can be compared directly with a
// key list whose order matters, such as 2000 followed by 1001 to 1100.
std::vector<int32_t> Concat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Drops order and duplicates, for comparing a list with a collected set.
std::set<int32_t> SetOf(const std::vector<int32_t>& v) {
  return {v.begin(), v.end()};
}

template <size_t N>
std::array<int32_t, N> Padded(const std::vector<int32_t>& v) {
  // The braces set every element to 0, so a short list such as {505} becomes 505 followed by
  // zeros. std::copy has no bound of its own: v must hold at most N values.
  std::array<int32_t, N> a{};
  std::copy(v.begin(), v.end(), a.begin());
  return a;
}

// The filled slots of a rule, the listed keys of a combination, the non-zero cells of a row.
template <size_t N>
std::vector<int32_t> Listed(const std::array<int32_t, N>& a) {
  // Order is kept but positions are lost: {0, 600, 0, 601} becomes {600, 601}. Checks that care
  // about the column or step therefore have to read the raw array.
  std::vector<int32_t> v;
  for (int32_t x : a)
    if (x != 0) v.push_back(x);
  return v;
}

// The row is dereferenced without a check, so the rule must be a key of the table. Here that means
// 2000 to 2100.
std::vector<int32_t> Slots(int32_t rule) {
  return Listed(GamePatternConf::GetData(rule)->patternComs);
}

// The braces fill the columns by position, so the floats are threaded between the integers: f[0]
// and f[1] come after i[7], f[2] after i[10], and the text after i[14]. The indexes are not
// checked, so f needs entries 0 to 2 and i entries 0 to 18. A change in the column order of
// GameConf has to be repeated here.
GameConf Level(int32_t gameID, std::vector<float> f, std::vector<int32_t> i, std::string condition) {
  // i: the 18 integer columns after gameID in declared order (condition and floats apart)
  return GameConf{gameID, i[0],  i[1],  i[2],  i[3], i[4],  i[5],  i[6],  i[7],  f[0],
                  f[1],   i[8],  i[9],  i[10], f[2], i[11], i[12], i[13], i[14], std::move(condition),
                  i[15],  i[16], i[17], i[18]};
}

// Compares hand-copied rows with the loaded tables, whole rows at a time where the row type has an
// equality operator. A change to any compared column of these rows, even one that keeps the tables
// consistent, has to be made here as well.
TEST(BattleTables, TellingRowsStandAsGiven) {
  engine::App app;
  // gameID; floats dropHp, dropSpeed, fruitDamage; the integer columns in declared order
  const std::vector<GameConf> levels = {
      Level(2000, {0.0f, 0.0f, 0.0f}, {0, 0, 10, 25, 0, 25, 0, 0, 2000, 2000, 100, 0, 100, 0, 0, 0, 0, 10, 6},
            "1,10|2,30|3,30"),
      Level(1001, {0.0f, 0.0f, 1.0f},
            {1, 1, 30, 65, 0, 55, 0, 1, 2001, 2001, 100, 0, 20, 4, 30, 100, 80, 10, 6}, "1,10|2,10"),
      Level(1003, {0.0f, 0.0f, 1.1f},
            {1, 3, 30, 70, 0, 55, 0, 1, 2005, 2005, 100, 12, 20, 4, 50, 80, 60, 10, 6}, "12,10"),
      Level(1004, {0.01f, 0.0f, 2.0f},
            {1, 4, 30, 50, 0, 50, 0, 1, 2016, 2009, 50, 0, 40, 2, 90, 90, 60, 10, 6}, ""),
      Level(1007, {0.01f, 0.0f, 1.8f},
            {1, 7, 30, 90, 5, 90, 0, 1, 2004, 2019, 70, 0, 50, 3, 40, 120, 80, 10, 6}, ""),
      Level(1100, {0.01f, 0.0f, 3.5f},
            {1, 100, 30, 65, 5, 55, 0, 1, 2004, 2019, 60, 0, 30, 3, 45, 200, 100, 10, 6}, ""),
  };
  for (const auto& want : levels) {
    auto row = GameConf::GetData(want.gameID);
    // Stops the test when a row is missing, since the next line dereferences it.
    ASSERT_TRUE(row) << want.gameID;
    EXPECT_EQ(*row, want) << "GameConf " << want.gameID;
  }

  // The slots are compared after padding to 66, so a rule must hold exactly these keys from slot 0
  // on and zeros behind them. An extra key further back fails the comparison too.
  const std::map<int32_t, std::vector<int32_t>> rules = {
      {2000, {505}}, {2001, {1, 2, 3}},     {2002, {4, 5, 6}}, {2004, Range(506, 511)},
      {2007, {256}}, {2016, Range(14, 21)}, {2018, {99}},      {2020, Range(38, 67)},
  };
  for (const auto& [key, slots] : rules)
    EXPECT_EQ(*GamePatternConf::GetData(key), (GamePatternConf{key, Padded<66>(slots)})) << key;

  // The length counts empty steps as well as keys: combination 1 has five keys, but its steps
  // alternate 0 and key, so its length is 10. Combinations 500 to 504 have length 0 and no key.
  const std::vector<GamePatternCombineInfo> combos = {
      {1, 10, Padded<154>({0, 600, 0, 601, 0, 603, 0, 605, 0, 606})},
      {100, 10, Padded<154>(Range(900, 909))},
      {505, 4, Padded<154>(Range(590, 593))},
      {500, 0, {}},
      {501, 0, {}},
      {502, 0, {}},
      {503, 0, {}},
      {504, 0, {}},
  };
  for (const auto& want : combos)
    EXPECT_EQ(*GamePatternCombineInfo::GetData(want.patternComId), want) << want.patternComId;

  // The position of each code matters here, zeros included: row 125 holds its 6 in the last of ten
  // columns, and the same 6 in another column would fail.
  const std::vector<GamePatternInfo> patterns = {
      {1, {1, 1, 3, 0, 0, 0, 0, 0, 1, 0}},        {27, {3, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {125, {0, 0, 0, 0, 0, 0, 0, 0, 0, 6}},      {223, {0, 0, 0, 15, 15, 0, 0, 0, 0, 0}},
      {262, {1, 101, 0, 0, 0, 0, 0, 0, 3, 0}},    {452, {7, 0, 7, 0, 7, 0, 7, 0, 7, 12}},
      {590, {21, 1, 2, 2, 3, 1, 2, 1, 21, 1}},    {650, {0, 0, 0, 1, 0, 0, 2, 2, 2, 2}},
      {800, {11, 11, 11, 0, 0, 0, 0, 0, 0, 0}},   {904, {0, 0, 0, 0, 12, 0, 0, 0, 0, 0}},
      {933, {0, 0, 1, 20, 1, 1, 0, 0, 0, 0}},     {983, {0, 0, 12, 9, 0, 0, 0, 0, 0, 0}},
      {990, {19, 1, 19, 0, 19, 1, 19, 1, 19, 1}}, {1029, {0, 0, 0, 0, 0, 0, 0, 0, 2, 20}},
  };
  for (const auto& want : patterns)
    EXPECT_EQ(*GamePatternInfo::GetData(want.pattenID), want) << want.pattenID;

  // The list has a 0 in slot 3, so from slot 4 on the id is the slot number plus one: slot 4 holds
  // 5, slot 11 holds 12 and slot 19 holds 20. The last three of the 23 slots are padding.
  const std::vector<int32_t> ids = Concat({{1, 2, 3, 0}, Range(5, 20)});
  // Lets the sets name just the slots that have a weight; the rest stay 0. The keys are slot
  // numbers and not block ids: {11, 900} stands in the slot that holds id 12. A slot must be below
  // 23, since the index is not checked.
  auto weights = [](std::map<int, int32_t> w) {
    std::array<int32_t, 23> a{};
    for (auto [slot, v] : w) a[slot] = v;
    return a;
  };
  const std::vector<GameBlockInfo> blockSets = {
      {1001, 600, 16, Padded<23>(ids), weights({{0, 250}, {1, 250}, {2, 250}, {3, 250}, {11, 900}})},
      {1002, 600, 16, Padded<23>(ids), weights({{0, 250}, {1, 250}, {2, 250}, {3, 250}, {5, 400}, {7, 400}})},
      {1003, 600, 16, Padded<23>(ids),
       weights({{0, 250}, {1, 250}, {2, 250}, {3, 250}, {4, 200}, {5, 200}, {7, 200}, {8, 200}})},
      {1004, 600, 16, Padded<23>(ids),
       weights({{0, 250},
                {1, 250},
                {2, 250},
                {3, 250},
                {4, 130},
                {5, 130},
                {6, 130},
                {7, 130},
                {8, 130},
                {9, 130},
                {10, 130}})},
  };
  EXPECT_EQ(GameBlockInfo::GetKeys(), Range(1001, 1004));
  for (const auto& want : blockSets) EXPECT_EQ(*GameBlockInfo::GetData(want.blockID), want) << want.blockID;
  EXPECT_EQ(GameBuffInfo::GetKeys(), Range(1001, 1004));
  for (int32_t key : Range(1001, 1004)) {
    EXPECT_EQ(*GameBuffInfo::GetData(key), (GameBuffInfo{key, Padded<15>({1}), Padded<15>({1000})})) << key;
  }
  // The weights line up by slot with the ids 1 to 6 compared below. Set 1003 has its one weight,
  // 400, in slot 1, next to id 2. Set 1004 leaves slot 0 at zero and gives 200 to each of slots 1
  // to 5, 1000 in all.
  const std::map<int32_t, std::array<int32_t, 15>> monsterWeights = {
      {1001, Padded<15>({1000})},
      {1002, Padded<15>({1000})},
      {1003, Padded<15>({0, 400})},
      {1004, Padded<15>({0, 200, 200, 200, 200, 200})},
  };
  EXPECT_EQ(GameMonsterInfo::GetKeys(), Range(1001, 1004));
  for (const auto& [key, w] : monsterWeights)
    EXPECT_EQ(*GameMonsterInfo::GetData(key), (GameMonsterInfo{key, 6, Padded<15>(Range(1, 6)), w})) << key;

  EXPECT_EQ(GamePatternConfx::GetKeys(), Range(2001, 2006));
  EXPECT_EQ(*GamePatternConfx::GetData(2004), (GamePatternConfx{2004, Padded<25>({22, 23, 24, 25})}));
  EXPECT_EQ(Listed(GamePatternConfx::GetData(2001)->patternComs), Range(1, 7));

  EXPECT_EQ(WeaponData::GetKeys(), Range(1001, 1004));
  // Floats are compared exactly. That works as long as the table and this list get them from the
  // same float literal; a value reached by arithmetic, or written as a double, could differ in the
  // last bit. Of the name the test asks just that it is not empty.
  const std::vector<std::tuple<int32_t, bool, float, std::array<float, 5>>> weapons = {
      {1001, true, 10.0f, {1.0f, 1.5f, 2.0f, 2.5f, 0.0f}},
      {1002, true, 12.5f, {5.0f, 5.5f, 6.0f, 6.5f, 7.0f}},
      {1003, false, 15.3f, {6.0f, 6.5f, 7.0f, 7.5f, 8.0f}},
      {1004, false, 8.5f, {7.0f, 7.5f, 8.0f, 8.5f, 9.0f}},
  };
  for (const auto& [key, special, hp, atk] : weapons) {
    auto w = WeaponData::GetData(key);
    EXPECT_FALSE(w->Name.empty());
    EXPECT_EQ(w->IsSpecial, special) << key;
    EXPECT_EQ(w->Hp, hp) << key;
    EXPECT_EQ(w->AtkArray, atk) << key;
  }
}

// Counts over the tables, each with the value the game relies on.
TEST(BattleTables, AggregatesOverTheAuthoredRows) {
  engine::App app;
  std::vector<std::shared_ptr<const GameConf>> levels;
  // Holds levels 1 to 100 in order and leaves out row 2000. That is why the three mode counts
  // below, 51, 26 and 23, add up to 100 while the table itself has 101 rows.
  for (int32_t level = 1; level <= 100; ++level) levels.push_back(GameConf::GetData(1000 + level));
  auto count = [&](std::function<bool(const GameConf&)> pred) {
    return std::count_if(levels.begin(), levels.end(), [&](auto& r) { return pred(*r); });
  };
  // The loop below runs over the hundred levels alone, so rule 2000 is put in by hand. Without it,
  // rows 590 to 593 would be missing from the reached set unless another rule led there.
  std::set<int32_t> namedRules = {2000}, pers, namedCombos;
  std::map<int32_t, int32_t> techTypes;
  for (const auto& r : levels) {
    namedRules.insert({r->fruitRule, r->spFruitRule});
    pers.insert(r->fruitRulePer);
    // Levels with techType 0 are left out of the map. Comparing the map with its five expected
    // entries therefore also proves that the other levels have 0.
    if (r->techType != 0) techTypes[r->level] = r->techType;
  }
  for (int32_t rule : namedRules)
    for (int32_t c : Slots(rule)) namedCombos.insert(c);
  std::set<int32_t> reached, allCodes, reachedCodes, namedPatterns;
  // Builds the union of the rows reached through each named rule. merge moves elements over from
  // the temporary set and leaves those already present behind, so a row shared by several rules is
  // counted once.
  for (int32_t rule : namedRules) reached.merge(BattleTables::PatternsOfRule(rule));
  // Zeros are kept here, so the expected alphabet starts with 0. The loop after it skips them, and
  // the expected codes of the reached rows have no 0.
  for (const auto& [key, row] : GamePatternInfo::GetRoot())
    for (int32_t v : row->itemIDs) allCodes.insert(v);
  for (int32_t p : reached)
    for (int32_t v : GamePatternInfo::GetData(p)->itemIDs)
      if (v) reachedCodes.insert(v);
  std::map<int32_t, int> lengths;
  int pauses9 = 0;
  for (const auto& [key, row] : GamePatternCombineInfo::GetRoot()) {
    ++lengths[row->length];
    auto listed = Listed(row->patternIDs);
    // Adds 1 for a combination that has length 9 and lists no key. Both conditions are needed:
    // combination 37 also has no key, but its length is 2.
    pauses9 += row->length == 9 && listed.empty();
    namedPatterns.insert(listed.begin(), listed.end());
  }
  std::set<int32_t> emptyRows;
  int monsterCells = 0, monsterRows = 0, monstersOutside = 0;
  for (const auto& [key, row] : GamePatternInfo::GetRoot()) {
    if (Listed(row->itemIDs).empty()) emptyRows.insert(key);
    // Codes above 100 count as monsters. The alphabet check in the table below allows none above
    // 100 other than 101 to 106, so the two checks together fix what is counted here.
    int m = std::count_if(row->itemIDs.begin(), row->itemIDs.end(), [](int32_t v) { return v > 100; });
    monsterCells += m;
    monsterRows += m > 0;
    // Counts a row once, however many monster cells it has, if its key lies outside 262 to 438.
    monstersOutside += m > 0 && (key < 262 || key > 438);
  }
  // Starts from the keys the table has, so a combination that names a row missing from the table
  // does not change this count.
  std::set<int32_t> unnamed;
  for (int32_t key : GamePatternInfo::GetKeys())
    if (!namedPatterns.count(key)) unnamed.insert(key);
  std::set<int32_t> combosOfRules;
  for (const auto& [key, row] : GamePatternConf::GetRoot())
    for (int32_t c : Listed(row->patternComs)) combosOfRules.insert(c);
  int otherRulesOutOfRange = 0;
  for (int32_t rule : Range(2001, 2021)) {
    // These rules have their exact slots compared in TellingRowsStandAsGiven. Some would break the
    // loose limits below: 2001 has three slots, and 2007 has just one.
    if (std::set<int32_t>{2001, 2002, 2004, 2007, 2016, 2018, 2020}.count(rule)) continue;
    auto slots = Slots(rule);
    // Adds at most 1 per rule, for a slot count outside 8 to 45 or for a slot outside the two key
    // ranges.
    otherRulesOutOfRange +=
        slots.size() < 8 || slots.size() > 45 || std::any_of(slots.begin(), slots.end(), [](int32_t c) {
          return !((c >= 14 && c <= 67) || (c >= 216 && c <= 296));
        });
  }

  // Yes-or-no checks share this table with the counts: a comparison is stored as 1 or 0 and
  // expected to be 1. A failed one therefore prints 0 against 1, and the text in what has to tell
  // the reader which rule broke.
  struct Aggregate {
    const char* what;
    int64_t actual, expected;
  };
  // Several rows support each other. The five key ranges hold 631 + 34 + 29 + 5 + 130 keys, which
  // is the row count of 829, and the reached ranges add up to 237. Combination 165 has 150 keys
  // but length 149, so at least one of its keys stands past its length. Adding or removing a row
  // usually means changing more than one line here.
  const std::vector<Aggregate> table = {
      {"GameConf rows", GameConf::GetNum(), 101},
      {"GameConf keys: 2000, then 1001 to 1100", GameConf::GetKeys() == Concat({{2000}, Range(1001, 1100)}), 1},
      {"mode-4 levels", count([](auto& r) { return r.gameMode == 4; }), 51},
      {"mode-3 levels", count([](auto& r) { return r.gameMode == 3; }), 26},
      {"mode-2 levels", count([](auto& r) { return r.gameMode == 2; }), 23},
      {"blockIntervalDec off its step (0 to level 5, then 5)",
       count([](auto& r) { return r.blockIntervalDec != (r.level <= 5 ? 0 : 5); }), 0},
      {"fruitDamage off 3.5 from level 16 on", count([](auto& r) { return r.level >= 16 && r.fruitDamage != 3.5f; }),
       0},
      {"fruitDamage 3.5 before level 16", count([](auto& r) { return r.level < 16 && r.fruitDamage == 3.5f; }), 0},
      {"rows off poisonDamagePer 10 / minFireInterval 6",
       count([](auto& r) { return r.poisonDamagePer != 10 || r.minFireInterval != 6; }), 0},
      {"level rows off chapter 1 / level n / laser 0",
       count([](auto& r) { return r.chapter != 1 || r.gameID != 1000 + r.level || r.laserInterval != 0; }), 0},
      {"levels with levelJuiceTotal 2 (the rest 1)", count([](auto& r) { return r.levelJuiceTotal == 2; }), 1},
      {"levels with levelJuiceTotal 1", count([](auto& r) { return r.levelJuiceTotal == 1; }), 99},
      {"techType: 12 on 3, 7 on 5, 11 on 6, 19 on 11, 20 on 15, 0 elsewhere",
       techTypes == std::map<int32_t, int32_t>{{3, 12}, {5, 7}, {6, 11}, {11, 19}, {15, 20}}, 1},
      {"rules the levels name", namedRules == SetOf(Concat({Range(2000, 2007), Range(2009, 2012), Range(2016, 2021)})),
       1},
      {"fruitRulePer values", pers == std::set<int32_t>{0, 30, 35, 40, 50, 60, 70, 100}, 1},
      {"GamePatternConf keys 2000 to 2100", GamePatternConf::GetKeys() == Range(2000, 2100), 1},
      {"rules 2022 to 2100 with a filled slot",
       std::count_if(GamePatternConf::GetRoot().begin(), GamePatternConf::GetRoot().end(),
                     [](auto& e) { return e.first >= 2022 && e.second->patternComs[0] != 0; }),
       0},
      {"other rules outside 8-45 keys among 14-67 and 216-296", otherRulesOutOfRange, 0},
      {"combinations 500 to 504 named by a rule",
       std::count_if(combosOfRules.begin(), combosOfRules.end(), [](int32_t c) { return c >= 500 && c <= 504; }), 0},
      {"GamePatternCombineInfo keys 1-306, 500-511",
       GamePatternCombineInfo::GetKeys() == Concat({Range(1, 306), Range(500, 511)}), 1},
      {"combination lengths",
       [&] {
         // Keeps the distinct lengths and drops how many combinations have each, so the check
         // notices a new or vanished length but not a shift between existing ones.
         std::set<int32_t> l;
         for (auto& [n, c] : lengths) l.insert(n);
         return l == std::set<int32_t>{0, 1, 2, 4, 6, 9, 10, 14, 16, 20, 149};
       }(),
       1},
      {"pauses: no key, length 9", pauses9, 34},
      {"combination 37: no key, length 2",
       GamePatternCombineInfo::GetData(37)->length == 2 && Listed(GamePatternCombineInfo::GetData(37)->patternIDs).empty(),
       1},
      {"combination 165 keys", static_cast<int64_t>(Listed(GamePatternCombineInfo::GetData(165)->patternIDs).size()), 150},
      {"combination 165 length", GamePatternCombineInfo::GetData(165)->length, 149},
      {"GamePatternInfo rows", GamePatternInfo::GetNum(), 829},
      {"GamePatternInfo keys in five ranges",
       GamePatternInfo::GetKeys() ==
           Concat({Range(1, 631), Range(650, 683), Range(700, 728), Range(800, 804), Range(900, 1029)}),
       1},
      {"empty spawn rows",
       emptyRows == SetOf(Concat({{48, 63, 105, 327, 445, 469, 473, 474, 502, 519, 589, 630, 631}, Range(594, 599),
                                  Range(716, 728)})),
       1},
      {"cell alphabet 0, 1-3, 6-21, 101-106",
       allCodes == SetOf(Concat({{0, 1, 2, 3}, Range(6, 21), Range(101, 106)})), 1},
      {"monster cells", monsterCells, 27},
      {"rows with monster cells", monsterRows, 24},
      {"monster rows outside 262-438", monstersOutside, 0},
      {"rows the levels' rules reach",
       reached == SetOf(Concat({Range(439, 522), Range(590, 593), Range(600, 611), Range(614, 616), Range(650, 683),
                                Range(700, 709), Range(900, 939), Range(950, 969), Range(990, 1019)})),
       1},
      {"rows reached", static_cast<int64_t>(reached.size()), 237},
      {"codes in reached rows", reachedCodes == SetOf(Concat({{1, 2, 3, 7, 11, 12}, Range(19, 21)})), 1},
      {"rule 2000 plays 590-593 in order",
       Listed(GamePatternCombineInfo::GetData(Slots(2000).at(0))->patternIDs) == Range(590, 593), 1},
      {"rows no combination names", static_cast<int64_t>(unnamed.size()), 224},
      {"710-728 and 800-804 among them",
       [&] {
         // True when no combination lists any of the given rows.
         auto among = [&](const std::vector<int32_t>& keys) {
           return std::all_of(keys.begin(), keys.end(), [&](int32_t k) { return unnamed.count(k) > 0; });
         };
         return among(Range(710, 728)) && among(Range(800, 804));
       }(),
       1},
  };
  // EXPECT_EQ goes on after a failure, so one run shows each aggregate that is off.
  for (const auto& a : table) EXPECT_EQ(a.actual, a.expected) << a.what;
}

// The spawn-row sets whose make-up is told cell by cell: one kind moved across the columns.
TEST(BattleTables, MovingSetsPutTheirKindInTurn) {
  engine::App app;
  // Row first + i holds cells neighbouring copies of kind, starting at startColumn + i * step, and
  // zeros elsewhere. For the set at 200, row 201 starts at 8 - 2 = 6 and has kind 2 in columns 6
  // and 7.
  struct Set {
    int32_t first, count, kind, startColumn, step, cells;
  };
  // Row 223 is left out between the sets at 220 and 224: it holds 15 in two columns, 3 and 4,
  // where the rows before it hold one cell each.
  const std::vector<Set> sets = {
      {115, 10, 12, 0, 1, 1}, {125, 10, 6, 9, -1, 1}, {135, 10, 13, 0, 1, 1}, {145, 10, 8, 9, -1, 1},
      {155, 10, 10, 0, 1, 1}, {165, 10, 1, 0, 1, 1},  {175, 10, 2, 9, -1, 1}, {185, 10, 3, 0, 1, 1},
      {195, 5, 1, 0, 2, 2},   {200, 5, 2, 8, -2, 2},  {205, 5, 3, 0, 2, 2},   {210, 10, 11, 0, 1, 1},
      {220, 3, 15, 0, 1, 1},  {224, 6, 14, 4, 1, 1},  {900, 10, 12, 0, 1, 1}, {920, 10, 19, 0, 1, 1},
      {970, 10, 20, 0, 1, 1},
  };
  for (const auto& s : sets) {
    for (int32_t i = 0; i < s.count; ++i) {
      const auto& cells = GamePatternInfo::GetData(s.first + i)->itemIDs;
      int32_t col = s.startColumn + i * s.step;
      std::array<int32_t, 10> want{};
      // The array index is not checked, so the numbers of a set must keep every cell within
      // columns 0 to 9. The set at 200 ends at 8 - 4 * 2 = 0, and the one at 195 ends with columns
      // 8 and 9.
      for (int32_t c = 0; c < s.cells; ++c) want[col + c] = s.kind;
      EXPECT_EQ(cells, want) << "row " << s.first + i;
    }
  }
  // the k-th row of the sets 910-1009 holds the set's kind in column k
  const std::map<int32_t, int32_t> kthKind = {{910, 11}, {930, 20}, {940, 12},  {950, 12}, {960, 19},
                                              {980, 9},  {990, 19}, {1000, 19}, {1020, 20}};
  // Looks at the one cell on the diagonal and leaves the others free, since these rows mix kinds.
  // Row 933 has its 20 in column 3 with ones around it.
  for (const auto& [first, kind] : kthKind)
    for (int32_t k = 0; k < 10; ++k)
      EXPECT_EQ(GamePatternInfo::GetData(first + k)->itemIDs[k], kind) << first + k;
}

// Each range of spawn rows keeps its make-up: the codes it may use, the ones every row of it holds, and
// its number of filled cells (empty rows apart).
TEST(BattleTables, SpawnRowRangesKeepTheirMakeUp) {
  engine::App app;
  const std::set<int32_t> colours = {1, 2, 3};
  // Takes the set by value, so the three colours go into a copy and the caller's set stays as it
  // was.
  auto with = [&](std::set<int32_t> s) {
    s.insert(colours.begin(), colours.end());
    return s;
  };
  // The trailing underscore keeps the name apart from the helper Range, which a local struct of
  // the same name would hide for the calls further down.
  struct Range_ {
    int32_t first, last;
    std::set<int32_t> allowed;
    std::set<int32_t> required;  // each non-empty row holds at least one of these (none: no demand)
    // Both limits are included and count non-zero cells, so equal limits demand an exact number.
    int minCells, maxCells;
  };
  const std::set<int32_t> early = {7, 11, 14, 15, 16, 17, 18};
  const std::set<int32_t> allSpecials = {6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  // The special kinds and the colours together with 101 to 106. Rows 262 to 438, the one range
  // with monster cells, use it.
  std::set<int32_t> mixed = with(allSpecials);
  for (int32_t m : Range(101, 106)) mixed.insert(m);
  // Ranges may overlap: rows 27 to 31 are checked with 1 to 67 first, and then once more for
  // exactly two cells. One required code is enough for a row to pass. The loop reads each key from
  // first to last without a null check, so a range must not span a gap in the keys, such as 632 to
  // 649.
  const std::vector<Range_> ranges = {
      {1, 67, colours, {}, 1, 7},
      {27, 31, colours, {}, 2, 2},
      {68, 114, with(early), early, 2, 10},
      {230, 261, with(allSpecials), allSpecials, 2, 10},
      {262, 438, mixed, {}, 2, 10},
      {439, 588, {7, 11, 12}, {7}, 1, 6},
      {590, 593, {1, 2, 3, 21}, {21}, 10, 10},
      {600, 631, colours, {}, 2, 6},
      {650, 683, colours, {}, 3, 6},
      {700, 715, {7, 12}, {7}, 1, 6},
      {800, 804, {11}, {11}, 3, 4},
      {900, 909, {12}, {12}, 1, 1},
      {910, 919, with({11}), {11}, 3, 10},
      {920, 929, {19}, {19}, 1, 1},
      {930, 939, with({20}), {20}, 2, 10},
      {940, 949, with({12}), {12}, 3, 10},
      {950, 959, with({11, 12}), {11}, 4, 10},
      {960, 969, with({11, 19}), {11}, 4, 10},
      {970, 979, {20}, {20}, 1, 1},
      {980, 989, {9, 11, 12}, {9}, 1, 2},
      {990, 999, with({19}), {19}, 4, 10},
      {1000, 1009, {19, 20}, {20}, 2, 2},
      {1010, 1019, with({11}), {}, 2, 10},
      {1020, 1029, with({20}), {20}, 2, 10},
  };
  for (const auto& r : ranges) {
    for (int32_t key = r.first; key <= r.last; ++key) {
      auto cells = Listed(GamePatternInfo::GetData(key)->itemIDs);
      if (cells.empty()) continue;  // the empty rows are counted with the aggregates
      int n = static_cast<int>(cells.size());
      EXPECT_TRUE(n >= r.minCells && n <= r.maxCells) << "row " << key << ": " << n << " cells";
      for (int32_t v : cells) EXPECT_TRUE(r.allowed.count(v)) << "row " << key << " holds " << v;
      bool holdsRequired =
          std::any_of(cells.begin(), cells.end(), [&](int32_t v) { return r.required.count(v) > 0; });
      EXPECT_TRUE(r.required.empty() || holdsRequired) << "row " << key;
    }
  }
  // The list above makes no demand on rows 1010 to 1019, because some of them hold no 11. Their
  // exact number, four of the ten, is fixed here instead.
  int withoutThorn = 0;
  for (int32_t key : Range(1010, 1019)) {
    auto cells = Listed(GamePatternInfo::GetData(key)->itemIDs);
    withoutThorn += std::count(cells.begin(), cells.end(), 11) == 0;
  }
  EXPECT_EQ(withoutThorn, 4);
  int repeats = 0;
  for (int32_t key : Range(700, 715)) {
    // Each of the 16 rows is compared with each of the 15 old ones, and every equal pair adds 1.
    // Whole arrays are compared, so the same codes in other columns do not count as a repeat.
    for (int32_t old : Range(447, 461))
      repeats += GamePatternInfo::GetData(key)->itemIDs == GamePatternInfo::GetData(old)->itemIDs;
  }
  EXPECT_GT(repeats, 8);  // most of 700-715 repeat a row of 447-461
}

// Difficulty rises over the hundred levels: decade by decade the spawner gets faster and pickier and the
// goals bigger.
TEST(BattleTables, DifficultyRisesOverTheLevels) {
  engine::App app;
  struct Decade {
    // Kept apart by game mode, so a decade with another mix of modes cannot move the averages by
    // itself.
    std::map<int32_t, std::vector<double>> interval, goal;
    std::vector<double> degree, damage;
  };
  std::vector<Decade> decades(10);
  for (int32_t level = 1; level <= 100; ++level) {
    auto r = GameConf::GetData(1000 + level);
    // Levels 1 to 10 go to index 0 and levels 91 to 100 to index 9. Without the minus one, level
    // 10 would fall into the second decade and level 100 past the end of the vector.
    Decade& d = decades[(level - 1) / 10];
    d.interval[r->gameMode].push_back(r->blockInterval);
    d.degree.push_back(r->difficultDegree);
    d.damage.push_back(r->fruitDamage);
    // The goal is a total of blocks in mode 4 and a score in mode 2, two scales that must not be
    // averaged together. Mode 3 adds no goal, so the goal comparison below covers modes 2 and 4.
    if (r->gameMode == 4) {
      LimitedCondition goal;
      std::string error;
      ASSERT_TRUE(TryParseLimitedCondition(r->limitedCondition, goal, error)) << level;
      d.goal[4].push_back(static_cast<double>(goal.Total()));
    } else if (r->gameMode == 2) {
      d.goal[2].push_back(r->levelUpScore);
    }
  }
  // Needs a non-empty list: 0.0 divided by a size of 0 gives NaN, and a comparison with NaN fails.
  auto mean = [](const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
  };
  for (size_t i = 1; i < decades.size(); ++i) {
    const Decade &a = decades[i - 1], &b = decades[i];
    // at throws when a decade has no level of the mode, which fails the test instead of comparing
    // an empty average. Equal averages pass, as they must: fruitDamage stays at 3.5 from level 16
    // on, so the later decades all have the same mean.
    for (int32_t mode : {2, 3, 4})
      EXPECT_LE(mean(b.interval.at(mode)), mean(a.interval.at(mode))) << i << " " << mode;
    for (int32_t mode : {2, 4}) EXPECT_GE(mean(b.goal.at(mode)), mean(a.goal.at(mode))) << i << " " << mode;
    EXPECT_GE(mean(b.degree), mean(a.degree)) << i;
    EXPECT_GE(mean(b.damage), mean(a.damage)) << i;
  }
  // A kind with a guide page is met first on the level that shows the page.
  std::map<int32_t, int32_t> firstMet;
  // Levels must be visited in rising order, because emplace keeps the entry that is already there
  // and so records the lowest level at which a kind appears.
  for (int32_t level = 1; level <= 100; ++level) {
    auto kinds = BattleTables::BlockKindsOf(BattleTables::PatternsOfLevel(*GameConf::GetData(1000 + level)));
    for (int32_t kind : kinds) firstMet.emplace(kind, level);
  }
  // The five levels whose techType is not 0. For level 3 the kind is 12, so 12 must not be spawned
  // on level 1 or 2. A kind that no level spawns makes at throw.
  for (int32_t level : {3, 5, 6, 11, 15}) {
    int32_t kind = GameConf::GetData(1000 + level)->techType;
    EXPECT_EQ(firstMet.at(kind), level) << "kind " << kind;
  }
}

TEST(BattleTables, BuiltInRowsPassTheChecker) {
  engine::App app;
  engine::LogCapture log;
  auto faults = BattleTables::Check();
  // Reports each fault as a failure of its own, so one run lists them all with their texts.
  for (const auto& f : faults) ADD_FAILURE() << f;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The kinds that levels can spawn have a gap: 4 and 5 are not among them. A spawn row that
  // brings in a new kind has to be entered here.
  EXPECT_EQ(BattleTables::LevelBlockKinds(), SetOf(Concat({{1, 2, 3}, Range(6, 21)})));
}

// Every blasting level that asks for special blocks spawns them often enough to be won in time.
TEST(BattleTables, GoalsOfSpecialBlocksCanBeMetInTime) {
  engine::App app;
  int levels = 0;
  for (int32_t level = 1; level <= 100; ++level) {
    auto row = GameConf::GetData(1000 + level);
    if (row->gameMode != 4) continue;
    LimitedCondition goal;
    std::string error;
    ASSERT_TRUE(TryParseLimitedCondition(row->limitedCondition, goal, error)) << level;
    // Skips goals made up of colours alone, kinds 1 to 3. One special kind is enough to keep a
    // level, and then all its pairs are checked, the colours too.
    if (std::all_of(goal.counts.begin(), goal.counts.end(), [](auto& p) { return p.first <= 3; })) continue;
    ++levels;
    auto spawned = BattleTables::BlocksWithin(*row, BattleTables::kGoalSeconds);
    for (const auto& [kind, count] : goal.counts) {
      const auto& got = spawned[kind];
      EXPECT_TRUE(BattleTables::GoalFits(count, got))
          << "level " << level << " asks for " << count << " of kind " << kind << "; about " << got.expected
          << " (spread " << got.spread << ") spawn in " << BattleTables::kGoalSeconds << " s";
    }
  }
  // Keeps the test from passing on nothing: if the filter above skipped too many levels, the loop
  // would have few goals left to check and still succeed.
  EXPECT_GE(levels, 25);  // most blasting levels ask for a special kind
}

// The goal-time model on small tables worked out by hand. Spawn row 1 holds one TRUEBOMB; combination 1
// plays it and an empty step, 2 is four empty steps, 3 plays it twenty times, 4 is twenty empty steps. A
// blockInterval of 45 frames gives 121 ticks in two minutes.
TEST(BattleTables, GoalTimeModelFollowsTheDraws) {
  auto steps = [](std::vector<int32_t> keys) { return Padded<154>(keys); };
  // An empty spFruitRule means a copy of fruitRule, so the draw between the two rules makes no
  // difference. A negative spread or largestFit turns that check off, as in the case of the rule
  // draw, which looks at the expectation alone.
  struct Case {
    const char* what;
    std::vector<int32_t> fruitRule, spFruitRule;
    int32_t fruitRulePer;
    double expected, spread;
    int32_t largestFit;
  };
  const double ticks = 121;
  const double p = 4999.0 / 9999.0;  // spFruitRule's share at fruitRulePer 50
  // Expectation is ticks * E[R] / E[L], where L is the length of a drawn combination and R the
  // blocks it spawns. In the first case that is 121 * (1/2) / 3, about 20.2. The variance is ticks
  // / E[L] times the mean square of R - mu * L, with mu = E[R] / E[L]. In the last case each
  // square is 100, so 121 / 20 * 100 = 605.
  const std::vector<Case> cases = {
      // two slots: each end of the slot draw has 99 of its 198 draws; E[L] 3, E[R] 1/2,
      // E[(R - L/6)^2] = 4/9
      {"two slots drawn alike", {1, 2}, {}, 100, ticks / 6, std::sqrt(ticks / 3 * 4 / 9), 10},
      // a gap falls to the slot before it: 199 of 298 draws for combination 1 (mu = 199/794), 99 for 2
      {"a gap counts for the slot before it",
       {1, 0, 2},
       {},
       100,
       ticks * 199 / 794,
       std::sqrt(ticks / (794.0 / 298) * (199.0 * 396 * 396 + 99.0 * 796 * 796) / (298.0 * 794 * 794)),
       15},
      // fruitRulePer 50: 4999 of the 9999 rule draws take spFruitRule
      {"the rule draw", {1}, {2}, 50, ticks * (1 - p) / (2 * (1 - p) + 4 * p), -1, -1},
      // all-or-nothing combinations: the same rate as 20 single steps, but a spread of sqrt(605); 30
      // would pass on the expectation alone
      {"clumped combinations spread wide", {3, 4}, {}, 100, ticks / 2, std::sqrt(ticks / 20 * 100), 29},
  };
  for (const auto& c : cases) {
    // Built inside the loop, so each case starts from fresh tables. It has to come before the
    // SetRoot calls, which replace what it set up.
    engine::App app;
    GamePatternInfo::SetRoot(GamePatternInfo::BuildMap({{1, {12}}}));
    GamePatternCombineInfo::SetRoot(
        GamePatternCombineInfo::BuildMap({{1, 2, steps({1, 0})},
                                          {2, 4, steps({})},
                                          {3, 20, steps(std::vector<int32_t>(20, 1))},
                                          {4, 20, steps({})}}));
    // Both rules are always filled, since the row below names both. The keys 2050 and 2051 exist
    // just for this small table.
    GamePatternConf::SetRoot(
        GamePatternConf::BuildMap({{2050, Padded<66>(c.fruitRule)},
                                   {2051, Padded<66>(c.spFruitRule.empty() ? c.fruitRule : c.spFruitRule)}}));
    // A copy, so the edits stay out of the GameConf table. BlocksWithin gets this row directly and
    // takes its patterns from the three replaced tables.
    GameConf row = *GameConf::GetData(1003);
    row.blockInterval = 45;
    row.fruitRule = 2050;
    row.spFruitRule = 2051;
    row.fruitRulePer = c.fruitRulePer;
    auto got = BattleTables::BlocksWithin(row, BattleTables::kGoalSeconds)[12];
    EXPECT_NEAR(got.expected, c.expected, 1e-9) << c.what;
    if (c.spread >= 0) {
      EXPECT_NEAR(got.spread, c.spread, 1e-9) << c.what;
    }
    // Two calls fix the limit exactly: the largest count has to fit and the next one has to fail.
    // In the last case 29 fits and 30 does not, although about 60 blocks are expected, because the
    // spread is about 24.6.
    if (c.largestFit > 0) {
      EXPECT_TRUE(BattleTables::GoalFits(c.largestFit, got)) << c.what;
      EXPECT_FALSE(BattleTables::GoalFits(c.largestFit + 1, got)) << c.what;
    }
  }
}

// Replaces a table with a copy of its rows that one edit has changed.
template <class Row>
void Edit(int32_t key, std::function<void(Row&)> edit) {
  // The rows are copied by value and a new map is built from them, so the edit never touches the
  // old row objects. A key that is not in the table changes nothing; the case using it would then
  // fail for want of its fault.
  std::vector<Row> rows;
  for (const auto& [k, row] : Row::GetRoot()) {
    rows.push_back(*row);
    if (k == key) edit(rows.back());
  }
  Row::SetRoot(Row::BuildMap(std::move(rows)));
}

// Breaks one thing at a time in otherwise consistent tables and looks for the message that names
// it. BuiltInRowsPassTheChecker shows that the unbroken tables give no fault, so a fault found
// here comes from the edit.
TEST(BattleTables, CheckerNamesEachBrokenConstraint) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* fault;
  };
  // The edits pick values just outside what the tables hold. Rule 2050 exists but is empty, while
  // 2200 is past the last key, 2100. Rule 2001 fills slots 0 to 2, so writing slot 4 leaves slot 3
  // free. Combination 400 lies between 306 and 500, and spawn row 632 follows the last key of its
  // range, 631.
  const std::vector<Case> cases = {
      {"a rule without filled slots", [] { Edit<GameConf>(1002, [](auto& r) { r.spFruitRule = 2050; }); },
       "GamePatternConf 2050: no filled slot (GameConf 1002)"},
      {"a missing rule", [] { Edit<GameConf>(1002, [](auto& r) { r.fruitRule = 2200; }); },
       "GameConf 1002: rule 2200 is not in GamePatternConf"},
      {"a slot after a free slot", [] { Edit<GamePatternConf>(2001, [](auto& r) { r.patternComs[4] = 7; }); },
       "GamePatternConf 2001: slot 4 is filled after a free slot"},
      {"a missing combination", [] { Edit<GamePatternConf>(2001, [](auto& r) { r.patternComs[3] = 400; }); },
       "combination 400 is not in GamePatternCombineInfo"},
      {"a length past the steps", [] { Edit<GamePatternCombineInfo>(2, [](auto& r) { r.length = 155; }); },
       "GamePatternCombineInfo 2: length 155 is outside its 154 steps"},
      {"a negative length", [] { Edit<GamePatternCombineInfo>(2, [](auto& r) { r.length = -1; }); },
       "GamePatternCombineInfo 2: length -1"},
      {"a step naming no spawn row",
       [] { Edit<GamePatternCombineInfo>(2, [](auto& r) { r.patternIDs[1] = 632; }); },
       "GamePatternCombineInfo 2: step 1 names spawn row 632, which is missing"},
      {"a cell above 400", [] { Edit<GamePatternInfo>(600, [](auto& r) { r.itemIDs[9] = 450; }); },
       "GamePatternInfo 600: column 9 holds 450, which is no cell code"},
      {"a negative cell", [] { Edit<GamePatternInfo>(600, [](auto& r) { r.itemIDs[0] = -3; }); },
       "GamePatternInfo 600: column 0 holds -3"},
      {"a block kind the set lacks (GRAY)",
       [] { Edit<GamePatternInfo>(600, [](auto& r) { r.itemIDs[2] = 4; }); },
       "GamePatternInfo 600: column 2 asks for block kind 4"},
      {"an item the level does not keep",
       [] { Edit<GamePatternInfo>(600, [](auto& r) { r.itemIDs[2] = 202; }); },
       "GamePatternInfo 600: column 2 asks for item 2"},
      {"an empty mode-4 goal", [] { Edit<GameConf>(1001, [](auto& r) { r.limitedCondition = ""; }); },
       "GameConf 1001: limitedCondition \"\": no pair"},
      {"a malformed mode-4 goal",
       [] { Edit<GameConf>(1001, [](auto& r) { r.limitedCondition = "1,10|2"; }); },
       "GameConf 1001: limitedCondition \"1,10|2\""},
      {"a goal kind the level never spawns",
       [] { Edit<GameConf>(1001, [](auto& r) { r.limitedCondition = "1,10|19,5"; }); },
       "GameConf 1001: limitedCondition asks for kind 19, which the level never spawns"},
      {"a spawn tick of 0", [] { Edit<GameConf>(1050, [](auto& r) { r.blockInterval = 0; }); },
       "GameConf 1050: blockInterval 0 is below 1"},
      {"a lowering limit of 0", [] { Edit<GameConf>(1050, [](auto& r) { r.blockIntervalLimit = 0; }); },
       "GameConf 1050: blockIntervalLimit 0 is below 1"},
      {"a percent above 100", [] { Edit<GameConf>(1050, [](auto& r) { r.fruitRulePer = 101; }); },
       "GameConf 1050: fruitRulePer 101 is outside 0 to 100"},
      {"an unknown mode", [] { Edit<GameConf>(1050, [](auto& r) { r.gameMode = 1; }); },
       "GameConf 1050: gameMode 1 is not 2, 3 or 4"},
      {"a mode-2 level without colours",
       [] {
         // Both rules have to change, since colours could still come in through the one left
         // alone. Rule 2006 is then cut down to combination 100, which plays rows 900 to 909, and
         // each of those holds a single 12 and no colour.
         Edit<GameConf>(1004, [](auto& r) {
           r.fruitRule = 2006;
           r.spFruitRule = 2006;
         });
         Edit<GamePatternConf>(2006, [](auto& r) { r.patternComs = Padded<66>({100}); });
       },
       "GameConf 1004: a mode-2 level that spawns no colour block"},
      {"a block set naming a missing block",
       [] { Edit<GameBlockInfo>(1001, [](auto& r) { r.blockIDs[3] = 99; }); },
       "GameBlockInfo 1001: slot 3 names block 99, which is not in BlockInfo"},
      {"no block set", [] { GameBlockInfo::SetRoot({}); }, "GameBlockInfo: spawn set 1001 is missing"},
      {"a goal larger than the level spawns in time",
       [] { Edit<GameConf>(1003, [](auto& r) { r.limitedCondition = "12,30"; }); },
       "GameConf 1003: limitedCondition asks for 30 of kind 12, but the level spawns about"},
      {"a goal kind its rules spawn rarely (the rule padded with rests)",
       [] {
         // Level 1003 draws from rule 2005 and asks for ten of kind 12. Filling the free slots
         // with a combination of empty steps leaves the kind reachable, so the fault for a kind
         // never spawned does not apply, but it becomes too rare for the goal to fit.
         Edit<GamePatternConf>(2005, [](auto& r) {
           for (auto& slot : r.patternComs)
             if (slot == 0) slot = 22;  // nine empty steps
         });
       },
       "GameConf 1003: limitedCondition asks for 10 of kind 12"},
      {"no item set", [] { GameBuffInfo::SetRoot({}); }, "GameBuffInfo: spawn set 1001 is missing"},
  };
  for (const auto& c : cases) {
    engine::App app;  // fresh tables for each case
    c.breakIt();
    auto faults = BattleTables::Check();
    // One edit can cause several faults, for example when a rule is shared by many levels, so the
    // expected text may stand anywhere in the list and in the middle of a message.
    bool found = std::any_of(faults.begin(), faults.end(),
                             [&](const std::string& f) { return f.find(c.fault) != std::string::npos; });
    EXPECT_TRUE(found) << c.what << ": no fault containing \"" << c.fault << "\" among " << faults.size();
  }
}

// A failed lookup returns null and logs an error. The keys lie just outside the tables: 632
// follows 631, 1005 follows 1004, and 2000 is a key of GamePatternConf but not of
// GamePatternConfx.
TEST(BattleTables, MissingRowsLogTheTableAndKey) {
  engine::App app;
  engine::LogCapture log;
  EXPECT_EQ(GameConf::GetData(2101), nullptr);
  EXPECT_EQ(GamePatternCombineInfo::GetData(0), nullptr);
  EXPECT_EQ(GamePatternInfo::GetData(632), nullptr);
  EXPECT_EQ(GamePatternConfx::GetData(2000), nullptr);
  EXPECT_EQ(WeaponData::GetData(1005), nullptr);
  // The table name and the key are joined without a space, which is how the log line has to be
  // searched for.
  for (const char* line : {"Out of Data Index GameConf2101", "Out of Data Index GamePatternCombineInfo0",
                           "Out of Data Index GamePatternInfo632", "Out of Data Index GamePatternConfx2000",
                           "Out of Data Index WeaponData1005"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
}

}  // namespace
