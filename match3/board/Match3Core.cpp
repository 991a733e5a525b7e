/*
 * Builds the board's grid from a layout and holds the basic operations on its squares, layers and
 * items. Construction runs in a fixed order: squares, layers, walls, fall links and chains, then
 * placed items, targets and the random fill. Each stage reads what the one before it wrote.
 * Squares refer to layers and items by index, so a layer can be shared by several squares and an
 * item slot can be reused. A refused layout leaves its reason in `error_` and ends construction
 * early. The design data and the random generator are kept by address, so both must outlive the
 * board.
 */
#include "match3/board/Match3Core.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace Fernlace::Scripts::Core::Board {

namespace {

std::string CellName(int col, int row) {
  std::string s = "(";
  s += std::to_string(col);
  s += ',';
  s += std::to_string(row);
  s += ')';
  return s;
}

}  // namespace

// ---------------------------------------------------------------- building

Match3Core::Match3Core(const BoardLayout& layout, const DesignData& design, engine::Random& logic, Fill fill)
    : design_(&design), rng_(&logic) {
  BuildPatterns();
  if (!Build(layout)) {
    engine::Log::Error("board refused: ", error_);
    return;
  }
  SetTargets(layout.targets);
  if (fill == Fill::Level) {
    // The fill comes after the placed items and works around them. Any other fill mode leaves just
    // what the layout itself put on the board.
    FillBoard();
    DeleteMatches();
    // The marmalade is picked after DeleteMatches, from the items then on the board. Typed items,
    // items with a pending `nextType` and the layout's own items are not candidates. One random
    // number is drawn, and none when there is no candidate.
    if (layout.enableMarmalade) {
      std::vector<int> simple;
      for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
        const Item* it = ItemOn(sq);
        if (it && it->type == ItemsTypes::NONE && it->nextType == ItemsTypes::NONE && !it->tutorialItem)
          simple.push_back(squares_[sq].item);
      }
      if (!simple.empty()) {
        int slot = simple[rng_->Range(0, static_cast<int>(simple.size()))];
        items_[slot].type = ItemsTypes::MARMALADE;
      }
    }
  }
  // Whatever events the building queued are dropped, so the first TakeEvents starts with what
  // happens after construction.
  events_.clear();
}

bool Match3Core::Build(const BoardLayout& layout) {
  cols_ = layout.cols;
  rows_ = layout.rows;
  // At least one colour, so that the range GenColor draws from is not empty.
  colorLimit_ = std::max(1, layout.colorLimit);
  // Hits per animal layer: a health below 3 would make a layer that no hit removes.
  animalHealth_ = layout.animalHealth;
  limitType_ = layout.limitType;
  limit_ = layout.limit;
  noRegenLevel_ = layout.noRegenLevel;
  // Set before any item is made, because NewItem copies it into each time bomb.
  bombTimer_ = std::max(1, layout.bombTimer);
  if (cols_ < 1 || rows_ < 1 || cols_ > 16 || rows_ > 16) {
    error_ = "a board is 1 to 16 cells a side, not " + std::to_string(cols_) + "x" + std::to_string(rows_);
    return false;
  }
  // The loops below index `layout.cells` by square number without a bounds test and rely on this
  // check.
  if (static_cast<int>(layout.cells.size()) != cols_ * rows_) {
    error_ = "the layout has " + std::to_string(layout.cells.size()) + " cells for a " +
             std::to_string(cols_) + "x" + std::to_string(rows_) + " board";
    return false;
  }
  squares_.assign(cols_ * rows_, Square{});
  BuildNeighbours();
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < cols_; ++col) {
      int sq = Index(col, row);
      const CellLayout& c = layout.cells[sq];
      Square& s = squares_[sq];
      s.col = col;
      s.row = row;
      s.direction = c.direction;
      s.isEnterPoint = c.enterSquare;
      s.health = animalHealth_;
      if (c.placesItem && c.itemType == ItemsTypes::INGREDIENT) ingredientsByEditor_ = true;
      // A cell is a hole when it is marked as one or when its topmost layer entry is NONE. Layers
      // and placed items are skipped for holes, and no fall link leads into or out of them.
      bool hole = c.hole || (!c.layers.empty() && c.layers.back().squareType == SquareTypes::NONE);
      s.type = hole ? SquareTypes::NONE : SquareTypes::EmptySquare;
      if (!(c.direction == kDown || c.direction == kUp || c.direction == kLeft || c.direction == kRight)) {
        error_ = "cell " + CellName(col, row) + ": a fall direction is down, up, left or right";
        return false;
      }
      // {-1,-1} stands for no teleport. The bounds are checked for holes too, although a hole's
      // teleport is not linked later.
      if (!(c.teleport == Cell2{-1, -1})) {
        if (c.teleport.x < 0 || c.teleport.y < 0 || c.teleport.x >= cols_ || c.teleport.y >= rows_) {
          error_ = "cell " + CellName(col, row) + ": teleport " + CellName(c.teleport.x, c.teleport.y) +
                   " outside the " + std::to_string(cols_) + "x" + std::to_string(rows_) + " grid";
          return false;
        }
        if (c.teleport == Cell2{col, row}) {
          error_ = "cell " + CellName(col, row) + ": a teleport to itself";
          return false;
        }
      }
    }
  }
  // Layers: main cells first, so a big block's covered cells find the layer they share.
  for (int pass = 0; pass < 2; ++pass) {
    for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
      if (IsNone(sq)) continue;
      const CellLayout& c = layout.cells[sq];
      int same = 0;
      SquareTypes prev = SquareTypes::NONE;
      for (const LayerEntry& e : c.layers) {
        // Counts repeats of one type in a row, to pick the design template of that depth: entries
        // A, A, B get 0, 1, 0. It runs before the skips below so that entries left to the other
        // pass still count.
        same = e.squareType == prev ? same + 1 : 0;
        prev = e.squareType;
        if (e.squareType == SquareTypes::NONE || e.squareType == SquareTypes::EmptySquare) continue;
        if (e.anotherSquare != (pass == 1)) continue;
        // A spiral is written as a layer in the layout but lives on the board as an item, so it
        // takes up the square's item place and adds no layer.
        if (e.squareType == SquareTypes::SpiralBlock) {
          if (pass == 0 && squares_[sq].item < 0) NewItem(sq, ItemsTypes::SPIRAL, -1);
          continue;
        }
        if (!e.anotherSquare) {
          AddLayer(sq, e.squareType, same);
          // AddLayer appends to `layers_`, so back() is the layer just made, even when a jelly
          // went to the bottom of the square's own list.
          layers_.back().rotate = e.rotate;
          continue;
        }
        // An origin outside the grid gives a negative index, finds no shared layer and ends in the
        // refusal below. The `mainSquare` test keeps a block that merely covers the origin from
        // being taken for one that starts there.
        int origin = GetSquare(e.originalPos.x, e.originalPos.y);
        int shared = -1;
        if (origin >= 0) {
          for (int li : squares_[origin].layers)
            if (layers_[li].type == e.squareType && layers_[li].mainSquare == origin) {
              shared = li;
              break;
            }
        }
        if (shared < 0) {
          error_ = "cell " + CellName(squares_[sq].col, squares_[sq].row) + ": covered by a " +
                   std::string(NameOf(e.squareType)) + " at " + CellName(e.originalPos.x, e.originalPos.y) +
                   " that is not there";
          return false;
        }
        // The covered square stores the same layer index as the main one, so both see one layer
        // with one state. As this happens in the second pass, the shared layer lies above the
        // square's own layers, whatever the order of entries.
        squares_[sq].layers.push_back(shared);
        layers_[shared].covers.push_back(sq);
        RefreshTop(sq);
      }
    }
  }
  // Walls follow from opposite fall directions of two neighbours.
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    if (IsNone(sq)) continue;
    for (Cell2 d : {kRight, kDown}) {
      int n = Neighbor(sq, d, true);
      if (n < 0 || IsNone(n)) continue;
      // Down plus up, or left plus right, adds up to {0,0}. This separates side-by-side columns
      // that fall opposite ways, and also two cells facing each other, whose links would otherwise
      // form a loop of two and get the board refused.
      Cell2 sum = squares_[sq].direction + squares_[n].direction;
      if (sum == Cell2{0, 0}) {
        // Both sides get the wall, because the neighbour table is worked out for each cell from
        // its own wall bits.
        squares_[sq].walls |= WallBit(d);
        squares_[n].walls |= WallBit(-d);
        hasWalls_ = true;
      }
    }
  }
  // The first table was made without walls. It has to be rebuilt before the fall links are read
  // from it, or items would fall through them.
  BuildNeighbours();
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    const CellLayout& c = layout.cells[sq];
    if (!(c.teleport == Cell2{-1, -1}) && !IsNone(sq)) {
      int dest = Index(c.teleport.x, c.teleport.y);
      squares_[sq].teleportDestination = dest;
      squares_[dest].teleportOrigin = sq;
    }
  }
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    Square& s = squares_[sq];
    // A teleport replaces the cell's own fall direction. Otherwise the link goes to the neighbour
    // in that direction, and is -1 at the grid's edge or at a wall.
    if (s.teleportDestination >= 0) {
      s.next = s.teleportDestination;
    } else {
      s.next = Neighbor(sq, s.direction, true);
    }
    if (s.next >= 0 && IsNone(s.next)) s.next = -1;
    if (IsNone(sq)) s.next = -1;
  }
  // A chain that comes back to itself would keep items falling for ever: refused, naming the cell.
  {
    std::vector<uint8_t> state(squares_.size(), 0);  // 0 new, 1 on the walk, 2 done
    for (int start = 0; start < static_cast<int>(squares_.size()); ++start) {
      int sq = start;
      std::vector<int> walk;
      while (sq >= 0 && state[sq] == 0) {
        state[sq] = 1;
        walk.push_back(sq);
        sq = squares_[sq].next;
      }
      if (sq >= 0 && state[sq] == 1) {
        error_ = "cell " + CellName(squares_[sq].col, squares_[sq].row) + ": its fall chain leads back to it";
        return false;
      }
      // A finished walk is marked 2, so a later walk that joins it counts as a merge. Meeting a 1
      // means the walk has met itself.
      for (int w : walk) state[w] = 2;
    }
  }
  BuildChains();
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
    if (squares_[sq].isEnterPoint && !IsNone(sq)) enterSquares_.push_back(sq);
  marmaladeTargets_.assign(squares_.size(), {});
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
    marmaladeTargets_[sq] = layout.cells[sq].marmaladeTargets;
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < cols_; ++col) {
      const CellLayout& c = layout.cells[Index(col, row)];
      // Placing waits until all layers are on, since CanGoInto depends on the top layer. An item
      // meant for a hole, a closed cell or a cell already holding a spiral is left out without an
      // error.
      if (c.placesItem && !IsNone(Index(col, row)) && squares_[Index(col, row)].item < 0 &&
          CanGoInto(Index(col, row))) {
        int slot = NewItem(Index(col, row), c.itemType, c.color);
        // A negative colour asks for a random one. The four types listed have no colour and keep
        // the -1 NewItem gave them.
        if (c.color < 0 && items_[slot].type != ItemsTypes::MULTICOLOR &&
            items_[slot].type != ItemsTypes::SPIRAL && items_[slot].type != ItemsTypes::INGREDIENT &&
            items_[slot].type != ItemsTypes::INGREDIENT_ANIMAL)
          items_[slot].color = GenColor(Index(col, row));
        items_[slot].tutorialItem = true;
      }
    }
  return true;
}

// Caches the neighbour of each square on its four sides, with -1 for a wall or the edge. Squares
// are numbered row by row: on a board 5 wide, square 7 is column 2, row 1. Call it again after
// changing walls.
void Match3Core::BuildNeighbours() {
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    const int col = sq % cols_, row = sq / cols_;
    const Cell2 dirs[4] = {kDown, kUp, kLeft, kRight};
    for (int k = 0; k < 4; ++k) {
      const bool walled = (squares_[sq].walls & WallBit(dirs[k])) != 0;
      neighbours_[sq][k] = static_cast<int16_t>(walled ? -1 : GetSquare(col + dirs[k].x, row + dirs[k].y));
    }
  }
}

void Match3Core::AddLayer(int sq, SquareTypes type, int nth) {
  Layer l;
  l.type = type;
  // With no template for this type and depth, the layer keeps its default properties.
  if (const LayerTemplate* t = design_->Layer(type, nth)) l.t = *t;
  l.mainSquare = sq;
  l.covers.push_back(sq);
  int li = static_cast<int>(layers_.size());
  layers_.push_back(l);
  Square& s = squares_[sq];
  // A jelly layer lies under everything else on its cell.
  if (type == SquareTypes::JellyBlock)
    s.layers.insert(s.layers.begin(), li);
  else
    s.layers.push_back(li);
  // The type follows the topmost layer, so a jelly slipped in under another layer does not change
  // it.
  s.type = layers_[s.layers.back()].type;
  RefreshTop(sq);
}

// Splits the squares into fall chains, each stored from its lowest end (order 0) up to the cell
// where it starts. A square belongs to one chain, so a walk stops where it meets an earlier one.
// If enter square A falls to B and C, and D also falls to B, the chains are {C, B, A} and {D}.
void Match3Core::BuildChains() {
  const int n = static_cast<int>(squares_.size());
  std::vector<int> prevCount(n, 0);
  for (int sq = 0; sq < n; ++sq)
    if (squares_[sq].next >= 0) prevCount[squares_[sq].next]++;
  chains_.clear();
  std::vector<uint8_t> inChain(n, 0);
  auto walk = [&](int head) {
    std::vector<int> c;
    for (int sq = head; sq >= 0 && !IsNone(sq) && !inChain[sq]; sq = squares_[sq].next) {
      c.push_back(sq);
      inChain[sq] = 1;
    }
    std::reverse(c.begin(), c.end());
    if (!c.empty()) chains_.push_back(std::move(c));
  };
  // Enter squares are walked first so that a stretch fed from two sides goes to the chain with the
  // entry. An enter square already inside another chain gives an empty walk, which is not stored.
  for (int sq = 0; sq < n; ++sq)
    if (squares_[sq].isEnterPoint && !IsNone(sq)) walk(sq);
  for (int sq = 0; sq < n; ++sq)
    if (!IsNone(sq) && !inChain[sq] && prevCount[sq] == 0) walk(sq);
  for (int sq = 0; sq < n; ++sq)
    if (!IsNone(sq) && !inChain[sq]) walk(sq);
  for (int ci = 0; ci < static_cast<int>(chains_.size()); ++ci) {
    const auto& c = chains_[ci];
    bool usable = true, hasEnter = false;
    for (int k = 0; k < static_cast<int>(c.size()); ++k) {
      squares_[c[k]].orderInSequence = k;
      squares_[c[k]].chain = ci;
      // One undestroyable square cuts the whole chain off from refills, the part below it
      // included: `linkedEnterSquare` becomes false for all its squares.
      if (IsNone(c[k]) || IsUndestroyable(c[k])) usable = false;
      if (squares_[c[k]].isEnterPoint) hasEnter = true;
    }
    for (int sq : c) {
      squares_[sq].linkedEnterSquare = usable && hasEnter;
      squares_[sq].enterSquare = squares_[c.back()].isEnterPoint ? c.back() : -1;
    }
  }
}

void Match3Core::FillBoard() {
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    if (IsNone(sq) || !CanGoInto(sq) || squares_[sq].item >= 0) continue;
    // The first fill brings ingredients as the refills do.
    if (IngredientFor(sq)) {
      NewItem(sq, ItemsTypes::INGREDIENT, -1);
      continue;
    }
    int slot = NewItem(sq, ItemsTypes::NONE, -1);
    // The item starts colourless and is coloured afterwards, which is fine because GenColor looks
    // at the neighbours and not at the square itself. Squares are filled in index order, so cells
    // further on count as colourless unless the layout placed something there.
    items_[slot].color = GenColor(sq);
    CheckPlusFive(slot, true);
  }
}

void Match3Core::CheckPlusFive(int slot, bool building) {
  // Only a timed level draws: the others' streams stay as they were.
  if (limitType_ != LIMIT::TIME || items_[slot].type != ItemsTypes::NONE) return;
  // One chance in 5 during building, one in 30 later. The draw comes before the count below, so
  // the random stream moves on equally whether or not the limit is reached.
  if (rng_->Range(0, building ? 5 : 30) != 1) return;
  int carried = 0;
  // The `alive` test matters: a freed slot keeps its old `plusTime` until it is handed out again.
  for (const Item& it : items_)
    if (it.alive && it.plusTime) ++carried;
  if (carried >= kPlusTimeSpawnAmount) return;
  items_[slot].plusTime = true;
}

// ---------------------------------------------------------------- items

int Match3Core::NewItem(int sq, ItemsTypes type, int color) {
  // The square must be empty, as its item index is overwritten without freeing what it held.
  // Growing `items_` can move the storage, so pointers and references to items taken before this
  // call may dangle.
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(items_.size());
    items_.push_back({});
  }
  // Every hand-out starts from a clean item: nothing of the slot's previous life survives.
  Item& it = items_[slot];
  it = Item{};
  // Slots are reused but ids count upward, so an id tells a new item from the one that had the
  // slot before.
  it.id = nextItemId_++;
  it.type = type;
  it.color = (type == ItemsTypes::MULTICOLOR || type == ItemsTypes::SPIRAL ||
              type == ItemsTypes::INGREDIENT || type == ItemsTypes::INGREDIENT_ANIMAL)
                 ? -1
                 : color;
  it.square = sq;
  it.alive = true;
  if (type == ItemsTypes::TimeBomb) it.timer = bombTimer_;
  squares_[sq].item = slot;
  return slot;
}

void Match3Core::FreeItem(int slot) {
  Item& it = items_[slot];
  // Freeing twice does nothing. Without this the slot would be listed twice and later handed to
  // two items at once.
  if (!it.alive) return;
  // The square is cleared only if it still points at this slot, so a newer item standing there is
  // not lost.
  if (it.square >= 0 && squares_[it.square].item == slot) squares_[it.square].item = -1;
  it.alive = false;
  it.square = -1;
  freeSlots_.push_back(slot);
}

// Null for an index outside the board as well as for an empty square, so callers can pass a -1
// neighbour straight in.
const Item* Match3Core::ItemOn(int sq) const {
  if (sq < 0 || sq >= static_cast<int>(squares_.size())) return nullptr;
  int slot = squares_[sq].item;
  return slot >= 0 ? &items_[slot] : nullptr;
}

const Item* Match3Core::ItemById(uint32_t id) const {
  for (const Item& it : items_)
    if (it.alive && it.id == id) return &it;
  return nullptr;
}

// ---------------------------------------------------------------- squares

Match3Core::CrossList Match3Core::CrossNeighbours(int sq) const {
  CrossList out;
  for (Cell2 d : {kDown, kUp, kLeft, kRight}) {
    int n = Neighbor(sq, d, true);
    if (n >= 0 && !IsNone(n)) out.sq[out.count++] = n;
  }
  return out;
}

std::vector<int> Match3Core::GetAllNeghborsCross(int sq) const {
  CrossList c = CrossNeighbours(sq);
  return {c.begin(), c.end()};
}

const Layer* Match3Core::TopLayer(int sq) const {
  const Square& s = squares_[sq];
  return s.layers.empty() ? nullptr : &layers_[s.layers.back()];
}

// Caches what the top layer allows, so it has to run after every change to the square's layers.
// With no layer, items may move in and out. An undestroyable layer blocks both ways even if its
// template permits moving.
void Match3Core::RefreshTop(int sq) {
  const Layer* l = TopLayer(sq);
  uint8_t f = 0;
  if (!l || (l->t.canMoveIn && !l->t.undestroyable)) f |= Square::kIn;
  if (!l || (l->t.canMoveOut && !l->t.undestroyable)) f |= Square::kOut;
  if (l && l->t.undestroyable) f |= Square::kUndestroyable;
  if (l && (!l->t.canMoveIn || !l->t.canMoveOut || l->t.undestroyable)) f |= Square::kObstacle;
  squares_[sq].top = f;
}

// Finds the square that feeds this one. A teleport's entrance takes precedence over the four
// sides. Walls need no test here, because a walled neighbour's `next` cannot lead across the wall.
// If several neighbours feed the square, the first in the order down, up, left, right is returned.
int Match3Core::GetPreviousSquare(int sq) const {
  const Square& s = squares_[sq];
  if (s.teleportOrigin >= 0) return s.teleportOrigin;
  for (Cell2 d : {kDown, kUp, kLeft, kRight}) {
    int n = GetSquare(s.col + d.x, s.row + d.y);
    if (n >= 0 && !IsNone(n) && squares_[n].teleportDestination < 0 && squares_[n].next == sq) return n;
  }
  return -1;
}

// Walks up the feeding squares; the square itself is not tested. An enter square answers false at
// once, since its items do not depend on what lies above. The guard bounds the walk to the number
// of squares.
bool Match3Core::IsHaveSolidAbove(int sq) const {
  if (squares_[sq].isEnterPoint) return false;
  int guard = static_cast<int>(squares_.size());
  for (int p = GetPreviousSquare(sq); p >= 0 && guard-- > 0; p = GetPreviousSquare(p)) {
    if (IsNone(p)) return false;
    if (IsObstacle(p)) return true;
  }
  return false;
}

bool Match3Core::IsItemAbove(int sq) const {
  if (squares_[sq].isEnterPoint) return false;
  int guard = static_cast<int>(squares_.size());
  for (int p = GetPreviousSquare(sq); p >= 0 && guard-- > 0; p = GetPreviousSquare(p)) {
    // An obstacle ends the search before its own item is looked at, so an item held in it or
    // waiting above it does not count as one that can come down.
    if (IsNone(p) || IsObstacle(p)) return false;
    if (squares_[p].item >= 0) return true;
  }
  return false;
}

// Gives the last square an item at `origin` can fall to through empty open squares, or `origin`
// itself when it cannot move.
int Match3Core::GetNextSquareRecursively(int origin) const {
  int cur = origin;
  int steps = 0;
  int guard = static_cast<int>(squares_.size());
  while (guard-- > 0) {
    int nx = squares_[cur].next;
    if (nx < 0 || IsNone(nx) || squares_[nx].item >= 0 || !CanGoInto(nx)) break;
    // A teleport is passed only by an item that starts at its entrance.
    int jump =
        std::abs(squares_[nx].col - squares_[cur].col) + std::abs(squares_[nx].row - squares_[cur].row);
    // A plain step has distance 1. From an entrance at (2,5) to an exit at (6,0) it is 4 + 5 = 9,
    // so an item that began higher up stops on the entrance. A second call from there starts with
    // 0 steps, goes through and may fall on below the exit.
    if (jump >= 2 && steps >= 1) break;
    cur = nx;
    ++steps;
  }
  return cur;
}

// Lists the empty squares that a refill can reach: nothing solid above them, and a chain with an
// enter square and no undestroyable part.
std::vector<int> Match3Core::GetEmptySquares() const {
  std::vector<int> out;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
    if (IsFree(sq) && squares_[sq].item < 0 && !IsHaveSolidAbove(sq) && squares_[sq].linkedEnterSquare)
      out.push_back(sq);
  return out;
}

std::vector<int> Match3Core::GetItemsByRandomHalf() const {
  std::vector<int> simple;
  for (const Square& s : squares_)
    if (s.item >= 0 && items_[s.item].type == ItemsTypes::NONE && items_[s.item].nextType == ItemsTypes::NONE)
      simple.push_back(s.item);
  std::vector<int> out;
  // Takes every second item in board order, without drawing a random number. Of 5 items those at 1
  // and 3 are taken, of 4 those at 0 and 2, so an odd count rounds down and a single item gives
  // none.
  for (size_t i = simple.size() % 2; i < simple.size(); i += 2) out.push_back(simple[i]);
  return out;
}

// ---------------------------------------------------------------- colours

int Match3Core::GetMatchColorAround(int sq, int color) const {
  auto colorAt = [&](int s) {
    const Item* it = ItemOn(s);
    return it ? it->color : -1;
  };
  auto nearAndFar = [&](Cell2 d, int& nearC, int& farC) {
    nearC = farC = -1;
    int n = Neighbor(sq, d, true);
    if (n < 0) return;
    nearC = colorAt(n);
    int f = Neighbor(n, d, true);
    if (f >= 0) farC = colorAt(f);
  };
  int nearC, farC;
  nearAndFar(kDown, nearC, farC);
  int count = (nearC == color) + (farC == color);
  for (Cell2 d : {kUp, kRight, kLeft}) {
    nearAndFar(d, nearC, farC);
    // The count depends on the order of the sides: a near match restarts it at 1 and a far match
    // adds 1, so two matching cells above give 2. GenColor repeats this rule, and the two must be
    // changed together.
    if (nearC == color) count = 1;
    if (farC == color) count += 1;
  }
  return count;
}

int Match3Core::GenColor(int sq) {
  bool banned[8] = {};
  int bannedCount = 0;
  // `banned` has 8 places, so colours from 8 up are not generated.
  int limit = std::min(colorLimit_, 8);
  // GetMatchColorAround(sq, c) for every colour from one look at the neighbours: down, up, right, left.
  int nearC[4], farC[4];
  {
    const Cell2 dirs[4] = {kDown, kUp, kRight, kLeft};
    for (int k = 0; k < 4; ++k) {
      nearC[k] = farC[k] = -1;
      int n = Neighbor(sq, dirs[k], true);
      if (n < 0) continue;
      const Item* it = ItemOn(n);
      nearC[k] = it ? it->color : -1;
      int f = Neighbor(n, dirs[k], true);
      if (f < 0) continue;
      const Item* ft = ItemOn(f);
      farC[k] = ft ? ft->color : -1;
    }
  }
  auto around = [&](int color) {
    int count = (nearC[0] == color) + (farC[0] == color);
    for (int k = 1; k < 4; ++k) {
      if (nearC[k] == color) count = 1;
      if (farC[k] == color) count += 1;
    }
    return count;
  };
  for (int c = 0; c < limit; ++c)
    if (around(c) >= 2) {
      banned[c] = true;
      ++bannedCount;
    }
  int c = rng_->Range(0, limit);
  // With at most one colour left unbanned the first draw stands, even if it is banned. Past this
  // line at least two colours are free, so the redraw loop can end. With 6 colours, 5 banned ones
  // return here and 4 go on to redraw.
  if (bannedCount >= limit - 1) return c;
  while (banned[c]) c = rng_->Range(0, limit);
  return c;
}

// ---------------------------------------------------------------- events and state

std::vector<BoardEvent> Match3Core::TakeEvents() {
  // The swap leaves the queue empty, so each event is handed out once.
  std::vector<BoardEvent> out;
  out.swap(events_);
  return out;
}

// Condenses the board's state into one number for comparing two boards. Item ids, slot numbers and
// `plusTime` are left out, so boards that differ in those alone hash the same.
uint64_t Match3Core::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const Square& s : squares_) {
    mix(static_cast<uint64_t>(s.type));
    mix(s.layers.size());
    for (int li : s.layers) mix(static_cast<uint64_t>(layers_[li].type));
    mix(static_cast<uint64_t>(s.health));
    if (s.item >= 0) {
      const Item& it = items_[s.item];
      // Adding 1 turns colour -1 into 0, and the factor 16 keeps type and colour apart: type value
      // 2 with colour 3 gives 36.
      mix(static_cast<uint64_t>(it.type) * 16 + static_cast<uint64_t>(it.color + 1));
      if (it.type == ItemsTypes::TimeBomb) mix(static_cast<uint64_t>(it.timer));
    } else {
      mix(0xffff);
    }
  }
  mix(static_cast<uint64_t>(score_));
  mix(static_cast<uint64_t>(limit_));
  mix(static_cast<uint64_t>(moveID_));
  for (const BoardTarget& t : targets_) mix(static_cast<uint64_t>(t.counted));
  return h;
}

}  // namespace Fernlace::Scripts::Core::Board
