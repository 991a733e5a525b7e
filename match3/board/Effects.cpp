// Bonus effects on the data core: the striped line, the package's area, the multicolour's colour clear,
// the marmalade's neighbours and flights, and the combinations of two swapped bonus items; the level
// targets' counts; time bombs.
//
// Effects run at once in the step that fires them, in the order they were fired (a bonus item hit by
// another's effect fires after it). Each records when, within the step, the live board shows it
// (`BoardEvent::delay`) and how long the step holds the falls (`StepHold`), so the timed layer plays the
// same outcome with the effects' own timings.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core::Board {

namespace {
constexpr float kPackageBlast = 0.35f;  // the area is destroyed this long after the package fires
constexpr float kPackageHold = 1.05f;   // ... and the falls are held this long
constexpr float kPairGap = 0.2f;        // a colour clear takes its items two at a time, this far apart
constexpr float kColumnGap = 0.12f;     // a sweep's columns: one pipeline bunch (a fixed step) + 0.1 s
constexpr float kStripePackageWait = 0.1f;
constexpr float kLaunch = 0.5f;     // a flight's launch move
constexpr float kFlight = 1.0f;     // ... and its flight to the target
constexpr float kLightning = 1.4f;  // a bolt: 0.4 s out, 1.0 s growing
constexpr int kMarmaladeParts = 2;

bool Striped(ItemsTypes t) {
  return t == ItemsTypes::HORIZONTAL_STRIPED || t == ItemsTypes::VERTICAL_STRIPED;
}
}  // namespace

int Match3Core::SlotOf(uint32_t id) const {
  if (id == 0) return -1;
  for (int s = 0; s < static_cast<int>(items_.size()); ++s)
    if (items_[s].alive && items_[s].id == id) return s;
  return -1;
}

bool Match3Core::Explodable(int slot) const {
  return slot >= 0 && items_[slot].alive && Tpl(items_[slot]).ActivateByExplosion;
}

bool Match3Core::ArgItem(int slot) const {
  const Item& it = items_[slot];
  return Explodable(slot) && !it.needFall && !it.falling && !it.destroying;
}

void Match3Core::Remove(int slot) {
  if (slot < 0 || !items_[slot].alive) return;
  Emit({BoardEvent::Destroy, items_[slot].id, 0, -1, items_[slot].square});
  FreeItem(slot);
}

// ---------------------------------------------------------------- jelly and targets

bool Match3Core::HasJelly(int sq) const {
  for (int li : squares_[sq].layers)
    if (layers_[li].type == SquareTypes::JellyBlock) return true;
  return false;
}

void Match3Core::SetJelly(int sq) {
  if (sq < 0 || IsNone(sq) || HasJelly(sq)) return;
  AddLayer(sq, SquareTypes::JellyBlock, 0);
  Emit({BoardEvent::Hit, 0, 0, -1, sq, SquareTypes::JellyBlock});
}

void Match3Core::SpreadJellyOver(const std::vector<int>& squares) {
  bool any = false;
  for (int sq : squares) any |= sq >= 0 && HasJelly(sq);
  if (!any) return;
  for (int sq : squares) SetJelly(sq);
}

void Match3Core::SetTargets(std::vector<BoardTarget> targets) {
  targets_ = std::move(targets);
  spreadJelly_ = false;
  for (const BoardTarget& t : targets_) spreadJelly_ |= t.kind == BoardTarget::Spread;
}

int Match3Core::UsableSquares() const {
  int n = 0;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
    if (!IsNone(sq) && !IsUndestroyable(sq)) ++n;
  return n;
}

int Match3Core::JellySquares() const {
  int n = 0;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
    if (!IsNone(sq) && !IsUndestroyable(sq) && HasJelly(sq)) ++n;
  return n;
}

int Match3Core::LayersLeft(SquareTypes type) const {
  int n = 0;
  for (const Layer& l : layers_)
    if (l.alive && l.type == type) ++n;
  return n;
}

int Match3Core::TargetRemaining(int i) const {
  const BoardTarget& t = targets_[i];
  switch (t.kind) {
    case BoardTarget::Collect:
    case BoardTarget::Bottom:
    case BoardTarget::Animal:
      return std::max(0, t.wanted - t.counted);
    case BoardTarget::Layer:
      return LayersLeft(t.layer);
    case BoardTarget::Spread:
      return std::max(0, UsableSquares() - JellySquares());
    case BoardTarget::Score:
      return score_ >= t.wanted ? 0 : 1;
    case BoardTarget::Other:
      break;
  }
  return std::max(0, t.wanted);
}

bool Match3Core::TargetsReached() const {
  if (targets_.empty()) return false;
  for (int i = 0; i < static_cast<int>(targets_.size()); ++i)
    if (TargetRemaining(i) > 0) return false;
  return true;
}

void Match3Core::CountItem(int slot) {
  Item& it = items_[slot];
  if (it.counted) return;
  for (int i = 0; i < static_cast<int>(targets_.size()); ++i) {
    BoardTarget& t = targets_[i];
    if (t.kind != BoardTarget::Collect || it.color < 0) continue;
    if (t.color >= 0 && t.color != it.color) continue;
    if (t.counted >= t.wanted) continue;
    it.counted = true;
    t.counted++;
    Emit({BoardEvent::Counted, it.id, static_cast<uint32_t>(i), -1, it.square});
    return;
  }
}

void Match3Core::CountLayer(int sq, SquareTypes type) {
  for (int i = 0; i < static_cast<int>(targets_.size()); ++i) {
    BoardTarget& t = targets_[i];
    bool counts = (t.kind == BoardTarget::Layer && t.layer == type) ||
                  (t.kind == BoardTarget::Animal && type == SquareTypes::SolidAnimalBlock);
    if (!counts) continue;
    if (t.kind == BoardTarget::Animal) {
      // The box is open when its last animal layer goes.
      bool more = false;
      for (int li : squares_[sq].layers)
        more |= layers_[li].alive && layers_[li].type == SquareTypes::SolidAnimalBlock;
      if (more || t.counted >= t.wanted) continue;
      t.counted++;
    }
    Emit({BoardEvent::Counted, 0, static_cast<uint32_t>(i), -1, sq, type});
  }
}

// ---------------------------------------------------------------- time bombs

bool Match3Core::BombFailed() const {
  for (const Item& it : items_)
    if (it.alive && it.type == ItemsTypes::TimeBomb && it.timer <= 0) return true;
  return false;
}

void Match3Core::AddBombTurns(int turns) {
  for (Item& it : items_)
    if (it.alive && it.type == ItemsTypes::TimeBomb) it.timer = std::max(0, it.timer + turns);
}

// ---------------------------------------------------------------- the effect queue

void Match3Core::QueueEffect(int slot, float at, int exploderColor) {
  effects_.push_back({slot, items_[slot].id, at, exploderColor});
}

void Match3Core::RunEffects() {
  // Effects fired by effects join the end of the queue; a nested call drains it too.
  while (effectHead_ < effects_.size()) {
    PendingEffect e = effects_[effectHead_++];
    if (ItemGone(e.slot, e.id)) continue;
    FireLone(e);
  }
  effects_.clear();
  effectHead_ = 0;
}

void Match3Core::FireLone(const PendingEffect& e) {
  int slot = e.slot;
  int sq = items_[slot].square;
  switch (items_[slot].type) {
    case ItemsTypes::HORIZONTAL_STRIPED:
    case ItemsTypes::VERTICAL_STRIPED:
      DestroyLine(slot, sq, items_[slot].type == ItemsTypes::HORIZONTAL_STRIPED, e.at);
      Remove(slot);
      break;
    case ItemsTypes::PACKAGE:
      DestroyArea(slot, sq, e.at);
      Remove(slot);
      break;
    case ItemsTypes::MULTICOLOR: {
      if (squares_[sq].type == SquareTypes::WireBlock) DestroyBlock(sq, true);
      // The exploding item's colour, else any colour of the level: 0 .. colorLimit - 1.
      int color = e.exploderColor >= 0 ? e.exploderColor : rng_->Range(0, colorLimit_);
      DestroyColor(slot, color, e.at, false);
      Remove(slot);
      break;
    }
    case ItemsTypes::MARMALADE:
      MarmaladeFire(slot, ItemsTypes::NONE, e.at);
      break;
    default:
      Remove(slot);
      break;
  }
}

// ---------------------------------------------------------------- lone effects

void Match3Core::DestroyLine(int slot, int sq, bool horizontal, float at) {
  BoardEvent ev{BoardEvent::Effect, items_[slot].id, 0, -1, sq};
  ev.effect = horizontal ? BoardEvent::LineH : BoardEvent::LineV;
  ev.delay = at;
  Emit(ev);
  DestroyBlock(sq, true);
  std::vector<int> line;
  if (horizontal)
    for (int c = 0; c < cols_; ++c) line.push_back(Index(c, squares_[sq].row));
  else
    for (int r = 0; r < rows_; ++r) line.push_back(Index(squares_[sq].col, r));
  for (int s : line) {
    int it = squares_[s].item;
    if (it >= 0 && it != slot) DestroyItem(it, true, slot, at);
  }
  for (int s : line)
    if (squares_[s].item < 0) DestroyBlock(s, true);
}

void Match3Core::DestroyArea(int slot, int sq, float at) {
  BoardEvent ev{BoardEvent::Effect, items_[slot].id, 0, -1, sq};
  ev.effect = BoardEvent::Area;
  ev.delay = at;
  Emit(ev);
  Hold(at + kPackageHold);
  int c0 = squares_[sq].col, r0 = squares_[sq].row;
  for (int r = r0 - 1; r <= r0 + 1; ++r)
    for (int c = c0 - 1; c <= c0 + 1; ++c) {
      int s = GetSquare(c, r);
      if (s < 0) continue;
      int it = squares_[s].item;
      if (it >= 0 && it != slot && Explodable(it)) DestroyItem(it, true, slot, at + kPackageBlast);
    }
  DestroyBlock(sq, true);
}

void Match3Core::DestroyColor(int multi, int color, float at, bool jellySpread) {
  std::vector<int> targets;
  for (const Square& s : squares_) {
    int it = s.item;
    if (it >= 0 && it != multi && !items_[it].destroying && items_[it].color == color) targets.push_back(it);
  }
  int from = items_[multi].square;
  int n = 0;
  int per = std::min<int>(static_cast<int>(targets.size()), 2);
  float t = at;
  for (int it : targets) {
    if (!items_[it].alive || items_[it].destroying) continue;
    ++n;
    if (jellySpread) SetJelly(items_[it].square);
    BoardEvent ev{BoardEvent::Effect, items_[it].id, 0, from, items_[it].square};
    ev.effect = BoardEvent::Lightning;
    ev.delay = t;
    Emit(ev);
    Hold(t + kLightning);
    DestroyItem(it, true, multi, t);
    if (per > 0 && n % per == 0) t += kPairGap;
  }
  Hold(t + kPairGap);
}

void Match3Core::MarmaladeFire(int slot, ItemsTypes carried, float at) {
  int sq = items_[slot].square;
  if (squares_[sq].type == SquareTypes::WireBlock) {
    DestroyBlock(sq, true);
    StopDestroy(slot);
    return;
  }
  bool onJelly = HasJelly(sq);
  for (int n : CrossNeighbours(sq)) {
    int it = squares_[n].item;
    if (it < 0 || items_[it].type == ItemsTypes::INGREDIENT) continue;
    DestroyItem(it, true, -1, at);
    if (onJelly) SetJelly(n);
  }
  items_[slot].destroying = true;
  bool jellyTarget = false;
  for (const BoardTarget& t : targets_) jellyTarget |= t.kind == BoardTarget::Spread;
  bool setJelly = onJelly || jellyTarget || (lastSwitchedSquare_ >= 0 && HasJelly(lastSwitchedSquare_));
  if (!items_[slot].noMarmaladeLaunch) LaunchFlights(slot, carried, setJelly, at);
  DestroyBlock(sq, true);
  Remove(slot);
}

void Match3Core::LaunchFlights(int slot, ItemsTypes carried, bool setJelly, float at) {
  int sq = items_[slot].square;
  for (int k = 0; k < kMarmaladeParts; ++k) {
    MarmaladeFlight f;
    f.id = nextFlightId_++;
    f.from = sq;
    f.nextType = (carried == ItemsTypes::MULTICOLOR || carried == ItemsTypes::MARMALADE ||
                  carried == ItemsTypes::INGREDIENT)
                     ? ItemsTypes::NONE
                     : carried;
    f.setJelly = setJelly;
    f.fixedTargets = marmaladeTargets_[sq];
    FindFlightTarget(f);
    BoardEvent ev{BoardEvent::Effect, 0, f.id, sq,
                  f.targetItem ? items_[SlotOf(f.targetItem)].square : f.targetSquare};
    ev.effect = BoardEvent::Flight;
    ev.delay = at;
    Emit(ev);
    Hold(at + kLaunch + kFlight);
    flights_.push_back(std::move(f));
  }
}

// The target of a flight: the level's fixed cells first, then the first non-empty set of the
// preferences, the farthest candidate from the launch square that no other flight claims.
bool Match3Core::FindFlightTarget(MarmaladeFlight& f) {
  auto claimable = [&](int slot) {
    const Item& it = items_[slot];
    return it.alive && !it.destroying && (it.claimedBy == 0 || it.claimedBy == f.id);
  };
  auto claimItem = [&](int slot) {
    items_[slot].claimedBy = f.id;
    f.targetItem = items_[slot].id;
    f.targetSquare = -1;
    return true;
  };
  for (Cell2 c : f.fixedTargets) {
    int s = GetSquare(c.x, c.y);
    if (s >= 0 && squares_[s].item >= 0 && claimable(squares_[s].item)) return claimItem(squares_[s].item);
  }
  std::vector<int> set;  // item slots
  auto collect = [&](auto pred) {
    set.clear();
    for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
      int it = squares_[sq].item;
      if (it >= 0 && pred(sq, it) && claimable(it)) set.push_back(it);
    }
  };
  // 1. lonely or caged items
  collect([&](int sq, int it) { return ArgItem(it) && (CrossNeighbours(sq).empty() || !CanGoOut(sq)); });
  // 2. with jelly to lay: items on squares without jelly (replaces 1)
  if (f.setJelly) {
    std::vector<int> keep = set;
    collect([&](int sq, int it) { return Explodable(it) && !HasJelly(sq); });
    if (set.empty()) set = keep;
  }
  // 3. a sugar target: items on sugar squares (replaces the earlier ones)
  bool sugar = false;
  for (const BoardTarget& t : targets_)
    sugar |= t.kind == BoardTarget::Layer && t.layer == SquareTypes::SugarSquare;
  if (sugar) {
    std::vector<int> keep = set;
    collect([&](int sq, int it) { return Explodable(it) && squares_[sq].type == SquareTypes::SugarSquare; });
    if (set.empty()) set = keep;
  }
  // 4. the items right below ingredients
  if (set.empty())
    collect([&](int sq, int it) {
      int p = GetPreviousSquare(sq);
      const Item* above = p >= 0 ? ItemOn(p) : nullptr;
      return Explodable(it) && above && !Combinable(*above);
    });
  // 5. the first target's square kind
  if (set.empty() && !targets_.empty() && targets_[0].kind == BoardTarget::Layer) {
    SquareTypes kind = targets_[0].layer;
    collect([&](int sq, int it) { return ArgItem(it) && squares_[sq].type == kind; });
  }
  // 6. obstacles that can be destroyed: the square itself is the target
  if (set.empty()) {
    std::vector<int> squares;
    for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq)
      if (IsObstacle(sq) && !IsUndestroyable(sq) && !IsNone(sq) && TopLayer(sq)) squares.push_back(sq);
    if (!squares.empty()) {
      auto dist = [&](int s) {
        int dc = squares_[s].col - squares_[f.from].col, dr = squares_[s].row - squares_[f.from].row;
        return dc * dc + dr * dr;
      };
      // The farthest, the last of equals in board order.
      int far = squares[0];
      for (int s : squares)
        if (dist(s) >= dist(far)) far = s;
      f.targetItem = 0;
      f.targetSquare = far;
      return true;
    }
  }
  // 7. any explodable item
  if (set.empty()) collect([&](int, int it) { return Explodable(it); });
  if (set.empty()) return false;
  auto dist = [&](int slot) {
    int s = items_[slot].square;
    int dc = squares_[s].col - squares_[f.from].col, dr = squares_[s].row - squares_[f.from].row;
    return dc * dc + dr * dr;
  };
  // The farthest, the last of equals in board order.
  int far = set[0];
  for (int slot : set)
    if (dist(slot) >= dist(far)) far = slot;
  return claimItem(far);
}

void Match3Core::LandFlights() {
  auto flights = std::move(flights_);
  flights_.clear();
  for (MarmaladeFlight& f : flights) {
    int slot = SlotOf(f.targetItem);
    bool lost = f.targetItem ? (slot < 0 || items_[slot].destroying)
                             : (f.targetSquare < 0 || !TopLayer(f.targetSquare));
    if (lost) {
      // The target went while the flight was on its way: it picks another.
      f.targetItem = 0;
      f.targetSquare = -1;
      if (!FindFlightTarget(f)) continue;
      slot = SlotOf(f.targetItem);
    }
    if (f.targetItem) {
      int sq = items_[slot].square;
      items_[slot].claimedBy = 0;
      if (f.setJelly) SetJelly(sq);
      ItemsTypes t = items_[slot].type;
      // A plain target turns into the carried kind; anything else is destroyed with score.
      if (f.nextType == ItemsTypes::NONE || t != ItemsTypes::NONE) {
        DestroyItem(slot, true);
      } else {
        items_[slot].nextType = f.nextType;
        ChangeType(slot);
      }
    } else {
      DestroyBlock(f.targetSquare, false);
      if (f.setJelly) SetJelly(f.targetSquare);
    }
  }
  // Claims of flights that found nothing are let go.
  for (Item& it : items_) it.claimedBy = 0;
  RunEffects();
}

// ---------------------------------------------------------------- combinations

// The pair's handling, the dragged item's first (each kind hands a pair it does not handle to its
// partner). False when the pair is no combination (a bonus item and a plain one, a bomb).
bool Match3Core::FireCombination(int dragged, int partner) {
  ItemsTypes ta = items_[dragged].type, tb = items_[partner].type;
  if (!IsBonus(ta) && !IsBonus(tb)) return false;
  int sqA = items_[dragged].square, sqB = items_[partner].square;
  bool jelly = HasJelly(sqA) || HasJelly(sqB);
  // Multicolour decides first.
  if (ta == ItemsTypes::MULTICOLOR || tb == ItemsTypes::MULTICOLOR) {
    int m = ta == ItemsTypes::MULTICOLOR ? dragged : partner;
    int o = m == dragged ? partner : dragged;
    ItemsTypes to = items_[o].type;
    if (!(Combinable(items_[o]) || to == ItemsTypes::MULTICOLOR)) return false;
    if (to == ItemsTypes::TimeBomb || to == ItemsTypes::INGREDIENT || to == ItemsTypes::SPIRAL ||
        to == ItemsTypes::INGREDIENT_ANIMAL)
      return false;
    items_[m].destroying = true;
    if (to == ItemsTypes::NONE) {
      if (jelly) SetJelly(items_[o].square);
      DestroyColor(m, items_[o].color, 0, jelly);
      DestroyItem(o, true);
      RunEffects();
      Remove(m);
    } else if (to == ItemsTypes::MULTICOLOR) {
      DoubleSweep(m, o, jelly);
    } else {
      SetTypeByColor(m, o, jelly);
    }
    return true;
  }
  if (ta == ItemsTypes::MARMALADE || tb == ItemsTypes::MARMALADE) {
    int x = ta == ItemsTypes::MARMALADE ? dragged : partner;
    int y = x == dragged ? partner : dragged;
    ItemsTypes ty = items_[y].type;
    if (ty == ItemsTypes::NONE || !IsBonus(ty)) return false;
    uint32_t yid = items_[y].id;
    MarmaladeFire(x, ty, 0);
    if (!ItemGone(y, yid) && !items_[y].destroying) {
      if (ty == ItemsTypes::MARMALADE) {
        items_[y].destroying = true;
        MarmaladeFire(y, ItemsTypes::NONE, 0);
      } else {
        DestroyItem(y, true);
      }
    }
    return true;
  }
  if (Striped(ta) && Striped(tb)) {
    // The row and the column through the dragged item's square; the partner goes without score.
    items_[dragged].destroying = items_[partner].destroying = true;
    CountItem(dragged);
    CountItem(partner);
    Remove(partner);
    int sq = items_[dragged].square;
    for (bool h : {false, true}) {
      BoardEvent ev{BoardEvent::Effect, items_[dragged].id, 0, -1, sq};
      ev.effect = h ? BoardEvent::LineH : BoardEvent::LineV;
      Emit(ev);
    }
    std::vector<int> squares;
    for (int c = 0; c < cols_; ++c) squares.push_back(Index(c, squares_[sq].row));
    for (int r = 0; r < rows_; ++r)
      if (r != squares_[sq].row) squares.push_back(Index(squares_[sq].col, r));
    for (int s : squares) {
      int it = squares_[s].item;
      if (it == dragged) continue;
      if (it >= 0)
        DestroyItem(it, true, dragged, 0);
      else
        DestroyBlock(s, true);
    }
    DestroyBlock(sq, true);
    Remove(dragged);
    return true;
  }
  if ((Striped(ta) && tb == ItemsTypes::PACKAGE) || (ta == ItemsTypes::PACKAGE && Striped(tb))) {
    int striped = Striped(ta) ? dragged : partner;
    int package = striped == dragged ? partner : dragged;
    int psq = items_[package].square, ssq = items_[striped].square;
    std::vector<int> sources;
    for (int r = squares_[psq].row - 1; r <= squares_[psq].row + 1; ++r)
      for (int c = squares_[psq].col - 1; c <= squares_[psq].col + 1; ++c)
        sources.push_back(GetSquare(c, r, true));
    sources.push_back(ssq);
    std::vector<int> squares;
    std::vector<uint8_t> in(squares_.size(), 0);
    auto add = [&](int s) {
      if (!in[s]) {
        in[s] = 1;
        squares.push_back(s);
      }
    };
    for (size_t k = 0; k < sources.size(); ++k) {
      int src = sources[k];
      for (int c = 0; c < cols_; ++c) add(Index(c, squares_[src].row));
      for (int r = 0; r < rows_; ++r) add(Index(squares_[src].col, r));
      BoardEvent ev{BoardEvent::Effect, items_[striped].id, 0, -1, src};
      ev.effect = k % 2 == 0 ? BoardEvent::LineH : BoardEvent::LineV;
      ev.delay = kStripePackageWait;
      Emit(ev);
    }
    items_[striped].destroying = items_[package].destroying = true;
    for (int s : squares) {
      int it = squares_[s].item;
      if (it >= 0 && it != striped && it != package) DestroyItem(it, true, striped, kStripePackageWait);
    }
    for (int s : squares)
      if (squares_[s].item < 0) DestroyBlock(s, true);
    DestroyBlock(ssq, true);
    DestroyBlock(psq, true);
    CountItem(striped);
    CountItem(package);
    Remove(striped);
    Remove(package);
    Hold(kStripePackageWait);
    return true;
  }
  if (ta == ItemsTypes::PACKAGE && tb == ItemsTypes::PACKAGE) {
    DestroyItem(dragged, true);
    DestroyItem(partner, true);
    return true;
  }
  return false;
}

void Match3Core::SetTypeByColor(int multi, int partner, bool jellySpread) {
  ItemsTypes kind = items_[partner].type;
  int color = items_[partner].color;
  std::vector<int> half;
  for (int s : GetItemsByRandomHalf())
    if (s != multi && items_[s].type == ItemsTypes::NONE) half.push_back(s);
  std::vector<uint32_t> ids;
  for (int s : half) ids.push_back(items_[s].id);
  // The partner fires first.
  DestroyItem(partner, true);
  RunEffects();
  int from = items_[multi].square;
  float t = 0;
  int n = 0, per = std::min<int>(static_cast<int>(half.size()), 2);
  for (size_t k = 0; k < half.size(); ++k) {
    int s = half[k];
    if (ItemGone(s, ids[k]) || items_[s].destroying) continue;
    ++n;
    if (jellySpread) SetJelly(items_[s].square);
    int sq = items_[s].square;
    items_[s].nextType = Striped(kind) ? (rng_->Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED
                                                                 : ItemsTypes::HORIZONTAL_STRIPED)
                                       : kind;
    ChangeType(s);
    BoardEvent ev{BoardEvent::Effect, 0, 0, from, sq};
    ev.effect = BoardEvent::Lightning;
    ev.delay = t;
    Emit(ev);
    Hold(t + kLightning);
    if (per > 0 && n % per == 0) t += kPairGap;
  }
  t += kPairGap;
  if (kind == ItemsTypes::MARMALADE) {
    // The new marmalades stay on the board.
    Hold(t);
    Remove(multi);
    return;
  }
  DestroyColor(multi, color, t, jellySpread);
  Remove(multi);
}

void Match3Core::DoubleSweep(int a, int b, bool jellySpread) {
  // The partner goes at once; then every column from the left, one bunch each.
  items_[b].destroying = true;
  Remove(b);
  int from = items_[a].square;
  float t = 0;
  for (int c = 0; c < cols_; ++c) {
    std::vector<int> column;
    for (int r = 0; r < rows_; ++r) {
      int it = squares_[Index(c, r)].item;
      if (it >= 0 && it != a && !items_[it].destroying) column.push_back(it);
    }
    for (int it : column) {
      if (items_[it].type == ItemsTypes::MARMALADE) items_[it].noMarmaladeLaunch = true;
      if (jellySpread) SetJelly(items_[it].square);
      BoardEvent ev{BoardEvent::Effect, items_[it].id, 0, from, items_[it].square};
      ev.effect = BoardEvent::Lightning;
      ev.delay = t;
      Emit(ev);
    }
    NewHitRound();
    for (int it : column)
      if (items_[it].alive) DestroyItem(it, true, -1, t);
    RunEffects();
    t += kColumnGap;
  }
  Hold(t + kLightning);
  Remove(a);
}

}  // namespace Fernlace::Scripts::Core::Board
