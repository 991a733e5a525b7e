// Play on the data core: the swap and its judgement, destruction with its guards, layer hits, falls
// and refills, the settle cycle, the turn end, recolouring and the legal moves.
#include <algorithm>

#include "engine/core/Log.h"
#include "match3/board/Match3Core.h"

namespace Fernlace::Scripts::Core::Board {

namespace {
bool Pair(ItemsTypes a, ItemsTypes b, ItemsTypes x, ItemsTypes y) {
  return (a == x && b == y) || (a == y && b == x);
}
bool BonusOrAnimal(ItemsTypes t) {
  return IsBonus(t) || t == ItemsTypes::INGREDIENT_ANIMAL;
}
}  // namespace

// ---------------------------------------------------------------- swap

bool Match3Core::ValidSwap(Move m) const {
  // The range test comes first because ValidPair and Neighbor are then called with these numbers
  // as square indexes. A negative or too large index makes the swap invalid.
  if (m.a < 0 || m.b < 0 || m.a >= static_cast<int>(squares_.size()) ||
      m.b >= static_cast<int>(squares_.size()))
    return false;
  bool neighbours = false;
  // Adjacency is whatever Neighbor reports in the four directions from m.a, so it is not worked
  // out from the difference of the two indexes.
  for (Cell2 d : {kLeft, kRight, kUp, kDown})
    if (Neighbor(m.a, d, true) == m.b) neighbours = true;
  return neighbours && ValidPair(m);
}

// Needs both indexes in range and does not test adjacency; ValidSwap and ScanMoves settle that
// first. A true result also promises that both squares hold an item, which JudgeInPlace relies on
// when it uses the slots as indexes.
bool Match3Core::ValidPair(Move m) const {
  if (squares_[m.a].type == SquareTypes::WireBlock || squares_[m.b].type == SquareTypes::WireBlock)
    return false;
  int a = squares_[m.a].item, b = squares_[m.b].item;
  if (a < 0 || b < 0) return false;
  if (!CanGoOut(m.a) || !CanGoOut(m.b)) return false;
  // An item that is falling, about to fall or being destroyed cannot be swapped.
  for (int s : {a, b})
    if (items_[s].falling || items_[s].destroying || items_[s].needFall) return false;
  return true;
}

bool Match3Core::MatchAt(int sq) const {
  const int color = KeyAt(sq);
  // A negative key stands for nothing that can match, so two such squares side by side never count
  // as a run.
  if (color < 0) return false;
  // A straight run of three through the square answers at once; anything else takes the full search.
  for (Cell2 axis : {kRight, kDown}) {
    // The count starts at 1 for the square itself and grows in both directions along the axis. Two
    // equal keys on one side and none on the other give 3, and so does one on each side.
    int len = 1;
    for (Cell2 d : {axis, -axis})
      for (int n = Neighbor(sq, d, true); n >= 0 && KeyAt(n) == color; n = Neighbor(n, d, true)) ++len;
    if (len >= 3) return true;
  }
  // Reached when neither straight line gives three, so a match of another shape is still found.
  return AnyMatchAround(sq);
}

// Swaps the pair, judges it and swaps it back: the board is left as it was.
bool Match3Core::JudgeInPlace(Move m, std::vector<Combine>* combinesOut) {
  // Both squares must hold items here, as ValidPair guarantees; an empty square's -1 would be used
  // as an index.
  int a = squares_[m.a].item, b = squares_[m.b].item;
  const Item& A = items_[a];
  const Item& B = items_[b];
  ItemsTypes t1 = A.type, t2 = B.type;
  const ItemTemplate& ta = Tpl(A);
  const ItemTemplate& tb = Tpl(B);
  bool multi = t1 == ItemsTypes::MULTICOLOR || t2 == ItemsTypes::MULTICOLOR;
  // A multicolour has nothing to do with these partners (with a bomb or an animal it would stay
  // "destroying" for good).
  if (Pair(t1, t2, ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT) ||
      Pair(t1, t2, ItemsTypes::MULTICOLOR, ItemsTypes::SPIRAL) ||
      Pair(t1, t2, ItemsTypes::MULTICOLOR, ItemsTypes::TimeBomb) ||
      Pair(t1, t2, ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT_ANIMAL))
    return false;

  // Three records describe where an item stands: the square's slot, the item's own square and,
  // while keyed_ is set, the key table. All three are exchanged here and again after the search;
  // leaving one out would make the match search read a board that does not exist.
  std::swap(squares_[m.a].item, squares_[m.b].item);
  items_[a].square = m.b;
  items_[b].square = m.a;
  if (keyed_) std::swap(key_[m.a], key_[m.b]);
  bool matched = false;
  if (combinesOut) {
    // Matches around m.b come first, then those around m.a that share no item with one already
    // listed. A match that reaches both squares is thus handed to the caller once and not counted
    // twice in the combo.
    std::vector<Combine> combines = GetMatchesAround(m.b);
    for (Combine& c : GetMatchesAround(m.a)) {
      bool shared = false;
      for (const Combine& k : combines)
        for (int s : c.items) shared |= std::find(k.items.begin(), k.items.end(), s) != k.items.end();
      if (!shared) combines.push_back(std::move(c));
    }
    matched = !combines.empty();
    *combinesOut = std::move(combines);
  } else {
    matched = MatchAt(m.b) || MatchAt(m.a);
  }
  // The swap is undone before the verdict, so each return below leaves the board as it was found.
  std::swap(squares_[m.a].item, squares_[m.b].item);
  items_[a].square = m.a;
  items_[b].square = m.b;
  if (keyed_) std::swap(key_[m.a], key_[m.b]);

  if (matched) return true;
  // No match was made, so only the kinds of the two items can still justify the swap. This covers
  // a multicolour with a Combinable partner, two multicolours, and two Combinable items that are
  // neither plain nor ingredients.
  bool switchBonus = (multi && (ta.Combinable || tb.Combinable)) ||
                     (t1 == ItemsTypes::MULTICOLOR && t2 == ItemsTypes::MULTICOLOR) ||
                     (t1 != ItemsTypes::NONE && t1 != ItemsTypes::INGREDIENT && t2 != ItemsTypes::NONE &&
                      t2 != ItemsTypes::INGREDIENT && ta.Combinable && tb.Combinable);
  // Any one of these reasons is enough. A bonus beside a plain item passes by the inequality, for
  // example, while two plain items without a match need freeMove.
  bool some = switchBonus || freeMove || (IsBonus(t1) != IsBonus(t2)) || multi;
  bool never = t1 == ItemsTypes::TimeBomb && t2 == ItemsTypes::TimeBomb;
  // As soon as one side is a bonus or an animal, both templates must allow CombinableWithBonus.
  // This veto overrides freeMove, but not a match, which has returned already.
  bool refused =
      (BonusOrAnimal(t1) || BonusOrAnimal(t2)) && (!ta.CombinableWithBonus || !tb.CombinableWithBonus);
  return some && !never && !refused;
}

// Answers what a swap would do without emitting events or spending a move. The const_cast is
// needed because JudgeInPlace changes the board for a moment and then restores it.
bool Match3Core::WouldAccept(Move m) const {
  if (Busy() || !ValidSwap(m)) return false;
  return const_cast<Match3Core*>(this)->JudgeInPlace(m, nullptr);
}

std::vector<Move> Match3Core::LegalMoves() const {
  std::vector<Move> out;
  ScanMoves(&out);
  return out;
}

// Passing no list makes ScanMoves stop at the first legal pair, which is cheaper than asking
// whether LegalMoves is empty.
bool Match3Core::HasLegalMove() const {
  return ScanMoves(nullptr);
}

// The pair must already be known to be neighbours and in range; ScanMoves builds it from Neighbor.
// The cheap tests run before the board is swapped for the judgement.
bool Match3Core::PairLegal(Move m) const {
  if (!ValidPair(m)) return false;
  const Item& A = items_[squares_[m.a].item];
  const Item& B = items_[squares_[m.b].item];
  // Two plain items of one colour change nothing by swapping.
  if (!freeMove && A.type == ItemsTypes::NONE && B.type == ItemsTypes::NONE && A.color == B.color)
    return false;
  return const_cast<Match3Core*>(this)->JudgeInPlace(m, nullptr);
}

// Packs the properties of a square and its item that bear on a swap into one number, so ScanMoves
// can detect a change with one comparison. The item's id is not part of it: another item with the
// same type, colour and flags leaves the signature as it was.
uint64_t Match3Core::MoveSignature(int sq) const {
  const Square& s = squares_[sq];
  uint64_t v = static_cast<uint64_t>(static_cast<uint16_t>(RawKey(sq)));
  v |= static_cast<uint64_t>(s.top) << 16 | static_cast<uint64_t>(static_cast<uint8_t>(s.type)) << 24;
  // Bit 32 says that an item is present, bits 33 to 40 hold its type, 41 to 56 its colour and 57
  // to 59 the three state flags. An empty square leaves them all zero and so differs from one
  // holding an item of type value 0.
  if (s.item >= 0) {
    const Item& it = items_[s.item];
    v |= uint64_t{1} << 32 | static_cast<uint64_t>(static_cast<uint8_t>(it.type)) << 33;
    v |= static_cast<uint64_t>(static_cast<uint16_t>(it.color)) << 41;
    v |= static_cast<uint64_t>(it.falling) << 57 | static_cast<uint64_t>(it.destroying) << 58 |
         static_cast<uint64_t>(it.needFall) << 59;
  }
  return v;
}

// Returns whether a legal pair exists and, when given a list, appends each one to it. Only right
// and down are tried, since left and up would name the same pairs from the other side. While the
// board is busy the answer is false, which does not mean that no move exists.
bool Match3Core::ScanMoves(std::vector<Move>* out) const {
  if (Busy()) return false;
  KeyScope keys(*this);
  const int n = static_cast<int>(squares_.size());
  if (!out) {
    // Is there one: the first legal pair ends the search (the list's memory is neither used nor
    // changed).
    for (int sq = 0; sq < n; ++sq)
      for (Cell2 d : {kRight, kDown}) {
        const int nb = Neighbor(sq, d, true);
        if (nb >= 0 && PairLegal({sq, nb})) return true;
      }
    return false;
  }
  // The list: only pairs whose judgement read a square that changed since the last list are judged
  // again.
  std::bitset<256> changed;
  // Old answers count only if a list was built before under the same freeMove, because that flag
  // changes the verdict on pairs that make no match. With fullMatchScan set, everything is judged
  // again. The bit sets used here hold 256 squares, which bounds the board size.
  const bool known = movesKnown_ && movesFreeMove_ == freeMove && !fullMatchScan;
  for (int sq = 0; sq < n; ++sq) {
    // The new signature is compared before it overwrites the stored one. When the old answers do
    // not count, each square is marked as changed.
    const uint64_t sig = MoveSignature(sq);
    if (!known || sig != movesSig_[sq]) changed.set(sq);
    movesSig_[sq] = sig;
  }
  pairLegal_.resize(2 * n);
  pairReads_.resize(2 * n);
  bool any = false;
  for (int sq = 0; sq < n; ++sq) {
    for (int k = 0; k < 2; ++k) {
      const int nb = Neighbor(sq, k == 0 ? kRight : kDown, true);
      if (nb < 0) continue;
      // Each square owns two entries, the pair to its right and the pair below. Square 5 uses
      // entries 10 and 11.
      const int p = 2 * sq + k;
      if (!known || (pairReads_[p] & changed).any()) {
        std::bitset<256>& reads = pairReads_[p];
        // The old set is emptied and both ends are entered by hand, so a pair turned down early
        // still depends on its own two squares. While reads_ points here the judgement's reads
        // belong to this pair; it is cleared at once so that later reads are not added to it.
        reads.reset();
        reads.set(sq);
        reads.set(nb);
        reads_ = &reads;
        pairLegal_[p] = PairLegal({sq, nb});
        reads_ = nullptr;
      }
      // Pairs that were not judged again arrive here with their stored answer, so the list is
      // complete and keeps board order.
      if (!pairLegal_[p]) continue;
      any = true;
      out->push_back({sq, nb});
    }
  }
  movesKnown_ = true;
  movesFreeMove_ = freeMove;
  return any;
}

// Clears the one-match protection on all slots before a player's move, so protection left from an
// earlier change cannot shield an item from the new move.
void Match3Core::EndStandingProtection() {
  for (Item& it : items_) it.dontDestroyForThisCombine = false;
}

// Checks and books a swap but destroys nothing; that starts with the next Step. Invalid leaves no
// trace in the events, while Refused emits the swap there and back. An accepted swap blocks
// further ones until TurnEnd.
SwapResult Match3Core::Swap(Move m) {
  if (Busy() || dragBlocked_ || !ValidSwap(m)) return SwapResult::Invalid;
  EndStandingProtection();
  std::vector<Combine> combines;
  bool accepted = JudgeInPlace(m, &combines);
  // The judgement has put the items back, so a is still the item on m.a and b the one on m.b.
  int a = squares_[m.a].item, b = squares_[m.b].item;
  Emit({BoardEvent::SwapForth, items_[a].id, items_[b].id, m.a, m.b});
  if (!accepted) {
    // The squares are named in reverse because after SwapForth the first item is seen standing on
    // m.b.
    Emit({BoardEvent::SwapBack, items_[a].id, items_[b].id, m.b, m.a});
    return SwapResult::Refused;
  }
  std::swap(squares_[m.a].item, squares_[m.b].item);
  items_[a].square = m.b;
  items_[b].square = m.a;
  dragBlocked_ = true;
  thrivingDestroyed_ = false;
  combo_ = 0;
  cycles_ = 0;
  // A free move is spent in place of one from the limit, and limits of other kinds are not touched
  // by a swap.
  if (freeMove) {
    freeMove = false;
  } else if (limitType_ == LIMIT::MOVES) {
    --limit_;
  }
  ++moveID_;
  lastSwitchedSquare_ = m.b;
  combo_ += static_cast<int>(combines.size());
  if (spreadJelly_)
    for (const Combine& c : combines) {
      std::vector<int> sqs;
      for (int s : c.items) sqs.push_back(items_[s].square);
      SpreadJellyOver(sqs);
    }
  Item& A = items_[a];
  Item& B = items_[b];
  // The bonus a match earns goes to the swapped item of the match's colour, A being asked first.
  // Only nextType is set here; ChangeType makes the new item during the destroy step.
  for (const Combine& c : combines) {
    if (c.nextType == ItemsTypes::NONE) continue;
    if (c.color == A.color)
      A.nextType = c.nextType;
    else if (c.color == B.color)
      B.nextType = c.nextType;
  }
  pending_.clear();
  bool pairOfBonus = A.type != ItemsTypes::NONE && B.type != ItemsTypes::NONE && Tpl(A).CombinableWithBonus &&
                     Tpl(B).CombinableWithBonus;
  // When two special items can combine, nothing is queued even if they also match. Both then reach
  // DestroyBunch intact, where FireCombination can take them.
  if (!pairOfBonus) {
    // An item shared by two matches is queued once. The id is stored beside the slot because slots
    // are reused, and DestroyBunch must not destroy a later tenant.
    for (const Combine& c : combines)
      for (int s : c.items)
        if (std::find_if(pending_.begin(), pending_.end(), [&](auto& p) { return p.first == s; }) ==
            pending_.end())
          pending_.push_back({s, items_[s].id});
  }
  swapBunch_ = true;
  moveTurn_ = true;
  swapA_ = A.id;
  swapB_ = B.id;
  // From here Step takes over: destroy, fall, match, and round again until the turn ends.
  phase_ = StepKind::Destroy;
  return SwapResult::Accepted;
}

// Fires a bonus item in place, as a move of its own. Unlike Swap it destroys at once, so the phase
// goes straight to Fall. An empty square or an item that is no bonus is turned down before
// anything is spent.
bool Match3Core::Detonate(int sq) {
  if (Busy() || dragBlocked_ || sq < 0 || sq >= static_cast<int>(squares_.size())) return false;
  int slot = squares_[sq].item;
  if (slot < 0 || !IsBonus(items_[slot].type)) return false;
  EndStandingProtection();
  if (!freeMove && limitType_ == LIMIT::MOVES) --limit_;
  ++moveID_;
  thrivingDestroyed_ = false;
  combo_ = 0;
  cycles_ = 0;
  dragBlocked_ = true;
  moveTurn_ = true;
  // A new hit round lets squares struck in an earlier round be hit again.
  NewHitRound();
  stepHold_ = 0;
  DestroyItem(slot, false);
  RunEffects();
  phase_ = StepKind::Fall;
  return true;
}

// ---------------------------------------------------------------- destruction

void Match3Core::StopDestroy(int slot) {
  Item& it = items_[slot];
  it.destroyNext = false;
  it.destroying = false;
}

// The common way out for an item, whether matched, tapped, collected or struck by an effect. With
// byEffect set, the protection flags are ignored. The exploder only supplies a colour to a queued
// bonus effect, and at is the delay passed on with the effect.
void Match3Core::DestroyItem(int slot, bool byEffect, int exploder, float at) {
  if (slot < 0 || !items_[slot].alive) return;
  int sq = items_[slot].square;
  // A multicolour hits the wire and fires all the same; every other kind stays held.
  if (squares_[sq].type == SquareTypes::WireBlock &&
      !(items_[slot].type == ItemsTypes::MULTICOLOR && !items_[slot].destroying)) {
    // An item held by a wire loses the wire and stays.
    DestroyBlock(sq, true);
    StopDestroy(slot);
    return;
  }
  {
    const Item& it = items_[slot];
    bool protectedNow = it.dontDestroyForThisCombine || it.dontDestroyOnThisMove || it.needFall;
    // An item that may not be destroyed now also loses its destroyNext mark. Otherwise the mark
    // would linger, and MarkMatches would take the item as already matched.
    if (!Tpl(it).ActivateByExplosion || (!byEffect && protectedNow)) {
      StopDestroy(slot);
      return;
    }
    // An ingredient goes only from a square with no next one, that is, at the end of its path.
    // Higher up, hits pass it by.
    if (it.type == ItemsTypes::INGREDIENT && squares_[sq].next >= 0) return;
    // Two effects may reach the same item, or a chain may come back to it. Stopping here keeps
    // score and counts to one per item, which is why the flag is set before the bookkeeping below.
    if (it.destroying) return;
  }
  items_[slot].destroying = true;
  score_ += 10;
  collected_[static_cast<int>(items_[slot].type)]++;
  CountItem(slot);
  if (items_[slot].plusTime) {
    items_[slot].plusTime = false;
    Emit({BoardEvent::PlusTime, items_[slot].id, 0, -1, sq});
  }
  ItemsTypes kind = items_[slot].type;
  // These kinds leave at once: they do not hit the square under them and ignore a pending type
  // change.
  if (kind == ItemsTypes::SPIRAL || kind == ItemsTypes::INGREDIENT || kind == ItemsTypes::INGREDIENT_ANIMAL) {
    Emit({BoardEvent::Destroy, items_[slot].id, 0, -1, sq});
    FreeItem(slot);
    return;
  }
  if (IsBonus(kind)) {
    // A bonus item fires its effect; it leaves the board when the effect has run.
    QueueEffect(slot, at, exploder >= 0 ? items_[exploder].color : -1);
    return;
  }
  if (kind == ItemsTypes::TimeBomb) {
    BoardEvent e{BoardEvent::Effect, items_[slot].id, 0, -1, sq};
    e.effect = BoardEvent::BombBlast;
    e.delay = at;
    Emit(e);
  }
  // The plain kind's end: one hit on the square, then the pending type change or the return to the
  // pool. A bomb hits only its own square.
  DestroyBlock(sq, true);
  // In the win sequence the counter limits how many items turn into something new. Changes up to
  // kWinSequenceChanges - 1 go through; from then on the pending type is dropped and the item is
  // simply destroyed.
  if (items_[slot].nextType != ItemsTypes::NONE && winSequence && ++finishBonusCounter >= kWinSequenceChanges)
    items_[slot].nextType = ItemsTypes::NONE;
  // The old item is still marked destroying here, so ChangeType puts the new one on the square and
  // leaves the old slot to be freed at the end of this method.
  if (items_[slot].nextType != ItemsTypes::NONE) ChangeType(slot);
  // Protection keeps an item from plain matches; an effect aimed at it takes it all the same.
  if (!byEffect && (items_[slot].dontDestroyOnThisMove || items_[slot].dontDestroyForThisCombine)) {
    StopDestroy(slot);
    return;
  }
  // The event is built and sent before FreeItem, while the slot still describes this item. A
  // negative colour is reported as 0.
  BoardEvent gone{BoardEvent::Destroy, items_[slot].id, 0, -1, sq};
  if (scoringBunch_) gone.scoreColor = std::max(0, items_[slot].color);
  Emit(gone);
  FreeItem(slot);
}

// Changes an item at once, outside any match. It returns false for a bad square, an empty one, an
// item being destroyed or the plain type NONE, which nextType uses to mean that no change is
// pending.
bool Match3Core::SetType(int sq, ItemsTypes type, bool protect, bool destroyBlock) {
  if (sq < 0 || sq >= static_cast<int>(squares_.size()) || type == ItemsTypes::NONE) return false;
  int slot = squares_[sq].item;
  if (slot < 0 || items_[slot].destroying) return false;
  items_[slot].nextType = type;
  ChangeType(slot, protect, destroyBlock);
  return true;
}

// Takes an item off by id without score, target count or a Destroy event of its own. The alive
// test matters because a freed slot may still carry its former id. An unknown id does nothing.
void Match3Core::RemoveItem(uint32_t id) {
  for (int s = 0; s < static_cast<int>(items_.size()); ++s) {
    if (!items_[s].alive || items_[s].id != id) continue;
    FreeItem(s);
    FindMatches();  // a running pass refills it anyway
    return;
  }
}

// A type change is a replacement: a new item with a new id takes over the square and the colour,
// and the Change event ties the two ids together. Ids held from before the change no longer name
// the item on the square.
void Match3Core::ChangeType(int slot, bool protect, bool destroyBlock) {
  if (items_[slot].nextType == ItemsTypes::NONE) return;
  int sq = items_[slot].square;
  ItemsTypes type = items_[slot].nextType;
  int color = items_[slot].color;
  uint32_t oldId = items_[slot].id;
  int fresh = NewItem(sq, type, color);  // may grow the slots: no references held across it
  items_[fresh].dontDestroyForThisCombine = protect;
  Emit({BoardEvent::Change, oldId, items_[fresh].id, -1, sq});
  items_[slot].nextType = ItemsTypes::NONE;
  if (destroyBlock) DestroyBlock(sq, true);
  // A destroying old item is left to the destruction that runs; it no longer holds the square.
  if (!items_[slot].destroying) {
    items_[slot].square = -1;
    items_[slot].alive = false;
    freeSlots_.push_back(slot);
  }
}

// One hit on a square: it may destroy a spiral there or next to it, then damages the top layer.
// With destroyTarget false, layers marked cannotBeDestroy resist.
void Match3Core::DestroyBlock(int sq, bool destroyTarget) {
  Square& s = squares_[sq];
  // A square takes at most one hit per round, however many matched items or effects touch it. The
  // mark is set before the recursion below, which also keeps neighbouring squares from hitting
  // each other endlessly.
  if (s.destroyIteration == hitRound_) return;
  s.destroyIteration = hitRound_;
  if (IsNone(sq) || IsUndestroyable(sq)) return;
  // Only a square that items can enter passes the blow on to spirals. A neighbour reached this way
  // holds a spiral itself, so it takes the other branch and the hit spreads no further.
  if (CanGoInto(sq)) {
    int own = s.item;
    bool ownSpiral = own >= 0 && items_[own].type == ItemsTypes::SPIRAL;
    if (!ownSpiral) {
      for (int n : CrossNeighbours(sq)) {
        int ni = squares_[n].item;
        if (CanGoInto(n) && ni >= 0 && items_[ni].type == ItemsTypes::SPIRAL) DestroyBlock(n, false);
      }
    } else {
      DestroyItem(own, true);
    }
  }
  const Layer* top = TopLayer(sq);
  if (!top) return;
  // A jelly block does not lose its layer to a hit.
  if ((top->t.cannotBeDestroy && !destroyTarget) || squares_[sq].type == SquareTypes::JellyBlock) return;
  Emit({BoardEvent::Hit, 0, 0, -1, sq, top->type});
  score_ += top->t.score;
  // An animal block gives up a layer only after animalHealth_ / 3 hits. With 10 that is every
  // third hit; with 2 the division gives 0 and the floor makes it every hit. The score above is
  // paid for each hit, not for each layer.
  if (top->type == SquareTypes::SolidAnimalBlock) {
    Square& a = squares_[sq];
    a.health = std::max(0, a.health - 1);
    a.desCount++;
    // At least one hit per layer, whatever the record's health.
    if (a.desCount >= std::max(1, animalHealth_ / 3)) {
      a.desCount = 0;
      RemoveLayer(sq);
    }
  } else {
    RemoveLayer(sq);
  }
}

// Removes the top layer of a square. One layer may cover several squares, so it is taken from the
// stack of each, and each gets its type from whatever lies on top afterwards.
void Match3Core::RemoveLayer(int sq) {
  if (squares_[sq].layers.empty()) return;
  int li = squares_[sq].layers.back();
  Layer& l = layers_[li];
  // The record stays in layers_ and is only marked dead, because the squares refer to layers by
  // index and erasing it would shift the others.
  l.alive = false;
  // Noted for ThrivingGrowth, which skips its growth at the end of a turn in which such a block
  // was removed.
  if (l.type == SquareTypes::ThrivingBlock) thrivingDestroyed_ = true;
  CountLayer(sq, l.type);
  for (int c : l.covers) {
    auto& st = squares_[c].layers;
    st.erase(std::remove(st.begin(), st.end(), li), st.end());
    squares_[c].type = st.empty() ? SquareTypes::EmptySquare : layers_[st.back()].type;
    RefreshTop(c);
  }
}

void Match3Core::DestroyBunch() {
  // The list is taken over first and the member cleared, since a moved-from vector has no promised
  // content and pending_ must be empty for whatever is queued next.
  auto bunch = std::move(pending_);
  pending_.clear();
  // A match's items show their score where they were; what their effects destroy does not.
  scoringBunch_ = true;
  for (auto [slot, id] : bunch)
    if (items_[slot].alive && items_[slot].id == id) DestroyItem(slot, false);
  scoringBunch_ = false;
  // Only the first bunch after a swap goes on to the two swapped items; bunches from later matches
  // end with their effects.
  if (!swapBunch_) {
    RunEffects();
    return;
  }
  swapBunch_ = false;
  // Items that earned a bonus but were not destroyed change now. The size is read on each pass
  // because ChangeType may add slots.
  for (int s = 0; s < static_cast<int>(items_.size()); ++s)
    if (items_[s].alive && items_[s].nextType != ItemsTypes::NONE && !items_[s].destroying) ChangeType(s);
  // The swapped items are looked up by id, since their slots may have been emptied or given away
  // above. One that was destroyed or replaced stays at -1 and takes no further part.
  int a = -1, b = -1;
  for (int s = 0; s < static_cast<int>(items_.size()); ++s) {
    if (!items_[s].alive) continue;
    if (items_[s].id == swapA_) a = s;
    if (items_[s].id == swapB_) b = s;
  }
  if (a >= 0 && b >= 0 && !items_[a].destroying && !items_[b].destroying && FireCombination(a, b)) {
    RunEffects();
    return;
  }
  // Exactly one waiting bonus fires alone. Two bonuses whose combination did not fire both stay,
  // because the flags are then equal.
  bool bonusA = a >= 0 && IsBonus(items_[a].type) && !items_[a].destroying;
  bool bonusB = b >= 0 && IsBonus(items_[b].type) && !items_[b].destroying;
  // A bonus item swapped with a plain one fires on its own.
  if (bonusA != bonusB) DestroyItem(bonusA ? a : b, false);
  RunEffects();
}

void Match3Core::DestroyItemAt(int sq, bool byEffect, int exploderSq) {
  if (sq < 0 || squares_[sq].item < 0) return;
  NewHitRound();
  stepHold_ = 0;
  // An unknown exploder square is allowed and simply means that the effect gets no exploder
  // colour.
  const bool known = exploderSq >= 0 && exploderSq < static_cast<int>(squares_.size());
  DestroyItem(squares_[sq].item, byEffect, known ? squares_[exploderSq].item : -1);
  RunEffects();
  // A pass about to look for matches or end falls again first, so the squares just emptied refill
  // (flights still to land go on to falls by themselves).
  if (phase_ == StepKind::TurnEnd || (phase_ == StepKind::Match && flights_.empty())) phase_ = StepKind::Fall;
  // Starts a pass if the board was at rest; during a running pass it does nothing.
  FindMatches();
}

// Starts a settle pass, but only from rest, so a running pass keeps its phase and its cycle and
// combo counts. It does not set moveTurn_, so such a pass ends without growth or bomb ticks.
void Match3Core::FindMatches() {
  if (phase_ != StepKind::Idle) return;
  cycles_ = 0;
  combo_ = 0;
  phase_ = StepKind::Fall;
}

// ---------------------------------------------------------------- falls

void Match3Core::MoveItem(int slot, int to, bool side) {
  // The target must be empty, because its slot is overwritten without a look.
  int from = items_[slot].square;
  squares_[from].item = -1;
  squares_[to].item = slot;
  items_[slot].square = to;
  // The item and the landing list get the same stamp. If an item lands as 7 and later as 9, its
  // landOrder is 9 and MarkMatches passes over the entry for 7.
  items_[slot].landOrder = ++landClock_;
  landed_.push_back({slot, landClock_});
  Emit({BoardEvent::Move, items_[slot].id, 0, from, to, SquareTypes::NONE, side});
}

bool Match3Core::FallStraight() {
  bool moved = false;
  auto open = [&](int sq) { return squares_[sq].item < 0 && CanGoInto(sq); };
  for (const auto& chain : chains_) {
    // A chain runs bottom first, each square falling into the one before it and the first into the
    // chain it joins: nothing below the lowest open square moves.
    const int size = static_cast<int>(chain.size());
    const int exit = squares_[chain[0]].next;
    // If the exit is open, the whole chain may move. Otherwise the walk starts just above the
    // lowest open square: with chain[0] full and chain[1] open, from is 2. With nothing open from
    // stays at size and the chain is skipped.
    int from = exit >= 0 && open(exit) ? 0 : size;
    for (int k = 0; from == size && k + 1 < size; ++k)
      if (open(chain[k])) from = k + 1;
    // Going bottom first lets a column move in one pass. Once the item of chain[1] has dropped
    // into chain[0], the one above finds chain[1] open.
    for (int k = from; k < size; ++k) {
      const int sq = chain[k];
      int slot = squares_[sq].item;
      if (slot < 0 || items_[slot].destroying || !CanGoOut(sq)) continue;
      // Most items stand on a full square: no walk down the chain for them.
      const int nx = squares_[sq].next;
      if (nx < 0 || squares_[nx].item >= 0 || !CanGoInto(nx)) continue;
      int target = GetNextSquareRecursively(sq);
      if (target != sq) {
        MoveItem(slot, target, false);
        moved = true;
      }
    }
  }
  return moved;
}

// Decides whether a refill brings an ingredient. The order of the tests also fixes how many random
// numbers are drawn, so changing it changes the course of a game replayed from the same random
// sequence.
bool Match3Core::IngredientFor(int sq) {
  if (ingredientsByEditor_ || IsObstacle(sq)) return false;
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(targets_.size()); ++i)
    if (targets_[i].kind == BoardTarget::Bottom && targets_[i].counted < targets_[i].wanted)
      open.push_back(i);
  if (open.empty()) return false;
  // One open target: no draw to choose it.
  int pick = open.size() == 1 ? open[0] : open[rng_->Range(0, static_cast<int>(open.size()))];
  int onBoard = 0;
  for (const Item& it : items_)
    if (it.alive && !it.destroying && it.type == ItemsTypes::INGREDIENT) ++onBoard;
  if (onBoard >= kIngredientSpawnAmount) return false;
  // Enough are already on their way: with 3 wanted, 1 counted and 2 on the board, no more are
  // made.
  if (targets_[pick].wanted - targets_[pick].counted <= onBoard) return false;
  if (squares_[sq].orderInSequence == 0) return false;
  // One chance in limit / 3 (always, below 6 left): no draw when it cannot fail.
  int span = limit_ / 3;
  // Range leaves out its upper end. With limit_ at 20 the span is 6, the draw gives 0 to 5, and
  // only 0 brings an ingredient.
  return span <= 1 || rng_->Range(0, span) == 0;
}

bool Match3Core::Refill() {
  bool made = false;
  // Each empty enter square gets one item per call; RunFalls clears the way and calls again until
  // the column is full.
  for (int sq : enterSquares_) {
    if (squares_[sq].item >= 0 || !IsFree(sq)) continue;
    bool ingredient = IngredientFor(sq);
    int slot = NewItem(sq, ingredient ? ItemsTypes::INGREDIENT : ItemsTypes::NONE, -1);
    if (!ingredient) {
      items_[slot].color = GenColor(sq);
      CheckPlusFive(slot, false);
    }
    items_[slot].justCreated = true;
    // A new item counts as having landed, so it can take the bonus of a match it completes without
    // moving.
    items_[slot].landOrder = ++landClock_;
    landed_.push_back({slot, landClock_});
    Emit({BoardEvent::Spawn, items_[slot].id, 0, sq, sq});
    made = true;
  }
  return made;
}

// Tells whether a square is cut off from supply along its own path, in which case FallSides may
// fill it diagonally. It walks upstream: a square that is not free or has no linked enter square
// means cut off, and a free enter point means items will come.
bool Match3Core::GetBarrierBefore(int sq) const {
  int p = GetPreviousSquare(sq);
  if (p < 0) return true;
  // The walk takes at most as many steps as there are squares, so paths that lead in a circle
  // still end it.
  int guard = static_cast<int>(squares_.size());
  for (; p >= 0 && guard-- > 0; p = GetPreviousSquare(p)) {
    if (!IsFree(p)) return true;
    if (squares_[p].isEnterPoint) return false;
    if (!squares_[p].linkedEnterSquare) return true;
  }
  return false;
}

bool Match3Core::FallSides() {
  bool moved = false;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int slot = squares_[sq].item;
    if (slot < 0 || items_[slot].destroying || !CanGoOut(sq)) continue;
    Cell2 d = squares_[sq].direction;
    // The side is the fall direction turned by a quarter. For direction {0, 1} it is {1, 0}, which
    // gives the diagonals {1, 1} and {-1, 1}.
    Cell2 side{d.y, -d.x};
    for (Cell2 off : {d + side, d + (-side)}) {
      int c = GetSquare(squares_[sq].col + off.x, squares_[sq].row + off.y);
      if (c < 0 || IsNone(c) || squares_[c].item >= 0 || !CanGoInto(c)) continue;
      // A square that can still be filled from straight above is left alone, so a diagonal move
      // does not take the place of an item due there.
      if (IsItemAbove(c) || !GetBarrierBefore(c)) continue;
      MoveItem(slot, c, true);
      moved = true;
      break;
    }
  }
  return moved;
}

void Match3Core::CollectIngredients() {
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int slot = squares_[sq].item;
    if (slot < 0) continue;
    ItemsTypes t = items_[slot].type;
    if ((t == ItemsTypes::INGREDIENT || t == ItemsTypes::INGREDIENT_ANIMAL) && squares_[sq].next < 0) {
      // The counted flag is tested inside the loop, so an item counts for the first Bottom target
      // only, even when there are several. The event carries that target's index.
      for (int i = 0; i < static_cast<int>(targets_.size()); ++i)
        if (targets_[i].kind == BoardTarget::Bottom && !items_[slot].counted) {
          items_[slot].counted = true;
          targets_[i].counted++;
          Emit({BoardEvent::Counted, items_[slot].id, static_cast<uint32_t>(i), -1, sq});
        }
      // The effect flag carries the item past the protection flags that would hold it back in a
      // plain match.
      DestroyItem(slot, true);
    }
  }
}

void Match3Core::RunFalls() {
  // A generous bound that only stops a board whose falls never come to rest: 81 squares allow 5248
  // rounds.
  const int cap = 64 * static_cast<int>(squares_.size()) + 64;
  for (int round = 0; round < cap; ++round) {
    bool moved = FallStraight();
    moved |= Refill();
    // Diagonal moves wait until nothing falls straight and nothing is refilled, so straight supply
    // has priority.
    if (!moved) moved = FallSides();
    if (!moved) {
      // At rest, ingredients at the end of their path are collected. If the list of free slots has
      // grown, squares were emptied and the falls go on; otherwise the board is settled.
      size_t before = freeSlots_.size();
      CollectIngredients();
      if (freeSlots_.size() == before) return;
    }
  }
  engine::Log::Error("board falls found no rest after ", cap, " rounds");
}

// ---------------------------------------------------------------- the settle cycle

bool Match3Core::MarkMatches() {
  bool found = false;
  int combos = 0;
  // One protected member spares the whole match, not just itself.
  auto anyProtected = [&](const Combine& c) {
    for (int s : c.items)
      if (items_[s].dontDestroyForThisCombine) return true;
    return false;
  };
  auto mark = [&](const Combine& c) {
    if (spreadJelly_) {
      std::vector<int> sqs;
      for (int s : c.items) sqs.push_back(items_[s].square);
      SpreadJellyOver(sqs);
    }
    for (int s : c.items) items_[s].destroyNext = true;
    found = true;
    ++combos;
  };
  KeyScope keys(*this);
  // Every run on the board (marks change no colour, so this holds through the pass below).
  const std::vector<Combine> runs = ChangedCombines();
  std::array<uint8_t, 256> inMatchGroup;
  // The groups are a quick filter for landed items and are not worked out when nothing landed.
  // Like the move list, the table covers at most 256 squares.
  const bool grouped = !landed_.empty() && MatchGroups(runs, inMatchGroup);
  // Matches completed by falls: the last item to land in a match takes its bonus. The list holds
  // every landing in order; an item's last one is the one its landOrder still names.
  for (auto it = landed_.rbegin(); it != landed_.rend(); ++it) {
    const int s = it->first;
    // Skipped are items that are gone, entries overtaken by a later landing and items already
    // marked by a match found from a later one. The last of these keeps a match from being counted
    // again for each member that fell.
    if (!items_[s].alive || items_[s].landOrder != it->second || items_[s].destroyNext) continue;
    if (grouped && !inMatchGroup[items_[s].square]) continue;
    for (const Combine& c : GetMatchesAround(items_[s].square)) {
      if (anyProtected(c)) continue;
      if (c.nextType != ItemsTypes::NONE) items_[s].nextType = c.nextType;
      mark(c);
    }
  }
  // Whatever else matches (nothing fell into it): a random member takes the bonus.
  for (const Combine& c : runs) {
    if (anyProtected(c)) continue;
    // A run whose members are all marked was dealt with above. One unmarked member is enough to
    // count it as a further match.
    bool fresh = false;
    for (int s : c.items) fresh |= !items_[s].destroyNext;
    if (!fresh) continue;
    if (c.nextType != ItemsTypes::NONE) {
      int pick = c.items[rng_->Range(0, static_cast<int>(c.items.size()))];
      items_[pick].nextType = c.nextType;
    }
    mark(c);
  }
  // The list and the stamps are cleared together, so the next pass sees only landings that follow.
  // Protection from a type change likewise ends after this one look for matches.
  landed_.clear();
  for (Item& it : items_) {
    it.landOrder = 0;
    it.dontDestroyForThisCombine = false;
  }
  combo_ += combos;
  if (found) {
    pending_.clear();
    // The queue is built from the board and not from the matches, so an item in several matches
    // appears once and destruction runs in square order.
    for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
      int s = squares_[sq].item;
      if (s >= 0 && items_[s].destroyNext) pending_.push_back({s, items_[s].id});
    }
  }
  return found;
}

// Runs one phase, picks the next and returns the phase that ran, so a caller can pace the steps. A
// destroy or flight landing leads to Fall, and Fall to Match, which either starts another round or
// ends the turn.
StepKind Match3Core::Step() {
  StepKind did = phase_;
  stepHold_ = 0;
  // Effects queued by a destruction outside a step (a booster, a tap) run before anything else.
  if (effectHead_ < effects_.size()) RunEffects();
  switch (phase_) {
    case StepKind::Idle:
      break;
    case StepKind::Destroy:
      // Each destroy step is a hit round of its own. The number steps over 0 when it wraps, so no
      // round started here carries 0.
      if (++hitRound_ == 0) hitRound_ = 1;
      DestroyBunch();
      phase_ = StepKind::Fall;
      break;
    case StepKind::Fall:
      RunFalls();
      phase_ = StepKind::Match;
      break;
    case StepKind::Match:
      if (!flights_.empty()) {
        // Flights launched in the last destroy step land before the board looks for matches.
        if (++hitRound_ == 0) hitRound_ = 1;
        LandFlights();
        phase_ = StepKind::Fall;
      } else if (++cycles_ > kSettleCycleCap) {
        engine::Log::Error("settle pass ended after ", kSettleCycleCap, " cycles without rest");
        phase_ = StepKind::TurnEnd;
      } else if (MarkMatches()) {
        phase_ = StepKind::Destroy;
      } else {
        if (!GetEmptySquares().empty())
          engine::Log::Error("settle pass ends with ", GetEmptySquares().size(), " squares it cannot fill");
        phase_ = StepKind::TurnEnd;
      }
      break;
    case StepKind::TurnEnd:
      // Idle is set before the call because TurnEnd may search for legal moves, and that search
      // answers false while Busy() holds.
      phase_ = StepKind::Idle;
      TurnEnd();
      break;
  }
  return did;
}

// Runs the whole pass in one go. It stops at the first step that had nothing to do, which is the
// one after TurnEnd.
void Match3Core::Settle() {
  while (Step() != StepKind::Idle) {
  }
}

void Match3Core::TurnEnd() {
  dragBlocked_ = false;
  Emit({BoardEvent::TurnEnd});
  if (!moveTurn_) return;  // a pass no move started reports no turn end
  moveTurn_ = false;
  // Growth comes before the search for moves, since it removes an item and blocks a square and so
  // may take away the last legal move.
  ThrivingGrowth();
  // Bombs tick once per player move and stop at 0.
  for (Item& it : items_)
    if (it.alive && it.type == ItemsTypes::TimeBomb) it.timer = std::max(it.timer - 1, 0);
  if (reshuffleAtTurnEnd) EnsureLegalMove();
}

// Recolours until a move exists. It gives up at the cap, or at once when NoMatches declines
// because the level forbids it or a usable bonus is on the board. The cap is tested first, so no
// reshuffle runs beyond it.
bool Match3Core::EnsureLegalMove() {
  for (int tries = 0; !HasLegalMove(); ++tries) {
    if (tries >= kReshuffleCap || !NoMatches()) {
      engine::Log::Error("no move on the board after ", tries, " reshuffles: the level is lost");
      return false;
    }
  }
  return true;
}

void Match3Core::ThrivingGrowth() {
  // Growth happens at most once per move number, however often this is called. The number is noted
  // before the next test, so a turn skipped because a block was destroyed is used up as well.
  if (lastThrivingMove_ == moveID_) return;
  lastThrivingMove_ = moveID_;
  if (thrivingDestroyed_) return;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    if (squares_[sq].type != SquareTypes::ThrivingBlock) continue;
    for (int n : CrossNeighbours(sq)) {
      int slot = squares_[n].item;
      // It grows only onto an uncovered square that holds a plain item; bonuses, ingredients and
      // empty squares are spared.
      if (!CanGoInto(n) || squares_[n].type != SquareTypes::EmptySquare || slot < 0 ||
          items_[slot].type != ItemsTypes::NONE)
        continue;
      // The grown-over item goes back to its pool: no score, no target.
      Emit({BoardEvent::Destroy, items_[slot].id, 0, -1, n});
      FreeItem(slot);
      AddLayer(n, SquareTypes::ThrivingBlock, 0);
      // The layer just added is taken to be the last in the list, so nothing may add another
      // between these two lines.
      layers_.back().mainSquare = n;
      // One new block per turn: the first fitting neighbour, in square order, ends the search.
      return;
    }
  }
}

// ---------------------------------------------------------------- recolouring

void Match3Core::DeterministicColouring(bool sparTutorial) {
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int s = squares_[sq].item;
    if (s < 0 || items_[s].type != ItemsTypes::NONE || items_[s].color < 0) continue;
    if (sparTutorial && items_[s].tutorialItem) continue;
    // The pattern uses one to three colours, even when the level allows more.
    int lim = std::max(1, std::min(colorLimit_, 3));
    // Column 2, row 3 gives 5 % 3 = 2. With three colours each step along a row or column changes
    // the result by one, so two neighbours coloured here differ and no straight run forms among
    // them.
    items_[s].color = (squares_[sq].col + squares_[sq].row) % lim;
    Emit({BoardEvent::Recolour, items_[s].id, 0, -1, sq});
  }
}

// Redraws the colours of all matched items, looks again and repeats until nothing matches. A
// redraw can create a new match, so the rounds are capped and the fixed pattern is the way out.
void Match3Core::RecolourUntilQuiet(bool sparTutorial, bool squaresOfFour) {
  for (int round = 0; round < kRecolourCap; ++round) {
    std::vector<int> slots;
    for (const Combine& c : GetCombines())
      for (int s : c.items) slots.push_back(s);
    if (squaresOfFour)
      for (int s : FindSquareOfFour()) slots.push_back(s);
    if (slots.empty()) return;
    for (int s : slots) {
      // Spared tutorial items and items without a colour still appear in the matches found, so a
      // match made only of them keeps the rounds going until the cap.
      if (sparTutorial && items_[s].tutorialItem) continue;
      if (items_[s].color < 0) continue;
      items_[s].color = GenColor(items_[s].square);
      Emit({BoardEvent::Recolour, items_[s].id, 0, -1, items_[s].square});
    }
  }
  engine::Log::Error("recolouring found no match-free board after ", kRecolourCap,
                     " rounds; colouring the plain items in a fixed pattern");
  DeterministicColouring(sparTutorial);
}

// Tutorial items keep their colours here, unlike in NoMatches, where they may be redrawn.
void Match3Core::DeleteMatches() {
  RecolourUntilQuiet(true, true);
}

// Reshuffles by new colours; the items stay where they are. True means that a reshuffle took
// place, not that a legal move now exists, so EnsureLegalMove searches again afterwards.
bool Match3Core::NoMatches() {
  if (noRegenLevel_) return false;
  // Only a bonus the player can still swap holds the recolouring back: a time bomb, an animal or a
  // bonus under a block is no move.
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    const Square& s = squares_[sq];
    if (s.item < 0 || s.type == SquareTypes::WireBlock || !CanGoOut(sq)) continue;
    const Item& it = items_[s.item];
    if (!it.destroying && IsBonus(it.type)) return false;
  }
  ++reshuffles_;
  for (int sq = 0; sq < static_cast<int>(squares_.size()); ++sq) {
    int s = squares_[sq].item;
    // Only plain items without a pending change get a new colour.
    if (s < 0 || items_[s].type != ItemsTypes::NONE || items_[s].nextType != ItemsTypes::NONE) continue;
    if (IsNone(sq) || IsUndestroyable(sq) || IsHaveSolidAbove(sq)) continue;
    items_[s].color = GenColor(sq);
    Emit({BoardEvent::Recolour, items_[s].id, 0, -1, sq});
  }
  // The fresh draw may have made matches, which are removed here so that a reshuffle does not set
  // off destruction by itself.
  RecolourUntilQuiet(false, true);
  return true;
}

}  // namespace Fernlace::Scripts::Core::Board
