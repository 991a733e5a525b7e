// Writes the win rate of every shipped level to a CSV file: the board core's bot plays each level with
// seeds 1..S (8 by default) and the file holds, per level, the wins, the rate, the moves a game took on
// average and the games that ran out of moves to make. Ends with the share of games won in each
// decade of levels on the standard output.
//
//   kv_level_winrates levels.csv [SEEDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/App.h"
#include "match3/board/CoreBot.h"
#include "match3/levels/LevelLoader.h"

using namespace Fernlace::Scripts::Core;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kv_level_winrates OUT.csv [SEEDS]\n");
    return 2;
  }
  const int seeds = argc == 3 ? std::atoi(argv[2]) : 8;
  if (seeds < 1) {
    std::fprintf(stderr, "kv_level_winrates: SEEDS must be at least 1\n");
    return 2;
  }
  engine::App app;
  std::ofstream out(argv[1], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "kv_level_winrates: cannot write %s\n", argv[1]);
    return 1;
  }
  out << "level,limit_type,budget,seeds,wins,win_rate,average_moves,stuck\n";
  const int last = LoadingManager::GetLastLevelNum();
  int won[10] = {}, games[10] = {};  // by decade: levels 1-10, 11-20, ... 91-100
  for (int n = 1; n <= last; ++n) {
    auto level = LoadingManager::LoadForPlay(n, true);
    if (!level) {
      std::fprintf(stderr, "kv_level_winrates: level %d does not load\n", n);
      return 1;
    }
    int wins = 0, moves = 0, stuck = 0;
    for (int s = 1; s <= seeds; ++s) {
      Board::CoreBotResult r = Board::PlayCoreBot(*level, static_cast<uint64_t>(s));
      wins += r.won;
      moves += r.moves;
      stuck += r.stuck;
    }
    const int band = std::min(9, (n - 1) / 10);
    won[band] += wins;
    games[band] += seeds;
    char line[160];
    std::snprintf(line, sizeof line, "%d,%s,%d,%d,%d,%.3f,%.1f,%d\n", n,
                  level->limitType == LIMIT::TIME ? "TIME" : "MOVES", Board::CoreBotBudget(*level), seeds,
                  wins, static_cast<double>(wins) / seeds, static_cast<double>(moves) / seeds, stuck);
    out << line;
  }
  std::printf("%d levels x %d seeds, games won by decade:", last, seeds);
  for (int b = 0; b < 10; ++b)
    if (games[b]) std::printf(" %.1f%%", 100.0 * won[b] / games[b]);
  std::printf("\n");
  return 0;
}
