// The board's data core in instant mode: one swap with its cascades on a 9 x 9 board (and on a 16 x 16
// one beside it), the seeded bot's
// moves per second (bonus effects on), two multicolour items swapped and settled, one hint search, and
// one settle step of a busy cascade. The baseline is one plain match scan of the same boards
// (GetCombines), so the figures read as multiples of a board scan: the swap, the bot and the frame
// measure it in turns with themselves (x_baseline, bench/SideBySide.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "match3/board/BoardText.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/LevelLayout.h"
#include "match3/board/Match3Core.h"

namespace {

using namespace Fernlace::Scripts::Core::Board;

const DesignData& Design() {
  return DesignData::Shipped(KV_RESOURCES_DIR);
}

BoardLayout Layout9x9() {
  BoardLayout layout;
  std::string grid, layers;
  for (int r = 0; r < 9; ++r) grid += ". . . . . . . . .\n";
  std::string error;
  ParseBoardText(grid,
                 ". . . . . . . . .\n. . . . . . . . .\n. . u u u u u . .\n. . . . . . . . .\n"
                 ". . j j j j j . .\n. . . . . . . . .\n. . . w . w . . .\n. . . . . . . . .\n"
                 ". . . . . . . . .",
                 "", layout, error);
  layout.colorLimit = 5;
  layout.limit = 1000000;
  return layout;
}

// The 9 x 9 board's mix of squares spread over 16 x 16.
BoardLayout Layout16x16() {
  BoardLayout layout;
  std::string grid, layers;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const char* t = ".";
      if (r == 4 && c >= 3 && c < 13) t = "u";
      if (r == 8 && c >= 3 && c < 13) t = "j";
      if (r == 12 && (c == 5 || c == 10)) t = "w";
      grid += ". ";
      layers += std::string(t) + (c < 15 ? " " : "\n");
    }
    grid.back() = '\n';
  }
  std::string error;
  ParseBoardText(grid, layers, "", layout, error);
  layout.colorLimit = 5;
  layout.limit = 1000000;
  return layout;
}

struct Game {
  engine::Random logic;
  engine::Random bot;
  std::unique_ptr<Match3Core> core;
  explicit Game(uint64_t seed, bool big = false) : logic(seed), bot(seed * 31 + 1) {
    core = std::make_unique<Match3Core>(big ? Layout16x16() : Layout9x9(), Design(), logic);
  }
};

// The bot's next legal move; a board with none is replaced by the next seed's.
Move NextMove(std::unique_ptr<Game>& g, uint64_t& seed, bool big) {
  auto legal = g->core->LegalMoves();
  if (legal.empty()) {
    g = std::make_unique<Game>(++seed, big);
    legal = g->core->LegalMoves();
  }
  return legal[g->bot.Range(0, static_cast<int>(legal.size()))];
}

void BM_MatchScanBaseline(benchmark::State& state) {
  Game g(1);
  size_t found = 0;
  for (auto _ : state) {
    auto c = g.core->GetCombines();
    found += c.size();
    benchmark::DoNotOptimize(c);
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_MatchScanBaseline);

// Only Swap() and Settle() are timed; choosing the move is not. Beside each swap, a match scan of the
// board it starts from (bench/SideBySide.h).
void BM_SwapWithCascades9x9(benchmark::State& state) {
  uint64_t seed = 1;
  auto g = std::make_unique<Game>(seed);
  int64_t swaps = 0;
  bool refused = false;
  std::optional<Move> next;
  bench::SideBySidePrepared(
      state,
      [&] {
        if (!next) next = NextMove(g, seed, false);
      },
      [&] {
        refused = refused || g->core->Swap(*next) != SwapResult::Accepted;
        g->core->Settle();
        next.reset();
        ++swaps;
      },
      [&] { benchmark::DoNotOptimize(g->core->GetCombines()); });
  if (refused) state.SkipWithError("a legal move was refused");
  state.SetItemsProcessed(swaps);
}
BENCHMARK(BM_SwapWithCascades9x9)->UseManualTime();

// A swap with its cascades on a 16 x 16 board beside one on the 9 x 9 board (x_baseline: how many times
// the bigger board's settle costs).
void BM_SwapWithCascades16x16(benchmark::State& state) {
  uint64_t seedBig = 1, seedSmall = 1;
  auto big = std::make_unique<Game>(seedBig, true);
  auto small = std::make_unique<Game>(seedSmall);
  std::optional<Move> nextBig, nextSmall;
  int64_t swaps = 0;
  bool refused = false;
  bench::SideBySidePrepared(
      state,
      [&] {
        if (!nextBig) nextBig = NextMove(big, seedBig, true);
        if (!nextSmall) nextSmall = NextMove(small, seedSmall, false);
      },
      [&] {
        refused = refused || big->core->Swap(*nextBig) != SwapResult::Accepted;
        big->core->Settle();
        nextBig.reset();
        ++swaps;
      },
      [&] {
        refused = refused || small->core->Swap(*nextSmall) != SwapResult::Accepted;
        small->core->Settle();
        nextSmall.reset();
      },
      "swap9x9_us");
  if (refused) state.SkipWithError("a legal move was refused");
  state.SetItemsProcessed(swaps);
}
BENCHMARK(BM_SwapWithCascades16x16)->UseManualTime();

// The whole bot: list the legal moves, pick one from its stream, swap, settle; beside a match scan.
void BM_BotMoves(benchmark::State& state) {
  uint64_t seed = 100;
  auto g = std::make_unique<Game>(seed);
  int64_t moves = 0;
  bool refused = false;
  bench::SideBySidePrepared(
      state,
      [&] {
        if (g->core->LegalMoves().empty()) g = std::make_unique<Game>(++seed);
      },
      [&] {
        auto legal = g->core->LegalMoves();
        Move m = legal[g->bot.Range(0, static_cast<int>(legal.size()))];
        refused = refused || g->core->Swap(m) != SwapResult::Accepted;
        g->core->Settle();
        ++moves;
      },
      [&] { benchmark::DoNotOptimize(g->core->GetCombines()); });
  if (refused) state.SkipWithError("a legal move was refused");
  state.SetItemsProcessed(moves);
}
BENCHMARK(BM_BotMoves)->UseManualTime();

// Two multicolour items swapped on a full 9 x 9 board (every item swept, column by column), settled;
// building the board is not timed.
void BM_DoubleMulticolourSettle(benchmark::State& state) {
  std::string grid;
  const char* letters = "rgbyp";
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      std::string t(1, letters[(c + 2 * r) % 5]);
      if (r == 4 && (c == 4 || c == 5)) t = "*";
      grid += t + (c < 8 ? " " : "\n");
    }
  BoardLayout layout;
  std::string error;
  ParseBoardText(grid, "", "", layout, error);
  layout.colorLimit = 5;
  uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Random logic(seed++);
    Match3Core core(layout, Design(), logic, Match3Core::Fill::Exact);
    state.ResumeTiming();
    core.Swap({core.Index(4, 4), core.Index(5, 4)});
    core.Settle();
    benchmark::DoNotOptimize(core.Score());
  }
}
BENCHMARK(BM_DoubleMulticolourSettle);

// One hint search on a settled 9 x 9 board (a fresh seeded board every 64 searches).
void BM_HintSearch9x9(benchmark::State& state) {
  uint64_t seed = 300;
  auto g = std::make_unique<Game>(seed);
  int n = 0;
  for (auto _ : state) {
    if (++n % 64 == 0) {
      state.PauseTiming();
      g = std::make_unique<Game>(++seed);
      state.ResumeTiming();
    }
    Hint h;
    benchmark::DoNotOptimize(g->core->FindHint(&h));
  }
}
BENCHMARK(BM_HintSearch9x9);

// The bot playing by the hint search: search, swap, settle, with every effect on.
void BM_HintBotMoves(benchmark::State& state) {
  uint64_t seed = 700;
  auto g = std::make_unique<Game>(seed);
  int64_t moves = 0;
  for (auto _ : state) {
    Hint h;
    if (!g->core->FindHint(&h)) {
      g = std::make_unique<Game>(++seed);
      continue;
    }
    if (g->core->Swap(h.move) != SwapResult::Accepted) state.SkipWithError("a hinted move was refused");
    g->core->Settle();
    ++moves;
  }
  state.SetItemsProcessed(moves);
}
BENCHMARK(BM_HintBotMoves);

// One step (destroy, fall or match) of a cascade in progress: the core's share of a frame.
void BM_CascadeStep(benchmark::State& state) {
  uint64_t seed = 500;
  auto g = std::make_unique<Game>(seed);
  int64_t steps = 0;
  for (auto _ : state) {
    if (!g->core->Busy()) {
      state.PauseTiming();
      auto legal = g->core->LegalMoves();
      if (legal.empty()) {
        g = std::make_unique<Game>(++seed);
        legal = g->core->LegalMoves();
      }
      g->core->Swap(legal[g->bot.Range(0, static_cast<int>(legal.size()))]);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(g->core->Step());
    ++steps;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_CascadeStep);

// One frame of the timed board while a cascade plays (items falling, steps being asked for): the
// whole App frame, with the board's objects.
void BM_BusyCascadeFrame(benchmark::State& state) {
  engine::App app;
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  level.limit = 1000000;
  Fernlace::Scripts::Core::FieldData field;
  BoardLayout layout = Layout9x9();
  field.maxCols = field.maxRows = 9;
  field.levelSquares.assign(81, {});
  for (int i = 0; i < 81; ++i) {
    Fernlace::Scripts::Core::SquareTypeLayer plain;
    plain.squareType = SquareTypes::EmptySquare;
    field.levelSquares[i].blocks = {plain};
    for (const LayerEntry& e : layout.cells[i].layers) {
      Fernlace::Scripts::Core::SquareTypeLayer l;
      l.squareType = e.squareType;
      field.levelSquares[i].blocks.push_back(l);
    }
    field.levelSquares[i].enterSquare = i < 9;
  }
  engine::Random logic(77), bot(78);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<Fernlace::Scripts::Core::FieldBoard>();
  board->Build(level, field, Design(), logic);
  int64_t frames = 0;
  bench::SideBySidePrepared(
      state,
      [&] {
        if (!board->IsSettled()) return;
        auto legal = board->core().LegalMoves();
        if (legal.empty()) {
          board->core().NoMatches();
          legal = board->core().LegalMoves();
        }
        if (!legal.empty()) board->Swap(legal[bot.Range(0, static_cast<int>(legal.size()))]);
      },
      [&] {
        app.StepFrames(1);
        ++frames;
      },
      [&] { benchmark::DoNotOptimize(board->core().GetCombines()); });
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BusyCascadeFrame)->UseManualTime();

}  // namespace
