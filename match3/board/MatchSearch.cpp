// The match search: straight runs merged where they cross, the flood-filled group around a square,
// the bonus patterns, and the prediction of a bonus on a copy of the board.
#include <algorithm>
#include <array>

#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core::Board {

namespace {

std::vector<Cell2> Normalised(std::vector<Cell2> cells) {
  int mx = 1 << 20, my = 1 << 20;
  for (Cell2 c : cells) {
    mx = std::min(mx, c.x);
    my = std::min(my, c.y);
  }
  for (Cell2& c : cells) c = {c.x - mx, c.y - my};
  std::sort(cells.begin(), cells.end(), [](Cell2 a, Cell2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return cells;
}

ItemsTypes Turned(ItemsTypes t) {
  if (t == ItemsTypes::VERTICAL_STRIPED) return ItemsTypes::HORIZONTAL_STRIPED;
  if (t == ItemsTypes::HORIZONTAL_STRIPED) return ItemsTypes::VERTICAL_STRIPED;
  return t;
}

// Cells of a combination on a 16 x 16 grid (the largest board).
struct Marks {
  std::array<uint8_t, 16 * 16> on{};
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < 16 && y < 16 && on[y * 16 + x]; }
};

}  // namespace

void Match3Core::BuildPatterns() {
  // Lower priority first; equal priorities keep their order in the data.
  std::vector<const BonusPattern*> order;
  for (const BonusPattern& p : design_->patterns) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(),
                   [](const BonusPattern* a, const BonusPattern* b) { return a->priority < b->priority; });
  for (const BonusPattern* p : order) {
    for (const auto& grid : p->grids) {
      std::vector<std::vector<Cell2>> seen;
      std::vector<Cell2> cells = grid;
      for (int r = 0; r < 4; ++r) {
        std::vector<Cell2> n = Normalised(cells);
        if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
          seen.push_back(n);
          bool oneRow = true, oneCol = true;
          for (Cell2 c : n) {
            oneRow &= c.y == 0;
            oneCol &= c.x == 0;
          }
          RotPattern rp;
          // A straight pattern drawn as a row makes its own kind from a row; turned upright it makes
          // the other striped kind (a striped item clears across the line that made it).
          rp.type = (r % 2 == 1) ? Turned(p->itemType) : p->itemType;
          rp.straight = oneRow || oneCol;
          rp.horizontal = oneRow;
          rp.len = static_cast<int>(n.size());
          rp.cells = n;
          for (Cell2 c : n) {
            auto has = [&](Cell2 q) { return std::find(n.begin(), n.end(), q) != n.end(); };
            if ((has({c.x + 1, c.y}) && has({c.x + 2, c.y})) || (has({c.x, c.y + 1}) && has({c.x, c.y + 2})))
              rp.hasRun = true;
          }
          for (Cell2 c : n) {
            rp.width = std::max(rp.width, c.x + 1);
            rp.height = std::max(rp.height, c.y + 1);
          }
          minPatternCells_ = std::min(minPatternCells_, rp.len);
          rot_.push_back(std::move(rp));
        }
        for (Cell2& c : cells) c = {-c.y, c.x};
      }
    }
  }
}

void Match3Core::PatternOf(Combine& c, std::vector<int>* covered) const {
  c.nextType = ItemsTypes::NONE;
  Marks m;
  for (int slot : c.items) {
    const Square& s = squares_[items_[slot].square];
    m.on[s.row * 16 + s.col] = 1;
  }
  const int n = static_cast<int>(c.items.size());
  for (const RotPattern& p : rot_) {
    if (p.len > n) continue;
    if (p.straight) {
      for (int slot : c.items) {
        const Square& s = squares_[items_[slot].square];
        Cell2 step = p.horizontal ? kRight : kDown;
        if (m.At(s.col - step.x, s.row - step.y)) continue;  // not the start of a line
        int len = 0;
        while (m.At(s.col + step.x * len, s.row + step.y * len)) ++len;
        if (len >= p.len) {
          c.nextType = p.type;
          if (covered) {
            for (int k = 0; k < len; ++k) {
              int sq = Index(s.col + step.x * k, s.row + step.y * k);
              covered->push_back(squares_[sq].item);
            }
          }
          return;
        }
      }
    } else {
      for (int slot : c.items) {
        const Square& s = squares_[items_[slot].square];
        int ox = s.col - p.cells[0].x, oy = s.row - p.cells[0].y;
        bool all = true;
        for (Cell2 pc : p.cells)
          if (!m.At(pc.x + ox, pc.y + oy)) {
            all = false;
            break;
          }
        if (all) {
          c.nextType = p.type;
          if (covered)
            for (Cell2 pc : p.cells) covered->push_back(squares_[Index(pc.x + ox, pc.y + oy)].item);
          return;
        }
      }
    }
  }
}

std::vector<Combine> Match3Core::GetCombines(std::vector<Combine>* allFound) const {
  return CombinesOn(kAllLines, kAllLines, allFound, nullptr);
}

std::vector<Combine> Match3Core::CombinesOn(uint32_t rows, uint32_t cols, std::vector<Combine>* allFound,
                                            LineSet* withRuns) const {
  struct Run {
    int start, len;
    bool horizontal;
  };
  // At most a third of each line starts a run: 16 lines of 16 cells, both ways.
  std::array<Run, 2 * 16 * 6> runStore;
  int runCount = 0;
  struct Runs {
    std::array<Run, 2 * 16 * 6>& r;
    int& n;
    void push_back(Run x) { r[n++] = x; }
    size_t size() const { return static_cast<size_t>(n); }
    Run& operator[](size_t i) { return r[i]; }
    Run* begin() { return r.data(); }
    Run* end() { return r.data() + n; }
  } runs{runStore, runCount};
  // Each square's key once (colour if its item can match, else -1).
  std::array<int16_t, 256> key;
  const int cells = static_cast<int>(squares_.size());
  for (int sq = 0; sq < cells; ++sq) key[sq] = static_cast<int16_t>(RawKey(sq));
  if (withRuns) *withRuns = {};
  // Row pass, then column pass: maximal straight runs of one colour, walls and holes breaking them.
  // Lines left out hold no run the caller does not already know of; the runs keep the order of the
  // whole board's scan.
  for (int pass = 0; pass < 2; ++pass) {
    bool h = pass == 0;
    int outer = h ? rows_ : cols_, inner = h ? cols_ : rows_;
    const uint8_t wall = WallBit(h ? kRight : kDown);
    const uint32_t wanted = h ? rows : cols;
    for (int o = 0; o < outer; ++o) {
      if (!(wanted & (1u << o))) continue;
      const int runsBefore = runCount;
      int start = -1, len = 0, prevKey = -1, prevSq = -1;
      for (int i = 0; i <= inner; ++i) {
        int sq = i < inner ? (h ? Index(i, o) : Index(o, i)) : -1;
        int k = sq >= 0 ? key[sq] : -1;
        if (k >= 0 && prevKey == k && !(squares_[prevSq].walls & wall)) {
          ++len;
        } else {
          if (len >= 3) runs.push_back({start, len, h});
          if (k >= 0) {
            start = sq;
            len = 1;
          } else {
            start = -1;
            len = 0;
          }
        }
        prevKey = k;
        prevSq = sq;
      }
      if (withRuns && runCount > runsBefore) (h ? withRuns->rows : withRuns->cols) |= 1u << o;
    }
  }
  if (runCount == 0) {
    if (allFound) allFound->clear();
    return {};
  }
  auto runSquares = [&](const Run& r, std::vector<int>& out) {
    Cell2 step = r.horizontal ? kRight : kDown;
    const Square& s = squares_[r.start];
    for (int k = 0; k < r.len; ++k) out.push_back(Index(s.col + step.x * k, s.row + step.y * k));
  };
  if (allFound) {
    allFound->clear();
    for (const Run& r : runs) {
      Combine c;
      std::vector<int> sqs;
      runSquares(r, sqs);
      for (int sq : sqs) c.items.push_back(squares_[sq].item);
      (r.horizontal ? c.hCount : c.vCount) = r.len;
      c.color = items_[c.items[0]].color;
      allFound->push_back(std::move(c));
    }
  }
  // Runs that share an item are one combination. Scratch on the stack: this runs every match step.
  auto forRun = [&](const Run& r, auto&& f) {
    Cell2 step = r.horizontal ? kRight : kDown;
    const Square& s = squares_[r.start];
    for (int k = 0; k < r.len; ++k) f(Index(s.col + step.x * k, s.row + step.y * k));
  };
  std::array<int, 2 * 16 * 6> parent;
  for (int i = 0; i < runCount; ++i) parent[i] = i;
  auto find = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::array<int16_t, 256> hRunOf;
  hRunOf.fill(-1);
  for (int i = 0; i < runCount; ++i) {
    forRun(runs[i], [&](int sq) {
      if (runs[i].horizontal) {
        hRunOf[sq] = static_cast<int16_t>(i);
      } else if (hRunOf[sq] >= 0) {
        int a = find(i), b = find(hRunOf[sq]);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
      }
    });
  }
  std::vector<Combine> out;
  std::array<int, 2 * 16 * 6> combineOf;
  std::fill(combineOf.begin(), combineOf.begin() + runCount, -1);
  std::array<uint8_t, 256> taken{};
  for (int i = 0; i < runCount; ++i) {
    int root = find(i);
    if (combineOf[root] < 0) {
      combineOf[root] = static_cast<int>(out.size());
      out.push_back({});
    }
    Combine& c = out[combineOf[root]];
    forRun(runs[i], [&](int sq) {
      if (!taken[sq]) {
        taken[sq] = 1;
        c.items.push_back(squares_[sq].item);
      }
    });
    if (runs[i].horizontal)
      c.hCount = std::max(c.hCount, runs[i].len);
    else
      c.vCount = std::max(c.vCount, runs[i].len);
    c.color = items_[squares_[runs[i].start].item].color;
  }
  // A crossing that fits no pattern keeps its runs as plain matches.
  for (Combine& c : out) PatternOf(c, nullptr);
  return out;
}

std::vector<Combine> Match3Core::ChangedCombines() {
  // A line whose keys are all as they were at the last scan holds the runs it held then: none,
  // unless it is a line that had runs.
  LineSet scan = runLines_;
  const int n = static_cast<int>(squares_.size());
  for (int sq = 0; sq < n; ++sq) {
    const int16_t k = static_cast<int16_t>(KeyAt(sq));
    if (scanned_ && k == scannedKey_[sq]) continue;
    scannedKey_[sq] = k;
    scan.rows |= 1u << squares_[sq].row;
    scan.cols |= 1u << squares_[sq].col;
  }
  if (!scanned_ || fullMatchScan) scan = {kAllLines, kAllLines};
  scanned_ = true;
  return CombinesOn(scan.rows, scan.cols, nullptr, &runLines_);
}

bool Match3Core::MatchGroups(const std::vector<Combine>& runs, std::array<uint8_t, 256>& in) const {
  // Without walls a group holding a pattern that has a straight run of three holds that run; with
  // walls a pattern read by position may join cells no run joins: no short cut then.
  if (hasWalls_ || fullMatchScan) return false;
  in.fill(0);
  std::array<int16_t, 256> group;
  auto seed = [&](int sq) {
    if (in[sq]) return;
    uint32_t stamp;
    const int count = FloodGroup(sq, group, stamp);
    for (int k = 0; k < count; ++k) in[group[k]] = 1;
  };
  for (const Combine& c : runs)
    for (int slot : c.items) seed(items_[slot].square);
  for (const RotPattern& p : rot_) {
    if (p.hasRun) continue;
    for (int y = 0; y + p.height <= rows_; ++y)
      for (int x = 0; x + p.width <= cols_; ++x) {
        const int k = KeyAt(Index(x + p.cells[0].x, y + p.cells[0].y));
        if (k < 0) continue;
        bool all = true;
        for (Cell2 c : p.cells)
          if (KeyAt(Index(x + c.x, y + c.y)) != k) {
            all = false;
            break;
          }
        if (all)
          for (Cell2 c : p.cells) seed(Index(x + c.x, y + c.y));
      }
  }
  return true;
}

uint32_t Match3Core::NextStamp() const {
  if (++stamp_ == 0) {
    seen_.fill(0);
    kept_.fill(0);
    stamp_ = 1;
  }
  return stamp_;
}

int Match3Core::FloodGroup(int sq, std::array<int16_t, 256>& group, uint32_t& stamp) const {
  stamp = NextStamp();
  const int color = KeyAt(sq);
  int count = 0;
  group[count++] = static_cast<int16_t>(sq);
  seen_[sq] = stamp;
  for (int k = 0; k < count; ++k) {
    for (Cell2 d : {kDown, kUp, kLeft, kRight}) {
      int n = Neighbor(group[k], d, true);
      if (n < 0 || seen_[n] == stamp || KeyAt(n) != color) continue;
      seen_[n] = stamp;
      group[count++] = static_cast<int16_t>(n);
    }
  }
  return count;
}

int Match3Core::ColourGroupAround(int sq, std::array<int16_t, 256>& group, uint32_t& stamp) const {
  const int color = KeyAt(sq);
  if (color < 0) return 0;
  // Most squares asked about have no neighbour of their colour at all.
  bool any = false;
  for (Cell2 d : {kDown, kUp, kLeft, kRight}) {
    int n = Neighbor(sq, d, true);
    if (n >= 0 && KeyAt(n) == color) {
      any = true;
      break;
    }
  }
  return any ? FloodGroup(sq, group, stamp) : 0;
}

std::vector<Combine> Match3Core::GetMatchesAround(int sq) const {
  std::vector<Combine> out;
  if (sq < 0) return out;
  const int first = squares_[sq].item;
  // Fixed scratch: this runs for every candidate move of the move search.
  std::array<int16_t, 256> group;
  uint32_t stamp;
  const int count = ColourGroupAround(sq, group, stamp);
  if (count < 3) return out;
  auto in = [&](int s) { return seen_[s] == stamp; };
  // A group counts only with a straight run of three or a pattern: an L of three is no match, as
  // the settle pass and the hints see it.
  Combine c;
  c.color = items_[first].color;
  for (int k = 0; k < count; ++k) {
    int g = group[k];
    for (Cell2 step : {kRight, kDown}) {
      int back = Neighbor(g, -step, true);
      if (back >= 0 && in(back)) continue;
      int len = 0;
      for (int s = g; s >= 0 && in(s); s = Neighbor(s, step, true)) ++len;
      if (len < 3) continue;
      int& longest = step == kRight ? c.hCount : c.vCount;
      longest = std::max(longest, len);
      for (int s = g, j = 0; j < len; s = Neighbor(s, step, true), ++j) kept_[s] = stamp;
    }
  }
  Combine whole;
  std::vector<int> covered;
  if (count >= minPatternCells_) {
    whole.items.reserve(count);
    for (int k = 0; k < count; ++k) whole.items.push_back(squares_[group[k]].item);
    PatternOf(whole, &covered);
  }
  for (int slot : covered) kept_[items_[slot].square] = stamp;
  for (int k = 0; k < count; ++k)
    if (kept_[group[k]] == stamp) c.items.push_back(squares_[group[k]].item);
  if (c.items.empty()) return out;
  c.nextType = whole.nextType;
  out.push_back(std::move(c));
  return out;
}

// GetMatchesAround(sq) is not empty, without building the combination.
bool Match3Core::AnyMatchAround(int sq) const {
  std::array<int16_t, 256> group;
  uint32_t stamp;
  const int count = ColourGroupAround(sq, group, stamp);
  if (count < 3) return false;
  auto in = [&](int s) { return seen_[s] == stamp; };
  for (int k = 0; k < count; ++k) {
    int g = group[k];
    for (Cell2 step : {kRight, kDown}) {
      int back = Neighbor(g, -step, true);
      if (back >= 0 && in(back)) continue;
      int len = 0;
      for (int s = g; s >= 0 && in(s) && len < 3; s = Neighbor(s, step, true)) ++len;
      if (len >= 3) return true;
    }
  }
  if (count < minPatternCells_) return false;
  Combine whole;
  whole.items.reserve(count);
  for (int k = 0; k < count; ++k) whole.items.push_back(squares_[group[k]].item);
  std::vector<int> covered;
  PatternOf(whole, &covered);
  return !covered.empty();
}

std::vector<int> Match3Core::FindSquareOfFour() const {
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int r = Neighbor(sq, kRight, true), b = Neighbor(sq, kDown, true);
    if (r < 0 || b < 0) continue;
    int rb = Neighbor(r, kDown, true);
    if (rb < 0 || Neighbor(b, kRight, true) != rb) continue;
    int s0 = squares_[sq].item;
    if (CheckColor(s0, squares_[r].item) && CheckColor(s0, squares_[b].item) &&
        CheckColor(s0, squares_[rb].item))
      return {s0, squares_[r].item, squares_[b].item, squares_[rb].item};
  }
  return {};
}

Move Match3Core::PredictBonus(ItemsTypes type) const {
  auto wanted = [&](ItemsTypes t) {
    if (type == ItemsTypes::VERTICAL_STRIPED || type == ItemsTypes::HORIZONTAL_STRIPED)
      return t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED;
    return t == type;
  };
  Match3Core copy = *this;
  copy.keyed_ = false;  // the copy's colours change under the search
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    for (Cell2 d : {kRight, kDown}) {
      int n = GetSquare(squares_[sq].col + d.x, squares_[sq].row + d.y);
      if (n < 0) continue;
      int a = copy.squares_[sq].item, b = copy.squares_[n].item;
      if (a < 0 || b < 0 || copy.items_[a].destroying || copy.items_[b].destroying) continue;
      std::swap(copy.items_[a].color, copy.items_[b].color);
      std::vector<Combine> found = copy.GetCombines();
      std::swap(copy.items_[a].color, copy.items_[b].color);
      for (const Combine& c : found) {
        if (!wanted(c.nextType)) continue;
        // The tip is the item of the pair whose colour the combination has, moved towards the other.
        bool aTip = copy.items_[a].color == c.color;
        return aTip ? Move{sq, n} : Move{n, sq};
      }
    }
  }
  return {};
}

}  // namespace Fernlace::Scripts::Core::Board
