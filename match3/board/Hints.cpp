// The hint search: one swap that makes a match, looked for colour by colour, column by column from the
// left and row by row from the top, trying at each gap the twelve straight shapes, the eight 2 x 2
// shapes, the cross and a pair of bonus items; failing all, a multicolour item beside a movable item.
#include <array>

#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core::Board {

namespace {

struct Straight {
  Cell2 moving;
  Cell2 pair1, pair2;
};

// Offsets from the gap (c, r); rows grow downwards.
constexpr std::array<Straight, 12> kStraight{{
    {{0, 1}, {-1, 0}, {-2, 0}},
    {{0, -1}, {-1, 0}, {-2, 0}},
    {{0, 1}, {1, 0}, {2, 0}},
    {{0, -1}, {1, 0}, {2, 0}},
    {{1, 0}, {0, -1}, {0, -2}},
    {{1, 0}, {0, 1}, {0, 2}},
    {{-1, 0}, {0, -1}, {0, -2}},
    {{-1, 0}, {0, 1}, {0, 2}},
    {{-1, 0}, {1, 0}, {2, 0}},
    {{1, 0}, {-1, 0}, {-2, 0}},
    {{0, -1}, {0, 1}, {0, 2}},
    {{0, 1}, {0, -1}, {0, -2}},
}};

// 3 x 3 matrices in row order: 0 any, 1 an item of the colour, 2 the moving item; the centre is the gap.
constexpr std::array<std::array<int, 9>, 8> kSquareShapes{{
    {1, 1, 0, 1, 0, 0, 0, 2, 0},
    {1, 1, 0, 1, 0, 2, 0, 0, 0},
    {0, 1, 1, 0, 0, 1, 0, 2, 0},
    {0, 1, 1, 2, 0, 1, 0, 0, 0},
    {0, 0, 0, 2, 0, 1, 0, 1, 1},
    {0, 2, 0, 0, 0, 1, 0, 1, 1},
    {0, 2, 0, 1, 0, 0, 1, 1, 0},
    {0, 0, 0, 1, 0, 2, 1, 1, 0},
}};

constexpr std::array<int, 9> kMarmaladeSquare{1, 1, 0, 1, 1, 0, 0, 0, 0};

int Sign(int v) {
  return (v > 0) - (v < 0);
}

}  // namespace

// The square at (col, row) seen from `from`: a cell more than one step away is reached by the first
// step toward it; a wall on that side gives none.
int Match3Core::HintSquare(int col, int row, int from) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return -1;
  const Square& f = squares_[from];
  int dc = col - f.col, dr = row - f.row;
  if (std::abs(dc) > 1 || std::abs(dr) > 1) {
    dc = Sign(dc);
    dr = Sign(dr);
    col = f.col + dc;
    row = f.row + dr;
  }
  if ((dc == 0) != (dr == 0)) {
    Cell2 d{dc, dr};
    if (IsDirectionRestricted(from, d)) return -1;
  }
  int sq = Index(col, row);
  return IsNone(sq) ? -1 : sq;
}

bool Match3Core::HintAccepts(int sq, int color, bool moveThis, bool tutorialOnly) const {
  if (sq < 0) return false;
  int slot = squares_[sq].item;
  if (slot < 0) return false;
  const Item& it = items_[slot];
  if (it.color != color || !Combinable(it) || it.falling || it.destroying) return false;
  if (tutorialOnly && !it.tutorialItem) return false;
  if (moveThis && !CanGoOut(sq)) return false;
  return true;
}

bool Match3Core::FindHint(Hint* out, engine::Random* skip, bool tutorialOnly) const {
  if (Busy() || dragBlocked_) return false;
  Hint h;
  // A shape can be met by a swap the board refuses (a time bomb into a colour bomb's place): the
  // search then goes on.
  auto found = [&](int moving, int gap, std::initializer_list<int> rest) {
    if (!WouldAccept({moving, gap})) return false;
    if (out) {
      out->move = {moving, gap};
      out->items.assign({moving});
      out->items.insert(out->items.end(), rest);
    }
    return true;
  };
  for (int k = 0; k < colorLimit_; ++k) {
    if (skip && skip->Range(0, 2) == 0) continue;
    for (int col = 0; col < cols_; ++col) {
      for (int row = 0; row < rows_; ++row) {
        int gap = Index(col, row);
        if (IsNone(gap) || squares_[gap].item < 0 || !CanGoOut(gap)) continue;
        if (!CanGoInto(gap)) continue;
        const Item& gapItem = items_[squares_[gap].item];
        if (gapItem.falling || gapItem.destroying || squares_[gap].type == SquareTypes::WireBlock) continue;
        // A plain item of the colour already in the gap: its line stands (a new bonus item in it is
        // spared for now), and swapping in another of the colour changes nothing.
        if (gapItem.type == ItemsTypes::NONE && gapItem.color == k) continue;
        // Twelve straight shapes: the moving item and a pair that line up with the gap.
        for (const Straight& s : kStraight) {
          Cell2 m{col + s.moving.x, row + s.moving.y};
          Cell2 p1{col + s.pair1.x, row + s.pair1.y};
          Cell2 p2{col + s.pair2.x, row + s.pair2.y};
          bool on = true;
          for (Cell2 c : {m, p1, p2}) on &= c.x >= 0 && c.y >= 0 && c.x < cols_ && c.y < rows_;
          if (!on) continue;
          int ms = HintSquare(m.x, m.y, gap);
          if (!HintAccepts(ms, k, true, tutorialOnly)) continue;
          int s1 = HintSquare(p1.x, p1.y, gap);
          if (!HintAccepts(s1, k, false, tutorialOnly)) continue;
          int s2 = HintSquare(p2.x, p2.y, s1);
          if (!HintAccepts(s2, k, false, tutorialOnly)) continue;
          if (found(ms, gap, {s1, s2})) return true;
        }
        // Eight 2 x 2 shapes.
        for (const auto& mat : kSquareShapes) {
          int moving = -1;
          std::array<int, 3> others{};
          int n = 0, accepted = 0;
          bool fits = true;
          for (int i = 0; i < 9 && fits; ++i) {
            if (mat[i] == 0) continue;
            int c = col + i % 3 - 1, r = row + i / 3 - 1;
            if (c < 0 || r < 0 || c >= cols_ || r >= rows_) {
              fits = false;
              break;
            }
            int sq = HintSquare(c, r, gap);
            bool moveThis = mat[i] == 2;
            if (!HintAccepts(sq, k, moveThis, tutorialOnly)) {
              fits = false;
              break;
            }
            ++accepted;
            if (moveThis)
              moving = sq;
            else if (n < 3)
              others[n++] = sq;
          }
          if (fits && accepted == 4 && moving >= 0)
            if (found(moving, gap, {others[0], others[1], others[2]})) return true;
        }
        // The cross: three of the colour around the gap, the odd one moves in.
        {
          int up = HintSquare(col, row - 1, gap), down = HintSquare(col, row + 1, gap);
          int left = HintSquare(col - 1, row, gap), right = HintSquare(col + 1, row, gap);
          bool u = HintAccepts(up, k, false, tutorialOnly), d = HintAccepts(down, k, false, tutorialOnly);
          bool l = HintAccepts(left, k, false, tutorialOnly), r = HintAccepts(right, k, false, tutorialOnly);
          int v = u + d, hz = l + r;
          // Three of the colour around the gap, or all four (either pair makes the line).
          if (v + hz >= 3) {
            int moving = v >= hz ? (l ? left : right) : (u ? up : down);
            if (CanGoOut(moving)) {
              if (v >= hz ? found(moving, gap, {up, down}) : found(moving, gap, {left, right})) return true;
            }
          }
          // A pair of bonus items.
          const Item& it = gapItem;
          if (v + hz < 3 && IsBonus(it.type) && Combinable(it) && Tpl(it).CombinableWithBonus) {
            for (int n : GetAllNeghborsCross(gap)) {
              int ns = squares_[n].item;
              if (ns < 0) continue;
              const Item& o = items_[ns];
              if (!IsBonus(o.type) || !Tpl(o).CombinableWithBonus || !Combinable(o) || !CanGoOut(n) ||
                  o.falling || o.destroying || squares_[n].type == SquareTypes::WireBlock)
                continue;
              if (tutorialOnly && !(o.tutorialItem && it.tutorialItem)) continue;
              if (found(n, gap, {})) return true;
            }
          }
        }
      }
    }
  }
  // A multicolour beside an item it can take.
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int slot = squares_[sq].item;
    if (slot < 0 || items_[slot].type != ItemsTypes::MULTICOLOR || !CanGoOut(sq) ||
        squares_[sq].type == SquareTypes::WireBlock)
      continue;
    for (int n : GetAllNeghborsCross(sq)) {
      int ns = squares_[n].item;
      if (ns < 0 || !CanGoOut(n) || squares_[n].type == SquareTypes::WireBlock) continue;
      const Item& o = items_[ns];
      // Partners the multicolour has nothing to do with would hint a refused swap.
      if (!Combinable(o) || !Tpl(o).CombinableWithBonus || o.type == ItemsTypes::TimeBomb || o.falling ||
          o.destroying)
        continue;
      if (found(n, sq, {})) return true;
    }
  }
  // Last, a lone bonus item swapped with a neighbour it goes off with: on a board whose only moves are
  // these, the search would otherwise find none and automatic play would wait for good.
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int slot = squares_[sq].item;
    if (slot < 0 || !IsBonus(items_[slot].type) || items_[slot].falling || items_[slot].destroying) continue;
    if (tutorialOnly && !items_[slot].tutorialItem) continue;
    for (int n : GetAllNeghborsCross(sq)) {
      int ns = squares_[n].item;
      if (ns < 0) continue;
      const Item& o = items_[ns];
      if (!Combinable(o) || !Tpl(o).CombinableWithBonus || o.falling || o.destroying) continue;
      if (found(n, sq, {})) return true;
    }
  }
  return false;
}

std::vector<int> Match3Core::GetMarmaladeCombines() const {
  for (int k = 0; k < 6; ++k)
    for (int col = 0; col < cols_; ++col)
      for (int row = 0; row < rows_; ++row) {
        int centre = Index(col, row);
        if (IsNone(centre)) continue;
        std::vector<int> slots;
        bool fits = true;
        for (int i = 0; i < 9 && fits; ++i) {
          if (kMarmaladeSquare[i] == 0) continue;
          int c = col + i % 3 - 1, r = row + i / 3 - 1;
          int sq = (c < 0 || r < 0 || c >= cols_ || r >= rows_) ? -1 : HintSquare(c, r, centre);
          if (!HintAccepts(sq, k, false, false))
            fits = false;
          else
            slots.push_back(squares_[sq].item);
        }
        if (fits && slots.size() == 4) return slots;
      }
  return {};
}

}  // namespace Fernlace::Scripts::Core::Board
