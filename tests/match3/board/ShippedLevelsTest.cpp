// The shipped levels on the core: every one builds, starts quiet, and plays; three seeded games of
// level 1 replay to their golden boards.
#include "BoardSupport.h"
#include "engine/core/App.h"
#include "match3/board/LevelLayout.h"
#include "match3/levels/LevelLoader.h"
#include "match3/services/Match3Random.h"

namespace board_test {
namespace {

using Fernlace::Scripts::Core::LevelData;
using Fernlace::Scripts::Core::LoadingManager;

uint64_t Play(const LevelData& level, uint64_t seed, int moves, int* played) {
  engine::Random logic(seed), bot(seed * 31 + 1);
  Match3Core core(LayoutFromField(level, level.fields[0]), Design(), logic);
  EXPECT_TRUE(core.Valid()) << level.levelNum << ": " << core.Error();
  EXPECT_TRUE(core.GetCombines().empty()) << level.levelNum;
  *played = 0;
  for (; *played < moves; ++*played) {
    auto legal = core.LegalMoves();
    if (legal.empty()) break;
    EXPECT_EQ(core.Swap(legal[bot.Range(0, static_cast<int>(legal.size()))]), SwapResult::Accepted);
    core.Settle();
    EXPECT_FALSE(core.Busy());
  }
  return core.StateHash();
}

TEST(ShippedBoards, EveryLevelBuildsStartsQuietAndPlays) {
  engine::App app;
  int last = LoadingManager::GetLastLevelNum();
  ASSERT_GT(last, 0);
  for (int n = 1; n <= last; ++n) {
    auto level = LoadingManager::LoadlLevel(n);
    ASSERT_TRUE(level) << n;
    int played = 0;
    Play(*level, static_cast<uint64_t>(n), 8, &played);
    EXPECT_EQ(played, 8) << n;
  }
}

TEST(ShippedBoards, SeededGamesOfLevelOneReplayToTheirGoldenBoards) {
  engine::App app;
  auto level = LoadingManager::LoadlLevel(1);
  ASSERT_TRUE(level);
  struct Case {
    uint64_t seed;
    uint64_t hash;
  } golden[] = {{7, 10198463460044384221ull}, {11, 489305400294151712ull}, {2024, 1214414800177949848ull}};
  for (const Case& g : golden) {
    int played = 0;
    uint64_t h = Play(*level, g.seed, 30, &played);
    EXPECT_EQ(played, 30) << g.seed;
    EXPECT_EQ(h, g.hash) << g.seed;
  }
  // The level's logic stream is what the game hands the core: same seed and level, same board.
  auto& streams = Fernlace::Scripts::Core::Match3Random::Get();
  streams.BeginLevel(1);
  Match3Core a(LayoutFromField(*level, level->fields[0]), Design(), streams.logic());
  streams.BeginLevel(1);
  Match3Core b(LayoutFromField(*level, level->fields[0]), Design(), streams.logic());
  EXPECT_EQ(a.ItemsText(), b.ItemsText());
}

}  // namespace
}  // namespace board_test
