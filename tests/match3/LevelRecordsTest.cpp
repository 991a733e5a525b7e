/*
 * Checks the match-3 level records from raw JSON to a playable level: older cells turning into
 * layers, shipped files reading and writing back unchanged, folder and single-level checks naming
 * the broken field, and loading that hands out a private copy or refuses with a logged error.
 * Tests that check, load or use the catalogue create an engine::App first and keep it alive
 * throughout. Shipped data and fixtures are only read; tests needing a broken folder build one
 * under the temp directory and remove it at the end. Expected error texts are part of the
 * contract, so rewording a validator message means changing it here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "match3/levels/LevelData.h"
#include "match3/levels/LevelJson.h"
#include "match3/levels/LevelLoader.h"
#include "match3/levels/LevelValidator.h"

namespace {

using namespace Fernlace::Scripts::Core;
namespace fs = std::filesystem;

// Binary mode keeps line endings untouched, which the byte-for-byte comparisons rely on. A file
// that cannot be opened gives an empty string, so it shows up later as a parse or comparison
// failure instead of here.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets the older fields alone and leaves blocks at its default, so the layers seen afterwards come
// from the conversion.
SquareBlocks Legacy(SquareTypes block, int blockLayer, SquareTypes obstacle, int obstacleLayer) {
  SquareBlocks c;
  c.block = block;
  c.blockLayer = blockLayer;
  c.obstacle = obstacle;
  c.obstacleLayer = obstacleLayer;
  return c;
}

// Reduces a cell to its square types in stored order, so whole stacks can be compared with one
// EXPECT_EQ.
std::vector<SquareTypes> Types(const SquareBlocks& c) {
  std::vector<SquareTypes> out;
  for (auto& l : c.blocks) out.push_back(l.squareType);
  return out;
}

// All cases sit in one field and are converted by a single call. The layered cell among them also
// shows that one cell with layers does not stop its older neighbours from being converted.
TEST(LevelRecords, OlderCellsConvertToLayersOnceWhileTheFieldHasNone) {
  using T = SquareTypes;
  SquareBlocks layered;
  layered.block = T::SolidBlock;  // the older fields of a layered cell say nothing any more
  layered.blocks = {SquareTypeLayer::Of(T::EmptySquare), SquareTypeLayer::Of(T::JellyBlock)};
  struct Case {
    const char* what;
    SquareBlocks cell;
    // Expected stack from the bottom up: the plain square, then the block repeated blockLayer
    // times, then the obstacle repeated obstacleLayer times.
    std::vector<T> layers;
  } cases[] = {
      {"block and obstacle stack over a plain square",
       Legacy(T::SugarSquare, 2, T::WireBlock, 1),
       {T::EmptySquare, T::SugarSquare, T::SugarSquare, T::WireBlock}},
      {"a plain square adds no layer of itself", Legacy(T::EmptySquare, 1, T::NONE, 3), {T::EmptySquare}},
      {"no layers of a count below 1", Legacy(T::JellyBlock, 0, T::SolidBlock, 0), {T::EmptySquare}},
      {"a NONE block stays a hole", Legacy(T::NONE, 1, T::WireBlock, 1), {}},
      {"a layered cell is left as it is", layered, {T::EmptySquare, T::JellyBlock}},
  };
  // One row of five squares, one per case. The default squares are cleared first so that
  // levelSquares[i] belongs to cases[i]; a new case needs maxCols raised with it.
  FieldData f;
  f.maxCols = 5;
  f.maxRows = 1;
  f.levelSquares.clear();
  for (auto& c : cases) f.levelSquares.push_back(c.cell);
  f.ConvertToLayered();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Types(f.levelSquares[i]), cases[i].layers) << cases[i].what;
  // The first case is the tallest: one plain square, two SugarSquare and one WireBlock make 4.
  EXPECT_EQ(f.layers, 4) << "the most layers of one cell";
  // Gives a converted cell older fields that would yield layers again and empties its stack. If
  // the second call converted anything, the stack would be refilled.
  f.levelSquares[1].block = T::SugarSquare;
  f.levelSquares[1].blocks.clear();
  f.ConvertToLayered();
  EXPECT_TRUE(f.levelSquares[1].blocks.empty()) << "a converted field is not converted again";
}

// Members are built in this order and destroyed in reverse, so the log capture starts after the
// app exists and ends before it goes.
class ShippedLevels : public ::testing::Test {
 protected:
  engine::App app;
  engine::LogCapture log;
  fs::path dir = fs::path(KV_RESOURCES_DIR) / "Levels";
};

TEST_F(ShippedLevels, AllPassTheCheckAndReadBackAsWritten) {
  LevelsReport report = CheckLevelsFolder(dir);
  EXPECT_EQ(report.levels, 100);
  // The message after << is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_EQ(LoadingManager::GetLastLevelNum(), 100);
  EXPECT_EQ(LoadingManager::LoadDebugSettings().allLevel, 100);
  // The written form is what the reader reads: every file comes back byte for byte.
  for (int n = 1; n <= 100; ++n) {
    std::string text = Slurp(dir / ("Level_" + std::to_string(n) + ".json"));
    LevelData level;
    std::string error;
    // ASSERT ends the test at the first unreadable record, since writing back a half-read level
    // would only add misleading differences.
    ASSERT_TRUE(ReadLevel(text, level, error)) << n << ": " << error;
    EXPECT_EQ(WriteLevel(level), text) << n;
    std::string targetText = Slurp(dir / "Targets" / ("TargetLevel" + std::to_string(n) + ".json"));
    TargetLevel targets;
    ASSERT_TRUE(ReadTargetLevel(targetText, targets, error)) << n << ": " << error;
    EXPECT_EQ(WriteTargetLevel(targets), targetText) << n;
  }
}

// Loads the same level twice and deep-copies the second load, changing one instance each time and
// looking for the change in the other. Any list or counter still shared between them would show up
// here.
TEST_F(ShippedLevels, LoadingMakesAPrivateCopyWithItsCounters) {
  auto played = LoadingManager::LoadForPlay(12, true);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->Name, "Level 12");
  EXPECT_EQ(LevelData::THIS(), played);
  // The main target has to be the catalogue entry that targetIndex points at, so name and index
  // must agree after loading.
  EXPECT_EQ(played->target.name, played->targetEditorArray[played->targetIndex].name);
  ASSERT_NE(played->targetObject, nullptr);
  EXPECT_TRUE(played->targetObject->initialised);
  // Level 12 opens an animal box: its targets hold the animal beside the collected items.
  EXPECT_TRUE(played->IsTargetByNameExist("IngredientsAnimal"));
  EXPECT_TRUE(played->IsTargetByNameExist("CollectItems"));

  // Changing the played copy changes neither the next load nor another copy.
  played->limit = 1;
  played->fields[0].levelSquares[0].blocks.push_back(SquareTypeLayer::Of(SquareTypes::WireBlock));
  // Far more than the target asks for, so a counter shared with the next load would no longer be
  // above 0 there.
  played->TargetCounters[0].changeCount(-100);
  auto again = LoadingManager::LoadForPlay(12, true);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->limit, 1);
  EXPECT_EQ(again->fields[0].levelSquares[0].blocks.size(), 1u);
  EXPECT_GT(again->TargetCounters[0].count, 0);
  // Hash codes tell instances apart, not contents: two loads of the same record must differ, for
  // the level as well as for its fields.
  EXPECT_NE(again->hashCode, played->hashCode);
  EXPECT_NE(again->fields[0].hashCode, played->fields[0].hashCode);
  auto copy = again->DeepCopy(12);
  // Uses square 1 because it still has its single layer in the source; emptying it in the copy
  // must leave that layer in place.
  copy->fields[0].levelSquares[1].blocks.clear();
  copy->subTargetsContainers[0].changeCount(-1);
  EXPECT_EQ(again->fields[0].levelSquares[1].blocks.size(), 1u) << "a copy owns its layer lists";
  EXPECT_NE(again->subTargetsContainers[0].count, copy->subTargetsContainers[0].count);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A run of missing numbers has to be reported as one line, however long it is. Levels 1 and 99999
// leave 99997 numbers missing, and one line per number would swamp the report.
TEST(LevelFolderCheck, AGapBetweenLevelsIsOneLineNamingIt) {
  engine::App app;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("kv_level_gap_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path shipped = fs::path(KV_RESOURCES_DIR) / "Levels";
  struct Case {
    std::vector<int> levels;
    std::vector<std::string> errors;
  } cases[] = {
      {{1, 99999},
       {"levels 2 to 99998 invalid: no records Level_2.json to Level_99998.json (levels run 1 to 99999 with "
        "no gap)"}},
      {{1, 3}, {"level 2 invalid: no record Level_2.json (levels run 1 to 3 with no gap)"}},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty folder; a Level_99999.json left from the first case would
    // change the range of the second.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int n : c.levels) {
      // Level 1's record under each number: only the gap is wrong.
      std::string text = Slurp(shipped / "Level_1.json");
      // The temporary stream is closed at the end of this statement, so the record is fully
      // written before the folder is checked.
      std::ofstream(dir / ("Level_" + std::to_string(n) + ".json")) << text;
    }
    LevelsReport report = CheckLevelsFolder(dir);
    // The folder has neither target records nor a catalogue, so the report may hold other lines as
    // well. Only those about missing records are compared.
    std::vector<std::string> gaps;
    for (const auto& e : report.errors)
      if (e.find("no record") != std::string::npos) gaps.push_back(e);
    EXPECT_EQ(gaps, c.errors);
  }
  fs::remove_all(dir);
}

TEST(LevelFolderCheck, BrokenFixturesGiveOneLineNamingTheField) {
  engine::App app;
  LevelsReport report = CheckLevelsFolder(fs::path(KV_FIXTURES_DIR) / "match3" / "bad");
  // Errors come in numeric level order, with level 10 after level 9, and the debug record last.
  // Each broken level contributes exactly one line.
  const std::vector<std::string> expected = {
      "level 1 invalid: fields[0].levelSquares[4]: teleport (9,3) outside the 3x3 grid",
      "level 2 invalid: fields[0].levelSquares[0]: items falling from (0,0) come back to it",
      "level 3 invalid: colorLimit: 7 is not 3 to 6",
      "level 4 invalid: star2: 200 is not above star1 (300)",
      "level 5 invalid: fields[0].levelSquares[7].blocks[1].squareType: unknown square type \"Jely\"",
      "level 6 invalid: fields[0].levelSquares: 8 cells for a 3x3 grid",
      "level 7 invalid: fields[0].levelSquares[4]: the chain headed at (1,1) has no enter square",
      "level 8 invalid: record: not JSON",
      "level 9 invalid: Targets/TargetLevel9: targets[0].targetType: 9 is not in the catalogue",
      "level 10 invalid: limit: 0 is below 1",
      "debug record invalid: allLevel: 100, but 10 levels are shipped",
  };
  // None of the ten levels passes, so the count stays 0, while the debug record is still compared
  // with the ten records found.
  EXPECT_EQ(report.levels, 0);
  // The loop below indexes both lists by the same i, so a differing size must stop the test here.
  ASSERT_EQ(report.errors.size(), expected.size());
  // rfind with position 0 tests for a prefix: the line must begin with the expected text but may
  // carry further detail after it.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(report.errors[i].rfind(expected[i], 0), 0u) << report.errors[i];
}

ItemForEditor Item(int colour, ItemsTypes type) {
  ItemForEditor item;
  item.Color = colour;
  item.ItemType = type;
  return item;
}

// A small sound level to break one way at a time.
struct Sound {
  LevelData level;
  TargetLevel targets;
  TargetEditorScriptable catalogue;
  Sound() {
    // The order matters because targets refer to the catalogue by index: Stars becomes 0 and
    // CollectItems 1, which is what targetIndex and the target record below use.
    for (const char* kind : {"Stars", "CollectItems"}) {
      TargetContainer t;
      t.name = kind;
      catalogue.targets.push_back(t);
    }
    level.target.name = "CollectItems";
    level.targetIndex = 1;
    level.subTargetsContainers.resize(1);
    level.subTargetsContainers[0].count = 5;
    FieldData f;
    f.maxCols = f.maxRows = 3;
    f.levelSquares.assign(9, SquareBlocks{});
    // Cells are stored row by row, so index i lies at column i % 3 and row i / 3; cell 5 is (2,1).
    // The top row, indices 0 to 2, is where items enter.
    for (int i = 0; i < 9; ++i) {
      f.levelSquares[i].position = {i % 3, i / 3};
      f.levelSquares[i].blocks = {SquareTypeLayer::Of(SquareTypes::EmptySquare)};
      f.levelSquares[i].enterSquare = i < 3;
    }
    level.fields.push_back(f);
    targets.targets.push_back(TargetObject{1, {{"Item_red", true}}, 5, false, false});
  }
  // Refers into the level's first field, so it must not be used once the fields have been cleared.
  SquareBlocks& cell(int i) { return level.fields[0].levelSquares[i]; }
};

// Each case breaks a fresh Sound in one place and expects the error for that place. Since the
// checker returns a single error, a second defect in a case could hide the one it means to test.
TEST(LevelCheck, EachRuleNamesTheFieldItBreaks) {
  struct Case {
    const char* what;
    std::function<void(Sound&)> breakIt;
    const char* error;  // "" sound
    // The check below lists level 1 as an animal level, so cases run as level 2 unless they are
    // about that rule.
    int number = 2;
  } cases[] = {
      {"sound as made", [](Sound&) {}, ""},
      {"a wall between opposite falls is no loop",
       [](Sound& s) {
         // Cells 6 and 7 are neighbours at (0,2) and (1,2), and these directions make them point
         // at each other. The loop check must not report that pair.
         s.cell(6).direction = {1, 0};
         s.cell(7).direction = {-1, 0};
       },
       ""},
      {"a teleport loop",
       [](Sound& s) {
         // Cell 7 is (1,2). An item entering at (1,0) falls through (1,1) to (1,2) and is sent
         // back to (1,0). The error names cell 1, where the loop is entered, not the cell holding
         // the link.
         s.cell(7).teleportCoordinatesLinked = {1, 0};
       },
       "fields[0].levelSquares[1]: items falling from (1,0) come back to it"},
      {"a teleport back outside",
       [](Sound& s) {
         // Columns run 0 to 2 in this grid, so 3 is the first value outside.
         s.cell(2).teleportCoordinatesLinkedBack = {3, 0};
       },
       "fields[0].levelSquares[2]: teleport back (3,0) outside the 3x3 grid"},
      {"a big block's origin outside",
       [](Sound& s) {
         s.cell(5).blocks[0].anotherSquare = true;
         s.cell(5).blocks[0].originalPos = {0, 7};
       },
       "fields[0].levelSquares[5].blocks[0].originalPos: (0,7) outside the 3x3 grid"},
      {"too many layers",
       [](Sound& s) { s.cell(8).blocks.resize(9, SquareTypeLayer::Of(SquareTypes::WireBlock)); },
       "fields[0].levelSquares[8].blocks: 9 layers, at most 8"},
      {"a slanted fall",
       [](Sound& s) {
         s.cell(0).direction = {1, -1};
       },
       "fields[0].levelSquares[0].direction: (1,-1) is not up, down, left or right"},
      {"a cell out of place",
       [](Sound& s) {
         s.cell(4).position = {0, 0};
       },
       "fields[0].levelSquares[4]: position (0,0) for the cell at (1,1)"},
      {"an item of no level colour", [](Sound& s) { s.cell(4).item = Item(5, ItemsTypes::NONE); },
       "fields[0].levelSquares[4].item.Color: 5 is not a colour of the level (-1 to 4)"},
      {"a bomb with no moves",
       [](Sound& s) {
         // Colour -1 is within the permitted range, which leaves the timer as the only thing
         // wrong.
         s.cell(4).item = Item(-1, ItemsTypes::TimeBomb);
         s.level.fields[0].bombTimer = 0;
       },
       "fields[0].bombTimer: 0 is below 1"},
      {"an animal block too weak",
       [](Sound& s) {
         s.cell(4).blocks.push_back(SquareTypeLayer::Of(SquareTypes::SolidAnimalBlock));
         s.level.fields[0].animalHealth = 2;
       },
       "fields[0].animalHealth: 2 is below 3"},
      {"an animal level without its block", [](Sound&) {}, "fields[0]: level 1 opens an animal box", 1},
      {"an animal level with it",
       [](Sound& s) { s.cell(4).blocks.push_back(SquareTypeLayer::Of(SquareTypes::SolidAnimalBlock)); }, "",
       1},
      {"two colours", [](Sound& s) { s.level.colorLimit = 2; }, "colorLimit: 2 is not 3 to 6"},
      {"no main target kind", [](Sound& s) { s.level.target.name = "Gems"; },
       "target: \"Gems\" is no target kind"},
      {"a kind the catalogue lacks", [](Sound& s) { s.level.target.name = "JellyBlock"; },
       "target: \"JellyBlock\" is not in the catalogue"},
      {"the index of another kind", [](Sound& s) { s.level.targetIndex = 0; },
       "targetIndex: 0 is \"Stars\", not the target \"CollectItems\""},
      {"an index out of the catalogue", [](Sound& s) { s.level.targetIndex = 2; },
       "targetIndex: 2 is not in the catalogue"},
      {"no sub-targets", [](Sound& s) { s.level.subTargetsContainers.clear(); },
       "subTargetsContainers: empty"},
      {"nothing left to aim at", [](Sound& s) { s.targets.targets[0].count = 0; },
       "Targets/TargetLevel2: targets: no target is left"},
      {"a star target for a fourth star",
       [](Sound& s) {
         // Appended after the sound target, so the error must point at targets[1].
         s.targets.targets.push_back(TargetObject{0, {}, 4, false, true});
       },
       "Targets/TargetLevel2: targets[1].count: a star score target asks for star 1, 2 or 3, not 4"},
      {"no fields", [](Sound& s) { s.level.fields.clear(); }, "fields: the level has no field"},
  };
  engine::App app;
  for (const auto& c : cases) {
    Sound s;
    c.breakIt(s);
    // The second member lists the levels that open an animal box; here that is level 1.
    LevelCheck check{&s.catalogue, {1}};
    auto error = ValidateLevel(s.level, c.number, &s.targets, check);
    if (!*c.error) {
      EXPECT_FALSE(error) << c.what << ": " << *error;
    } else {
      // Must be an ASSERT, because the next line dereferences the error.
      ASSERT_TRUE(error) << c.what;
      EXPECT_EQ(error->rfind(c.error, 0), 0u) << c.what << ": " << *error;
    }
  }
  Sound s;
  // A null target record stands for a level without its target file and is reported as missing,
  // not skipped.
  EXPECT_EQ(*ValidateLevel(s.level, 2, nullptr, LevelCheck{&s.catalogue, {}}),
            "Targets/TargetLevel2: missing");
}

// Builds a small resources folder in which each level fails for one reason: level 3 lacks its
// targets, level 4 has a bad colour count and level 5 has no record.
TEST(LevelLoading, AMissingOrInvalidRecordIsRefusedWithItsErrorLogged) {
  const fs::path res = fs::temp_directory_path() / ("kv_levels_" + std::to_string(::getpid()));
  fs::remove_all(res);
  fs::create_directories(res / "Levels" / "Targets");
  fs::copy_file(fs::path(KV_RESOURCES_DIR) / "Levels" / "TargetEditorScriptable.json",
                res / "Levels" / "TargetEditorScriptable.json");
  std::string good = Slurp(fs::path(KV_RESOURCES_DIR) / "Levels" / "Level_3.json");
  std::ofstream(res / "Levels" / "Level_3.json") << good;
  std::string bad = good;
  // The key with its quotes, colon and space is 14 characters, so 15 also covers a one-digit
  // value. If the key were not found, replace would throw and the test would fail.
  bad.replace(bad.find("\"colorLimit\": "), 15, "\"colorLimit\": 9");
  std::ofstream(res / "Levels" / "Level_4.json") << bad;
  // Level 4 gets its real targets, so the colour limit is the only reason left to refuse it.
  std::ofstream(res / "Levels" / "Targets" / "TargetLevel4.json")
      << Slurp(fs::path(KV_RESOURCES_DIR) / "Levels" / "Targets" / "TargetLevel4.json");
  {
    // The inner scope ends the app and the log capture before the folder they work with is
    // deleted.
    engine::AppOptions o;
    o.resourcesDir = res.string();
    engine::App app(o);
    engine::LogCapture log;
    struct Case {
      int level;
      const char* logged;
    } cases[] = {
        {3, "level 3 invalid: Targets/TargetLevel3: missing"},
        {4, "level 4 invalid: colorLimit: 9 is not 3 to 6"},
        {5, "level 5 invalid: no record (Levels/Level_5)"},
    };
    for (const auto& c : cases) {
      // Without this, a line logged for an earlier case could satisfy a later one.
      log.Clear();
      std::string error;
      EXPECT_EQ(LoadingManager::LoadForPlay(c.level, true, &error), nullptr) << c.level;
      EXPECT_EQ(error, c.logged);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
    }
  }
  fs::remove_all(res);
}

TEST(LevelTargets, CountersFollowTheirRecordsAndKinds) {
  engine::App app;
  LevelData level;
  level.star1 = 100;
  level.star2 = 250;
  level.star3 = 400;
  // Comes before InitTargetObjects because the first number of each record below is an index into
  // this catalogue.
  level.LoadTargetObject();  // the shipped catalogue: 0 Stars, 1 CollectItems, 3 JellyBlock (from the board)
  TargetLevel targets;
  targets.targets = {
      TargetObject{1, {{"Item_red", false}, {"Item_red_big", true}}, 12, false, false},
      TargetObject{1, {{"Item_blue", false}}, 0, false, false},   // counted by hand at 0: dropped
      TargetObject{3, {{"JellyBlock", false}}, 0, false, false},  // counted from the board: kept
      TargetObject{0, {{"Star", true}}, 2, true, true},
  };
  level.InitTargetObjects(true, &targets);
  // Four records give three counters, so the indices below are 0 for the red items, 1 for
  // JellyBlock and 2 for the star target.
  ASSERT_EQ(level.TargetCounters.size(), 3u);
  EXPECT_EQ(level.TargetCounters[0].extraObject, "Item_red_big") << "the sprite flagged for the panel";
  EXPECT_EQ(level.TargetCounters[0].extraObjects.size(), 2u);
  // The record's count of 2 is a star number here, so the counter takes star2, which is 250.
  EXPECT_EQ(level.TargetCounters[2].count, 250) << "a star score target asks for its star's score";
  EXPECT_TRUE(level.WaitForMoveOut());
  EXPECT_EQ(level.GetTargetContainersForUI().size(), 2u) << "no star target beside others";
  EXPECT_EQ(level.GetTargetContainersForUI()[0]->GetTargetName(), "JellyBlock") << "fewest first";
  // The first target is not the head of the UI list: that list puts JellyBlock first, while this
  // call returns CollectItems.
  EXPECT_EQ(level.GetFirstTarget(true)->name, "CollectItems");
  EXPECT_FALSE(level.IsTotalTargetReached());
  // Counting from the board: the board's answer serves once it is there.
  level.TargetCounters[1].countFromBoard = [](const TargetCounter&, bool) { return 7; };
  // The record's own count is 0, so 7 can only have come from the callback.
  EXPECT_EQ(level.TargetCounters[1].GetCountForSquares(false), 7);
  // 12 - 20 would be -8; the counter stops at 0.
  level.TargetCounters[0].changeCount(-20);
  EXPECT_EQ(level.TargetCounters[0].count, 0) << "never below 0";
}

}  // namespace
