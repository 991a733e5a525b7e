#include <gtest/gtest.h>

#include "config/AudioInfo.h"
#include "config/ConfigTable.h"
#include "config/FragmentExchangeInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

// A table whose built-in rows fail while `failuresLeft` is above zero, and count their builds.
int failuresLeft = 0;
int builds = 0;

struct FlakyTable {
  int32_t id;
  std::string name;
  KV_CONFIG_TABLE(FlakyTable, id)
};

struct TwiceKeyed {
  int32_t id;
  KV_CONFIG_TABLE(TwiceKeyed, id)
};

struct TextKeyed {
  std::string key;
  int32_t step;
  KV_CONFIG_TABLE(TextKeyed, key)
};

}  // namespace

std::vector<FlakyTable> FlakyTable::BuiltInRows() {
  ++builds;
  if (failuresLeft > 0) {
    --failuresLeft;
    throw std::runtime_error("rows unavailable");
  }
  return {{7, "seven"}, {3, "three"}, {5, "five"}};
}

std::vector<TwiceKeyed> TwiceKeyed::BuiltInRows() {
  return {{1}, {2}, {1}};
}

std::vector<TextKeyed> TextKeyed::BuiltInRows() {
  return {{"next-stage", 0}, {"1", 1}, {"2", 2}};
}

namespace {

TEST(ConfigTable, LooksUpInRowOrderAndLogsMissingRows) {
  engine::App app;
  engine::LogCapture log;
  builds = 0;
  failuresLeft = 0;
  EXPECT_EQ(FlakyTable::GetNum(), 3);
  EXPECT_EQ(FlakyTable::GetKeys(), (std::vector<int32_t>{7, 3, 5}));
  EXPECT_EQ(FlakyTable::GetData(3)->name, "three");
  EXPECT_TRUE(log.Entries().empty());

  EXPECT_EQ(FlakyTable::GetData(2101), nullptr);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Entries()[0].message, "Out of Data Index FlakyTable2101");

  // Every GetKeys is a new list: changing one touches neither the table nor the next list.
  auto keys = FlakyTable::GetKeys();
  keys.push_back(99);
  EXPECT_EQ(FlakyTable::GetKeys().size(), 3u);
  EXPECT_EQ(&FlakyTable::GetRoot(), &FlakyTable::GetRoot());
  EXPECT_EQ(builds, 1);

  EXPECT_EQ(TextKeyed::GetKeys(), (std::vector<std::string>{"next-stage", "1", "2"}));
  EXPECT_EQ(TextKeyed::GetData("2")->step, 2);
  EXPECT_EQ(TextKeyed::GetData("60"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index TextKeyed60"));
}

TEST(ConfigTable, SetRootReplacesTheWholeTableAndHeldRowsStayValid) {
  engine::App app;
  builds = 0;
  failuresLeft = 0;
  // SetRoot as the very first use builds the built-in rows, then drops them.
  auto held = FlakyTable::BuildMap({{3, "old three"}}).begin()->second;
  FlakyTable::SetRoot(FlakyTable::BuildMap({{11, "a"}, {10, "b"}, {12, "c"}}));
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(FlakyTable::GetNum(), 3);
  EXPECT_EQ(FlakyTable::GetKeys(), (std::vector<int32_t>{11, 10, 12}));
  engine::LogCapture log;
  EXPECT_EQ(FlakyTable::GetData(7), nullptr);  // the built-in rows do not come back
  EXPECT_TRUE(log.Contains("Out of Data Index FlakyTable7"));

  auto row = FlakyTable::GetData(10);
  FlakyTable::SetRoot({});
  EXPECT_EQ(FlakyTable::GetNum(), 0);
  EXPECT_EQ(row->name, "b");  // still valid for its holder
  EXPECT_EQ(held->name, "old three");
  EXPECT_EQ(builds, 1);
}

TEST(ConfigTable, FailedBuildLeavesTheTableUncreatedAndAFreshAppStartsOver) {
  builds = 0;
  failuresLeft = 1;
  {
    engine::App app;
    EXPECT_THROW(FlakyTable::GetNum(), std::runtime_error);
    EXPECT_EQ(FlakyTable::GetNum(), 3);  // the next use tries again
    EXPECT_EQ(builds, 2);
    FlakyTable::SetRoot({});
    EXPECT_THROW(TwiceKeyed::GetNum(), std::runtime_error);  // a key given twice
    EXPECT_THROW(TwiceKeyed::GetData(1), std::runtime_error);
  }
  engine::App fresh;
  EXPECT_EQ(FlakyTable::GetNum(), 3);
  EXPECT_EQ(builds, 3);
}

}  // namespace
