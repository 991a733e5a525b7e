// Writes how the battle bot fares on every battle level to a CSV file: `kelvarrow --headless
// --bot-battle 10LL --seed S` for seeds 1..S (8 by default), each run in its own process (which plays
// on a fresh data folder of its own), a few side by side. Per level: the mode, the wins, the deaths (the
// hero's health reached 0), the caps (the frame cap came first), the runs with no result and the median tick
// of the battle line. Ends with a summary on the standard output: the levels won on fewer than two seeds and
// the win rate of each ten levels.
//
//   kv_battle_winrates OUT.csv [SEEDS]
//
// The game binary is the one built beside this tool; KELVARROW_BINARY names another.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config/GameConf.h"
#include "engine/core/App.h"

namespace {

struct Run {
  int level = 0, seed = 0;
  std::string outcome = "none";  // goal, dead, cap or none
  std::string result = "none";   // win, loss or none
  int tick = 0;
};

// The word after `key` in `line`, empty when absent.
std::string WordAfter(const std::string& line, const std::string& key) {
  std::string spaced(1, ' ');
  spaced.append(key).push_back(' ');
  size_t at = line.find(spaced);
  if (at == std::string::npos) return "";
  at += spaced.size();
  return line.substr(at, line.find(' ', at) - at);
}

void Play(const std::string& binary, Run& run) {
  const std::string command = "'" + binary + "' --headless --bot-battle " + std::to_string(1000 + run.level) +
                              " --seed " + std::to_string(run.seed) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) {
    std::string line(1, ' ');
    line.append(buf);
    if (line.rfind(" battle ", 0) == 0) {
      run.outcome = WordAfter(line, "outcome");
      run.tick = std::atoi(WordAfter(line, "tick").c_str());
    } else if (line.rfind(" result ", 0) == 0) {
      run.result = WordAfter(line, "result");
    }
  }
  pclose(pipe);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kv_battle_winrates OUT.csv [SEEDS]\n");
    return 2;
  }
  const int seeds = argc == 3 ? std::atoi(argv[2]) : 8;
  if (seeds < 1) {
    std::fprintf(stderr, "kv_battle_winrates: SEEDS must be at least 1\n");
    return 2;
  }
  const char* named = std::getenv("KELVARROW_BINARY");
  const std::string binary = named && *named ? named : KV_KELVARROW;
  engine::App app;
  std::ofstream out(argv[1], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "kv_battle_winrates: cannot write %s\n", argv[1]);
    return 1;
  }
  constexpr int kLevels = 100;
  std::vector<Run> runs;
  for (int level = 1; level <= kLevels; ++level)
    for (int s = 1; s <= seeds; ++s) runs.push_back({level, s});
  // A few side by side: the machine is shared.
  const unsigned jobs = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) Play(binary, runs[i]);
    });
  for (auto& w : workers) w.join();

  out << "level,mode,seeds,wins,deaths,caps,none,median_end_tick\n";
  std::vector<int> few;
  int decadeWins[10] = {}, none = 0;
  for (int level = 1; level <= kLevels; ++level) {
    auto row = GameConf::GetData(1000 + level);
    int wins = 0, deaths = 0, caps = 0, noResult = 0;
    std::vector<int> ticks;
    for (const Run& r : runs) {
      if (r.level != level) continue;
      wins += r.result == "win";
      deaths += r.outcome == "dead";
      caps += r.outcome == "cap";
      noResult += r.result == "none";
      ticks.push_back(r.tick);
    }
    std::sort(ticks.begin(), ticks.end());
    const int median = ticks.empty() ? 0 : ticks[ticks.size() / 2];
    char line[160];
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d\n", level, row ? row->gameMode : 0, seeds, wins,
                  deaths, caps, noResult, median);
    out << line;
    if (wins < 2) few.push_back(level);
    decadeWins[(level - 1) / 10] += wins;
    none += noResult;
  }
  if (!out.flush()) {
    std::fprintf(stderr, "kv_battle_winrates: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%d levels x %d seeds, %d runs with no result; won on fewer than 2 seeds: %zu levels", kLevels,
              seeds, none, few.size());
  for (size_t i = 0; i < few.size() && i < 20; ++i) std::printf("%s%d", i ? "," : " (", few[i]);
  std::printf("%s\ndecades won:", few.empty() ? "" : few.size() > 20 ? ", ...)" : ")");
  for (int d = 0; d < 10; ++d) std::printf(" %.0f%%", 100.0 * decadeWins[d] / (10 * seeds));
  std::printf("\n");
  return 0;
}
