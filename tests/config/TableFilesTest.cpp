// Table files: the shipped ones, the round trip, the refusals, and the load order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/FragmentExchangeInfo.h"
#include "config/GameBlockInfo.h"
#include "config/GameBuffInfo.h"
#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "config/HeroInfo.h"
#include "config/LangInfo.h"
#include "config/LanguageData.h"
#include "config/StageRankData.h"
#include "config/TableFiles.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/serial/Codec.h"
#include "framework/storage/AESEncryption.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives no bytes instead of an error, so a missing file shows up in
// the caller as a mismatch.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the parent folders and truncates what was there, so a shorter file leaves no tail of the
// previous one.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rows of the StageRankData shape with a column of another length or type: what a damaged or
// foreign table file may hold.
struct ShortRank {
  int32_t stageID = 0;
  std::string Name;
  std::vector<int32_t> ScoreArray;
  std::vector<int32_t> RankArray;
  // Recorded under the name StageRankData, so the file passes as that table's rows and the refusal
  // comes from the column at fault, not from the row type.
  KV_SERIAL_RECORD(ShortRank, "StageRankData", stageID, Name, ScoreArray, RankArray)
};
struct NumberNamedRank {
  int32_t stageID = 0;
  // Text in the real row, a number here; the other columns keep their types.
  int32_t Name = 0;
  std::vector<int32_t> ScoreArray;
  std::vector<int32_t> RankArray;
  KV_SERIAL_RECORD(NumberNamedRank, "StageRankData", stageID, Name, ScoreArray, RankArray)
};

// Pairs written as a dictionary with no check of their keys: a file that repeats a key.
struct RankPairs {
  using key_type = int32_t;
  using mapped_type = ShortRank;
  // Offers the members of a map that the serializer uses, but keeps the pairs in a plain list, in
  // insertion order.
  std::vector<std::pair<int32_t, ShortRank>> pairs;
  auto begin() const { return pairs.begin(); }
  auto end() const { return pairs.end(); }
  size_t size() const { return pairs.size(); }
  // Unlike a real map's try_emplace, this appends even when the key is already present, which is
  // how a file with a repeated key comes about.
  void try_emplace(const int32_t& key, ShortRank row = {}) { pairs.emplace_back(key, std::move(row)); }
};

// The file of a table's built-in rows in reverse order: a whole, sound table that shows it was loaded.
template <class Row>
Bytes ReversedFile(std::vector<Row> rows = Row::BuiltInRows()) {
  // Reversing changes the key order but no row, so the contents stay valid while holdsBuiltIn,
  // which also looks at the order, turns false once the file is loaded.
  std::reverse(rows.begin(), rows.end());
  std::string error;
  auto bytes = TableFile<Row>::Write(Row::BuildMap(std::move(rows)), &error);
  EXPECT_TRUE(bytes) << error;
  // The expectation above records a failure without stopping, so the caller gets an empty file
  // here rather than a dereferenced empty optional.
  return bytes.value_or(Bytes{});
}

// The battle tables (each file sound alone), reversed, by table name.
std::map<std::string, Bytes> ReversedBattleFiles() {
  return {{"GameConf", ReversedFile<GameConf>()},
          {"BlockInfo", ReversedFile<BlockInfo>()},
          {"BuffInfo", ReversedFile<BuffInfo>()},
          {"GameBlockInfo", ReversedFile<GameBlockInfo>()},
          {"GameBuffInfo", ReversedFile<GameBuffInfo>()},
          {"GamePatternCombineInfo", ReversedFile<GamePatternCombineInfo>()},
          {"GamePatternConf", ReversedFile<GamePatternConf>()},
          {"GamePatternInfo", ReversedFile<GamePatternInfo>()}};
}

// A resources folder of its own: the shipped settings, and table files as each test writes them.
class TableFilesTest : public ::testing::Test {
 protected:
  TableFilesTest() {
    // The test's name and the process id keep the folders of tests run in parallel apart.
    dir_ = fs::temp_directory_path() /
           ("kv-tables-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same name and process id may have left behind, so a test
    // starts without table files.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Config");
    fs::copy_file(fs::path(KV_RESOURCES_DIR) / "settings.json", dir_ / "settings.json");
    engine::AppOptions options;
    options.resourcesDir = dir_.string();
    // Created last, when the folder it is given already holds the settings.
    app_ = std::make_unique<engine::App>(options);
  }
  ~TableFilesTest() override {
    // The App goes first, so that it does not outlive the resources folder it was given.
    app_.reset();
    fs::remove_all(dir_);
  }

  // The same place that the loader reads and names in its messages, as in
  // Config/StageRankData.node.
  fs::path FileOf(const std::string& table) { return dir_ / "Config" / (table + ".node"); }

  // Serializes and enciphers the rows directly instead of going through TableFile::Write, so a
  // test can store shapes that do not match the table's row type. Without an IV of its own it uses
  // the one from the settings, and then the file deciphers correctly.
  template <class Map>
  void WriteStored(const std::string& table, const Map& rows, const std::string& iv = "") {
    Bytes plain = engine::serial::ToBytes(rows);
    auto cipher = BaseFramework::AESEncryption::AesEncrypt(
        plain, iv.empty() ? engine::io::Settings::Get("tableFileIV") : iv);
    // A failed assertion returns from this helper only; the calling test carries on, without the
    // file.
    ASSERT_TRUE(cipher);
    WriteFile(FileOf(table), *cipher);
  }

  fs::path dir_;
  std::unique_ptr<engine::App> app_;
};

TEST_F(TableFilesTest, ShippedFilesAreCurrentAndHoldTheBuiltInRows) {
  engine::AppOptions shipped;
  // This second App reads the real resources folder. The fixture's own App points at a temporary
  // folder without any table files.
  shipped.resourcesDir = KV_RESOURCES_DIR;
  engine::App app(shipped);
  engine::LogCapture log;
  for (const auto& entry : TableFiles::Order()) {
    SCOPED_TRACE(entry.table);
    std::string error;
    // Builds the file anew from the built-in rows and compares it byte for byte with the shipped
    // one. That works because writing the same rows gives the same bytes, so a change to a row, a
    // column or the format makes the shipped file stale.
    auto now = entry.writeBuiltIn(kAllRows, &error);
    ASSERT_TRUE(now) << error;
    fs::path file = fs::path(KV_RESOURCES_DIR) / "Config" / (std::string(entry.table) + ".node");
    EXPECT_TRUE(ReadFile(file) == *now)
        << file << " is missing or stale: build, then run kv_write_table_files resources, and commit it";
  }
  // LoadAll returns the names of the tables whose files were not taken, so an empty list means
  // that the whole set loaded.
  EXPECT_TRUE(TableFiles::LoadAll().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // Checked after loading, so it compares the rows that came from the files, their order included,
  // with the built-in ones.
  for (const auto& entry : TableFiles::Order()) EXPECT_TRUE(entry.holdsBuiltIn()) << entry.table;
}

TEST_F(TableFilesTest, AFileReplacesTheWholeTableInTheFilesOrder) {
  auto builtIn = HeroInfo::BuiltInRows();
  std::string error;
  // Rows 3 and 0, in that order, give the keys 4001 and 1001. The order is neither sorted nor that
  // of the built-in rows, so the key check below proves that the file's order is kept.
  auto file = TableFile<HeroInfo>::Write(HeroInfo::BuildMap({builtIn[3], builtIn[0]}), &error);
  ASSERT_TRUE(file) << error;
  // The cipher works in blocks of 16 bytes and pads the last one.
  EXPECT_EQ(file->size() % 16, 0u);
  WriteFile(FileOf("HeroInfo"), *file);

  // The first use creates the built-in table, so the load has rows to replace, and this holder
  // shares ownership of a row that the file does not contain.
  auto held = HeroInfo::GetData(2001);
  EXPECT_TRUE(TableFile<HeroInfo>::Load());
  EXPECT_EQ(HeroInfo::GetKeys(), (std::vector<int32_t>{4001, 1001}));
  EXPECT_EQ(*HeroInfo::GetData(4001), builtIn[3]);
  EXPECT_EQ(held->name, "一诺");  // a row held before the load stays valid
  engine::LogCapture log;
  EXPECT_EQ(HeroInfo::GetData(2001), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Out of Data Index HeroInfo2001"));
}

// Text keys and arrays of texts keep their order and content through a file.
TEST_F(TableFilesTest, TextKeysAndTextArraysRoundTrip) {
  // The keys are given against their sorted order, "next-stage" before "1" and 2 before 1, so a
  // map that sorts its keys would fail the checks below.
  auto labels = LanguageData::BuildMap({{"next-stage", "Next", "Next", "下一关", "下一關", 0, ""},
                                        {"1", "", "<color=#ff2727>One</color>", "一", "壹", 1, "s"}});
  auto texts = LangInfo::BuildMap(
      {{2, {"中", "Two", "中", "二", "Два", "Dos"}, ""}, {1, {"a", "b", "c", "d", "e", "f"}, "x"}});
  std::string error;
  auto labelFile = TableFile<LanguageData>::Write(labels, &error);
  auto textFile = TableFile<LangInfo>::Write(texts, &error);
  ASSERT_TRUE(labelFile && textFile) << error;
  auto labelsBack = TableFile<LanguageData>::Read(*labelFile, &error);
  auto textsBack = TableFile<LangInfo>::Read(*textFile, &error);
  ASSERT_TRUE(labelsBack && textsBack) << error;
  EXPECT_EQ(labelsBack->keys(), (std::vector<std::string>{"next-stage", "1"}));
  // Rows are held by pointer, so both sides are dereferenced to compare contents; the pointers
  // themselves differ after a round trip.
  EXPECT_EQ(*labelsBack->at("1"), *labels.at("1"));
  EXPECT_EQ(textsBack->keys(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(textsBack->at(2)->lang[4], "Два");
  // Moves the map out of textsBack, so this has to come after the last check that reads it. The
  // table then serves the rows that were read back: index 5 of the six texts is "f".
  LangInfo::SetRoot(std::move(*textsBack));
  EXPECT_EQ(LangInfo::GetData(1)->lang[5], "f");
}

TEST_F(TableFilesTest, ARefusedFileLeavesTheTableAsItWas) {
  auto rows = StageRankData::BuiltInRows();
  std::string error;
  auto good = TableFile<StageRankData>::Write(StageRankData::BuildMap(rows), &error);
  ASSERT_TRUE(good) << error;
  // Taking off 16 bytes leaves a length that is still a multiple of the cipher block. Taking off
  // 5, as in the next line, does not, and that file is refused while it is deciphered.
  Bytes truncatedBlock(good->begin(), good->end() - 16);
  Bytes truncatedOdd(good->begin(), good->end() - 5);

  // `drop` columns short from row `from` on.
  auto shortRank = [&](size_t drop, size_t from = 0) {
    engine::serial::OrderedMap<int32_t, ShortRank> m;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      // With drop 1 and from 0 every row's ScoreArray loses its last number; with from at the last
      // row, only that row does, which shows that sound rows before a bad one are not kept. With
      // drop 0 the rows are whole. RankArray is copied in full in each case.
      size_t cut = i >= from ? drop : 0;
      m.try_emplace(r.stageID, ShortRank{r.stageID, r.Name,
                                         std::vector<int32_t>(r.ScoreArray.begin(), r.ScoreArray.end() - cut),
                                         std::vector<int32_t>(r.RankArray.begin(), r.RankArray.end())});
    }
    return m;
  };
  RankPairs repeated;
  for (const auto& [key, row] : shortRank(0)) repeated.try_emplace(key, row);
  // Adds the first row's key again with the second row's values, so accepting the file would mean
  // choosing between two different rows.
  repeated.try_emplace(rows[0].stageID, repeated.pairs[1].second);
  engine::serial::OrderedMap<int32_t, NumberNamedRank> numberNamed;
  // Both arrays have the right length of 29, so the number in the Name column is the one fault.
  numberNamed.try_emplace(1001, NumberNamedRank{1001, 7, std::vector<int32_t>(29), std::vector<int32_t>(29)});
  engine::serial::OrderedMap<int32_t, std::shared_ptr<ShortRank>> nullRow;
  // The key is valid, but the pointer stored with it is null.
  nullRow.try_emplace(1001, nullptr);
  engine::serial::OrderedMap<int32_t, BlockInfo> blocks;
  blocks.try_emplace(1, BlockInfo::BuiltInRows()[0]);
  // Even without rows the file names its row type, so an empty map of another table is recognised
  // and refused instead of emptying this one.
  const engine::serial::OrderedMap<int32_t, LangInfo> noTexts;  // what an empty table's file holds

  struct Case {
    const char* what;
    std::function<void()> write;
    // A piece of text that the refusal line has to contain.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", [] {}, "missing"},
      {"empty", [&] { WriteFile(FileOf("StageRankData"), {}); }, "empty"},
      {"wrong IV", [&] { WriteStored("StageRankData", shortRank(0), "AnotherIV0123456"); }, ""},
      {"truncated by a block", [&] { WriteFile(FileOf("StageRankData"), truncatedBlock); }, ""},
      {"truncated mid-block", [&] { WriteFile(FileOf("StageRankData"), truncatedOdd); }, "decipher"},
      {"short array", [&] { WriteStored("StageRankData", shortRank(1)); }, "29"},
      {"sound rows, then a short one", [&] { WriteStored("StageRankData", shortRank(1, rows.size() - 1)); },
       "29"},
      {"a key twice", [&] { WriteStored("StageRankData", repeated); }, "the same key twice"},
      {"text column holding a number", [&] { WriteStored("StageRankData", numberNamed); }, ""},
      {"a null row", [&] { WriteStored("StageRankData", nullRow); }, "null"},
      {"another table's rows", [&] { WriteStored("StageRankData", blocks); }, "BlockInfo"},
      {"an empty map of another table's rows", [&] { WriteStored("StageRankData", noTexts); }, "LangInfo"},
      {"plaintext of no table",
       [&] {
         // Enciphered with the right IV, so deciphering succeeds and the refusal has to come from
         // reading the 64 repeated bytes as rows.
         auto cipher = BaseFramework::AESEncryption::AesEncrypt(Bytes(64, 0x11),
                                                                engine::io::Settings::Get("tableFileIV"));
         WriteFile(FileOf("StageRankData"), *cipher);
       },
       "StageRankData rows"},
  };
  // The table was replaced once; a refused file keeps the rows it has now.
  StageRankData::SetRoot(StageRankData::BuildMap({rows[2]}));
  {
    // The right shape written by hand loads, so the cases below fail for their one fault only.
    WriteStored("StageRankData", shortRank(0));
    EXPECT_TRUE(TableFile<StageRankData>::Load());
    EXPECT_EQ(StageRankData::GetNum(), 4);
    // Back to a single row, key 1003. It differs from the four built-in rows, so the cases can
    // tell a table that kept its current rows from one that was reset to the built-in ones or
    // partly loaded.
    StageRankData::SetRoot(StageRankData::BuildMap({rows[2]}));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's file, since the "missing" case writes nothing and would
    // otherwise find it.
    fs::remove(FileOf("StageRankData"));
    // Resources may still hold the file read for the case before, and then the new one would not
    // be looked at.
    engine::io::Resources::ClearCache();
    c.write();
    engine::LogCapture log;
    EXPECT_FALSE(TableFile<StageRankData>::Load());
    auto entries = log.Entries();
    // One refused file gives one line. The assertion also guards the access to the first entry
    // below.
    ASSERT_EQ(entries.size(), 1u);
    const auto& line = entries[0];
    EXPECT_EQ(line.level, engine::LogLevel::Error);
    EXPECT_NE(line.message.find("Table file Config/StageRankData.node refused: "), std::string::npos)
        << line.message;
    EXPECT_NE(line.message.find(c.reason), std::string::npos) << line.message;
    EXPECT_NE(line.message.find("StageRankData keeps its rows"), std::string::npos) << line.message;
    // Key 1003 is the row set before the loop, so no case has changed the table, not even one
    // whose first rows were sound.
    EXPECT_EQ(StageRankData::GetKeys(), (std::vector<int32_t>{1003}));
  }
}

TEST_F(TableFilesTest, LoadsInOrderAndOneBadFileDoesNotStopTheRest) {
  std::vector<std::string> names;
  for (const auto& e : TableFiles::Order()) names.push_back(e.table);
  // The load order: all sixteen, in this order.
  const std::vector<std::string> order = {"GameConf",
                                          "AudioInfo",
                                          "BlockInfo",
                                          "BuffInfo",
                                          "FragmentExchangeInfo",
                                          "GameBlockInfo",
                                          "GameBuffInfo",
                                          "GameMonsterInfo",
                                          "GamePatternCombineInfo",
                                          "GamePatternConf",
                                          "GamePatternInfo",
                                          "HeroInfo",
                                          "LangInfo",
                                          "MonsterInfo",
                                          "StageRankData",
                                          "WeaponData"};
  EXPECT_EQ(names, order);

  // Every file holds one row, except the one in the middle, which is damaged. The battle tables,
  // which are checked as a set, hold all their rows in reverse order.
  const size_t bad = names.size() / 2;
  auto battle = ReversedBattleFiles();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string error;
    auto bytes = TableFiles::Order()[i].writeBuiltIn(1, &error);
    ASSERT_TRUE(bytes) << error;
    // Ties the hand-written list of battle files to the battle flag in the load order: a table
    // added to one but not the other fails here.
    ASSERT_EQ(TableFiles::Order()[i].battle, battle.contains(names[i])) << names[i];
    if (battle.contains(names[i])) bytes = battle[names[i]];
    // Three bytes less breaks the 16-byte block length, so this file is refused on its own, before
    // the tables are checked together.
    if (i == bad) bytes->resize(bytes->size() - 3);
    WriteFile(FileOf(names[i]), *bytes);
  }
  engine::LogCapture log;
  // Index 8 of the 16 is GamePatternCombineInfo, itself a battle table. Its refusal does not sink
  // the others: its built-in rows and the reversed rows of the rest still pass the check as a set.
  EXPECT_EQ(TableFiles::LoadAll(), (std::vector<std::string>{names[bad]}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Config/" + names[bad] + ".node refused"));
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == bad) {
      EXPECT_TRUE(TableFiles::Order()[i].holdsBuiltIn()) << names[i];
    } else if (battle.contains(names[i])) {
      EXPECT_FALSE(TableFiles::Order()[i].holdsBuiltIn()) << names[i];  // loaded, in its reverse order
    } else {
      EXPECT_EQ(TableFiles::Order()[i].count(), 1) << names[i];
    }
  }
}

// Each battle file is sound alone, but together they fail the battle-table checker: every battle table
// keeps the rows it had, with one error line; the other tables load.
TEST_F(TableFilesTest, ABattleSetThatFailsTheCheckerKeepsItsRowsWithOneErrorLine) {
  auto battle = ReversedBattleFiles();
  auto levels = GameConf::BuiltInRows();
  levels[0].blockInterval = 0;  // the spawner takes the tick count modulo it
  // The rows are passed by copy, so levels keeps its own order and levels[0] still gives the id
  // expected in the message, although that row is now last in the file.
  battle["GameConf"] = ReversedFile<GameConf>(levels);
  std::vector<std::string> battleNames;
  for (const auto& entry : TableFiles::Order()) {
    std::string error;
    auto bytes = entry.writeBuiltIn(1, &error);
    ASSERT_TRUE(bytes) << error;
    if (entry.battle) {
      bytes = battle.at(entry.table);
      // Collected in load order, which is also the order in which LoadAll must report the refused
      // tables.
      battleNames.push_back(entry.table);
    }
    WriteFile(FileOf(entry.table), *bytes);
  }
  engine::LogCapture log;
  // Each of these files can be read, yet all battle tables are reported, because the set is taken
  // or refused as a whole.
  EXPECT_EQ(TableFiles::LoadAll(), battleNames);
  auto entries = log.Entries();
  // One line covers the whole set, unlike files refused singly, which log a line each.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
  // The message names the table and the id of the row at fault, so the broken level can be found
  // from the log.
  EXPECT_NE(
      entries[0].message.find("Battle table files refused: GameConf " + std::to_string(levels[0].gameID)),
      std::string::npos)
      << entries[0].message;
  // GamePatternInfo is the last battle table in the load order, so it stands at the end of the
  // list of tables that keep their rows.
  EXPECT_NE(entries[0].message.find("GamePatternInfo keep their rows"), std::string::npos)
      << entries[0].message;
  for (const auto& entry : TableFiles::Order()) {
    if (entry.battle) {
      EXPECT_TRUE(entry.holdsBuiltIn()) << entry.table;
    } else {
      // Loaded from its one-row file (a table without built-in rows has none in it).
      std::string error;
      // Writes the table's built-in rows cut to none and to one. If both files are the same, the
      // table has no built-in rows and its file must load as 0 rows; if they differ, as 1.
      EXPECT_EQ(entry.count(), *entry.writeBuiltIn(0, &error) == *entry.writeBuiltIn(1, &error) ? 0 : 1)
          << entry.table;
    }
  }
}

}  // namespace
