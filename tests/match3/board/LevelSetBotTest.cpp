// The shipped levels played by the board core's bot: 100 levels x 16 seeds, each game ending in a win or
// a loss within its budget; every level won on at least two seeds; the first ten won in more than nine
// games of ten, the last ten in about two of five; every win pays its first star.
#include "BoardSupport.h"
#include "engine/core/App.h"
#include "match3/board/CoreBot.h"
#include "match3/levels/LevelLoader.h"

namespace board_test {
namespace {

using namespace Fernlace::Scripts::Core;

TEST(LevelSetBot, EveryLevelIsWonOnTwoSeedsAndTheLevelsGrowHarder) {
  engine::App app;
  const int last = LoadingManager::GetLastLevelNum();
  ASSERT_EQ(last, 100);
  int firstWins = 0, lastWins = 0;
  for (int n = 1; n <= last; ++n) {
    auto level = LoadingManager::LoadForPlay(n, true);
    ASSERT_TRUE(level) << n;
    int wins = 0;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
      Board::CoreBotResult r = Board::PlayCoreBot(*level, seed);
      EXPECT_LE(r.moves, Board::CoreBotBudget(*level)) << n << " seed " << seed;
      if (r.won) {
        EXPECT_GE(r.score, level->star1) << n << " seed " << seed;
      }
      wins += r.won;
    }
    EXPECT_GE(wins, 2) << "level " << n;
    if (n <= 10) firstWins += wins;
    if (n > 90) lastWins += wins;
  }
  EXPECT_GT(firstWins, 0.9 * 160);
  EXPECT_GE(lastWins, 0.35 * 160);
  EXPECT_LE(lastWins, 0.45 * 160);
}

TEST(LevelSetBot, ASeedPlaysALevelTheSameWay) {
  engine::App app;
  auto level = LoadingManager::LoadForPlay(12, true);
  ASSERT_TRUE(level);
  Board::CoreBotResult a = Board::PlayCoreBot(*level, 3), b = Board::PlayCoreBot(*level, 3);
  EXPECT_EQ(a.won, b.won);
  EXPECT_EQ(a.moves, b.moves);
  EXPECT_EQ(a.score, b.score);
}

}  // namespace
}  // namespace board_test
