// The two text tables' built-in rows: the hero pages' six-language texts and the keyed labels.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "config/LangInfo.h"
#include "config/LanguageData.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

using Six = std::array<std::string, 6>;

// The key list is compared as a vector, so order counts as well as content: ascending ids, with
// the gaps left out rather than filled.
TEST(TextTables, LangInfoKeysAndMissingIds) {
  engine::App app;
  engine::LogCapture log;
  std::vector<int32_t> expected;
  // 133 candidates less the three gaps 97, 113 and 119 leave the 130 rows that GetNum must report.
  for (int32_t k = 1; k <= 133; ++k)
    if (k != 97 && k != 113 && k != 119) expected.push_back(k);
  EXPECT_EQ(LangInfo::GetNum(), 130);
  EXPECT_EQ(LangInfo::GetKeys(), expected);
  auto keys = LangInfo::GetKeys();
  keys.clear();
  EXPECT_EQ(LangInfo::GetKeys().size(), 130u);  // a new list each call
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // The misses cover an id on either side of the range, each gap inside it, and a negative id.
  for (int32_t id : {0, 97, 113, 119, 134, -1}) {
    SCOPED_TRACE(id);
    // A fresh capture for each id ties the count of 1 to a single lookup; one shared by the loop
    // would add up the earlier misses.
    engine::LogCapture missing;
    EXPECT_EQ(LangInfo::GetData(id), nullptr);
    EXPECT_EQ(missing.Count(engine::LogLevel::Error), 1);
    // The id follows the table name without a space, so -1 gives "LangInfo-1".
    EXPECT_TRUE(missing.Contains(engine::LogLevel::Error, "Out of Data Index LangInfo" + std::to_string(id)));
  }
}

TEST(TextTables, LangInfoCells) {
  engine::App app;
  engine::LogCapture log;
  // These rows exist but hold six empty texts, so a lookup returns a row and logs no error, unlike
  // the gaps in the ids.
  const std::set<int32_t> emptyRows = {38, 40, 130, 131, 132};
  // In these rows the Japanese, Russian and Spanish cells (3, 4, 5) repeat the English cell 1.
  const std::set<int32_t> englishAbroad = {118, 120, 121, 122, 123, 124, 129};
  for (int32_t id : LangInfo::GetKeys()) {
    SCOPED_TRACE(id);
    auto row = LangInfo::GetData(id);
    // A fatal assertion, because the lines below dereference the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textID, id);
    // Comparing two booleans checks both directions: a listed row must have all six cells empty,
    // and any other row must have none empty.
    for (const auto& cell : row->lang) EXPECT_EQ(cell.empty(), emptyRows.count(id) == 1);
    // Comments are required to be empty only here; from id 64 on a row may carry one, and a few
    // are checked by value below.
    if (emptyRows.count(id) || id <= 63) {
      EXPECT_EQ(row->Comment, "");
    }
    if (englishAbroad.count(id)) {
      for (int lang : {3, 4, 5}) EXPECT_EQ(row->lang[lang], row->lang[1]);
    }
    // The marker 0_0 has to survive in all six translations of this row.
    if (id == 11) {
      for (const auto& cell : row->lang) EXPECT_NE(cell.find("0_0"), std::string::npos) << cell;
    }
  }

  struct Telling {
    int32_t id;
    Six lang;
  };
  // Cells run in the order of the language number: 0 simplified Chinese, 1 English, 2 traditional
  // Chinese, 3 Japanese, 4 Russian, 5 Spanish. The match is exact, so the trailing spaces in cells
  // 0, 2 and 4 of row 95 belong to the data, and trimming them here or in the table breaks the
  // test.
  const std::vector<Telling> telling = {
      {1, {"限时抽奖", "LOTTERY", "限時抽獎", "期間限定抽選", "Ограниченная по времени лотерея", "LOTERÍA"}},
      {11,
       {"您获得的奖励是0_0", "YOUR AWARDS 0_0", "您獲得的獎勵是0_0", "ゲットしたボーナスは0_0です！",
        "Полученные вами награды: 0_0", "TUS PREMIOS 0_0"}},
      {52, {"提升星级", "STAR UP", "提升星級", "星ランクアップ", "Повысить звезд. уровень", "EMPEZAR"}},
      {63, {"否", "NO", "否", "いいえ", "НЕТ", "NO"}},
      {88, {"太一", "MC", "太一", "太一", "MC", "MC"}},
      {89, {"一诺", "JAKE", "一諾", "一諾", "Джейк", "JAKE"}},
      {90, {"一飞", "FRANK", "一飛", "一飛", "Фрэнк", "FRANCO"}},
      {91, {"八顿", "MAX", "八頓", "八頓", "Макс", "MAX"}},
      {95, {"主页 ", "HOME", "主頁 ", "ホーム", "Главная ", "INICIO"}},
      {98, {"章节", "HOME", "章節", "チャプター", "Раздел", "CAPÍTULO"}},
      {120, {"超过", "Over", "超過", "Over", "Over", "Over"}},
      {121, {"玩家", "Player", "玩家", "Player", "Player", "Player"}},
      {125, {"金币", "GOLD", "金幣", "ゴールド", "золота", "ORO"}},
  };
  for (const auto& t : telling) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(LangInfo::GetData(t.id)->lang, t.lang);
  }
  // Row 33: a no-break space in the two Chinese cells only.
  auto wait = LangInfo::GetData(33);
  // The escape keeps the no-break space visible in the source; an ordinary space typed in its
  // place looks the same and fails.
  EXPECT_EQ(wait->lang[0], "请等待,\u00a0下次抽奖机会");
  EXPECT_EQ(wait->lang[1], "WAIT A MOMENT");
  EXPECT_EQ(wait->lang[2], "請等待,\u00a0下次抽獎機會");
  for (int lang : {3, 4, 5}) EXPECT_EQ(wait->lang[lang].find("\u00a0"), std::string::npos);

  EXPECT_EQ(LangInfo::GetData(118)->lang[0], "我们将会收集您的游戏数据，您是否同意？");
  EXPECT_EQ(LangInfo::GetData(118)->lang[1],
            "We will collect your game data and may show you ads. Do you agree?");
  EXPECT_EQ(LangInfo::GetData(68)->lang[1], "CHANGELLE MODE, 100 WAVES!");
  EXPECT_EQ(LangInfo::GetData(109)->lang[1], "GROUND THRON CAUSES INSTANT DEATH");
  EXPECT_EQ(LangInfo::GetData(64)->Comment, "首页商店");
  EXPECT_EQ(LangInfo::GetData(112)->Comment, "引导7");
  EXPECT_EQ(LangInfo::GetData(117)->Comment, "成效页");
  EXPECT_EQ(LangInfo::GetData(118)->Comment, "");
  EXPECT_EQ(LangInfo::GetData(121)->Comment, "排行后缀");
  // The capture has been open since the start of the test, so this also proves that no lookup
  // above missed its row.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(TextTables, LanguageDataKeysAndMissingKeys) {
  engine::App app;
  engine::LogCapture log;
  // The named key comes first, then the numbers in numeric order; sorting the keys as strings
  // would put "10" before "2" and fail.
  std::vector<std::string> expected = {"next-stage"};
  for (int k = 1; k <= 60; ++k) expected.push_back(std::to_string(k));
  EXPECT_EQ(LanguageData::GetNum(), 61);
  EXPECT_EQ(LanguageData::GetKeys(), expected);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // Keys are case-sensitive, and the numbers tried lie just outside 1 to 60.
  for (const std::string key : {"NEXT-STAGE", "0", "61", ""}) {
    SCOPED_TRACE(key);
    engine::LogCapture missing;
    EXPECT_EQ(LanguageData::GetData(key), nullptr);
    EXPECT_EQ(missing.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(missing.Contains(engine::LogLevel::Error, "Out of Data Index LanguageData" + key));
  }
}

TEST(TextTables, LanguageDataCells) {
  engine::App app;
  auto first = LanguageData::GetData("next-stage");
  // The only row with def and chinese filled, which is why it is compared whole here and left out
  // of the numbered checks below.
  EXPECT_EQ(*first, (LanguageData{"next-stage", "下一关", "next stage", "下一关", "下一关", 0, ""}));

  struct Exact {
    const char* key;
    const char* english;
    const char* chinese;  // traditionalchinese: the Chinese text in simplified characters
  };
  // Spacing and markup are compared character by character: the double spaces around {0}, the bar
  // that ends the Chinese of "4", and the leading space of " room".
  const std::vector<Exact> exact = {
      {"2", "Blast <color=#ff2727>  {0} </color> fruits to win.", "击破水果获胜"},
      {"4", "Survive for <color=#ff2727>  {0}  </color> seconds to win.", "撑过{0}秒获胜|"},
      {"5", "Blast <color=#ff2727> {0} </color> Fruits, You Will Win.", "击破水果获胜"},
      {"15",
       "I just got a [color=#FF3300][b][Submachine Gun][/b][/color], it shoots bullets at a faster rate.",
       "我刚得到一个[color=#FF3300][b][子弹加速][/b][/color]，它以更快的速度发射子弹。"},
      {"28", " room", nullptr},
      {"33", "Buy items using {0}  juice", "使用{0}果汁购买物品"},
      {"39",
       "Hooray! My tree house has been completely renovated, but I want unlock more scenes. Let\u2019s go to "
       "the next scene, shall we?",
       nullptr},
      {"41", "Goal: Elimination{0}fruit", "消除{0}水果"},
      {"54", "Tree House", "树屋小家"},
      {"57", "Juice Shop", "果汁店"},
  };
  for (const auto& e : exact) {
    SCOPED_TRACE(e.key);
    auto row = LanguageData::GetData(e.key);
    EXPECT_EQ(row->english, e.english);
    // A null leaves the Chinese text unpinned; the loop over all keys still requires it to be
    // non-empty.
    if (e.chinese) {
      EXPECT_EQ(row->traditionalchinese, e.chinese);
    }
  }

  // The placeholder stands in both cells of the rows that take a value, except the Chinese of 2 and 5.
  const std::set<std::string> withValue = {"1", "2", "4", "5", "33", "34", "35", "36", "40", "41"};
  // Steps for keys "6" to "15" in order: "6" has 1, "12" has 12 and "15" has 19.
  const std::vector<int32_t> steps = {1, 3, 5, 7, 9, 11, 12, 13, 15, 19};
  for (const auto& key : LanguageData::GetKeys()) {
    SCOPED_TRACE(key);
    auto row = LanguageData::GetData(key);
    bool english = row->english.find("{0}") != std::string::npos;
    bool chinese = row->traditionalchinese.find("{0}") != std::string::npos;
    // Works both ways: a key outside the set fails if its English text contains {0}.
    EXPECT_EQ(english, withValue.count(key) == 1);
    EXPECT_EQ(chinese, withValue.count(key) == 1 && key != "2" && key != "5");
    EXPECT_FALSE(row->english.empty());
    EXPECT_FALSE(row->traditionalchinese.empty());
    // Besides its filled cells, this key is not a number, and std::stoi would throw on it.
    if (key == "next-stage") continue;
    EXPECT_EQ(row->def, "");
    EXPECT_EQ(row->chinese, "");
    int n = std::stoi(key);
    // The range test also guards the index, since n - 6 is valid only for 0 to 9; numbered keys
    // outside 6 to 15 must have step 0.
    EXPECT_EQ(row->step, n >= 6 && n <= 15 ? steps[n - 6] : 0);
  }
  // Two keys may share one text, so a text does not identify its key.
  EXPECT_EQ(LanguageData::GetData("7")->english, LanguageData::GetData("13")->english);
  // These two texts differ only in the case of the first letter, and both spellings must be kept.
  EXPECT_EQ(LanguageData::GetData("16")->english, "Chair");
  EXPECT_EQ(LanguageData::GetData("25")->english, "chair");
  EXPECT_EQ(LanguageData::GetData("42")->script, "HomeWindow/GardenWIndow（PkgUI）");
  EXPECT_EQ(LanguageData::GetData("6")->script, "storyLIne 表");
  EXPECT_EQ(LanguageData::GetData("60")->script, "ratawindow");
}

}  // namespace
