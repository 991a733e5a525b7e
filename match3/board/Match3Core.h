// The board's data core: squares with layers, fall directions, walls, teleports and chains; items;
// colour generation; the match search; the swap judgement; destruction with its guards, layer hits
// and score; falls, diagonal falls and refills; the settle cycle; recolouring; the legal moves.
//
// Plain data with no engine objects. Every draw comes from the logic stream handed in. Two ways to
// run it: instant (Settle() runs the cycle's steps back to back, for the bot and the benchmarks) or
// step by step (Step() returns after each destroy, fall or match step, so a view can show it with its
// timings and ask for the next one). Both give the same board: the core decides everything.
//
// Where the live board's outcome hangs on per-item timing, the core fixes one rule:
// - A match completed by falls gives its bonus to the member that landed last in that fall wave; a
//   match no member of which fell (a recoloured board) gives it to a random member.
// - A bonus item made by a type change is protected from plain matches for the match step that
//   follows its creation, and from then on no more; one made while no settle pass runs (a booster's,
//   SetType) is protected until the next move begins.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "match3/board/BoardTypes.h"
#include "match3/board/DesignData.h"

namespace Fernlace::Scripts::Core::Board {

// ---- The layout a board is built from (one field of a level record) ----

struct LayerEntry {
  SquareTypes squareType = SquareTypes::EmptySquare;
  bool anotherSquare = false;  // covered by a big block whose object stands on originalPos
  Cell2 originalPos{-1, -1};
  bool rotate = false;  // drawn a quarter turn round (a big block lying the other way)
};

struct CellLayout {
  bool hole = false;
  std::vector<LayerEntry> layers;  // bottom first
  Cell2 direction = kDown;
  bool enterSquare = false;
  Cell2 teleport{-1, -1};  // exit of this cell's teleport, (-1, -1) for none
  bool placesItem = false;
  ItemsTypes itemType = ItemsTypes::NONE;
  int color = -1;
  std::vector<Cell2> marmaladeTargets;  // cells the flights of a placed marmalade aim at first
};

// One target of the level as the board counts it. Objects are recognised by kind and colour:
//   Collect: items of `color` (any colour for -1) leaving the board with score;
//   Layer: layers of `layer` left on the board (counted from the board);
//   Spread: usable squares without jelly (counted from the board); a match touching jelly spreads it;
//   Bottom: ingredients brought to the bottom;  Animal: animal boxes opened;  Score: the score reaching
//   `wanted`.
struct BoardTarget {
  enum Kind : uint8_t { Collect, Layer, Spread, Bottom, Animal, Score, Other };
  Kind kind = Other;
  int color = -1;
  SquareTypes layer = SquareTypes::NONE;
  int wanted = 0;   // how many to collect (Collect, Bottom, Animal), the score (Score)
  int counted = 0;  // objects counted so far (Collect, Bottom, Animal)
};

struct BoardLayout {
  int cols = 9;
  int rows = 9;
  std::vector<CellLayout> cells;  // row x cols + col
  int colorLimit = 5;
  int animalHealth = 15;
  LIMIT limitType = LIMIT::MOVES;
  int limit = 25;
  bool enableMarmalade = false;
  bool noRegenLevel = false;
  int bombTimer = 15;  // turns of a time bomb placed on the board
  // Targets the first fill must know (the ingredients to bring down); SetTargets gives the rest.
  std::vector<BoardTarget> targets;

  CellLayout& At(int col, int row) { return cells[row * cols + col]; }
};

// ---- Board state ----

struct Move {
  int a = -1, b = -1;  // squares: the dragged item's, the partner's
  bool operator==(const Move&) const = default;
};

struct Layer {
  SquareTypes type = SquareTypes::EmptySquare;
  LayerTemplate t;
  int mainSquare = -1;
  std::vector<int> covers;  // squares whose stacks hold this layer (more than one for a big block)
  bool alive = true;
  bool rotate = false;  // drawn turned (the view's business only)
};

struct Square {
  int col = 0, row = 0;
  SquareTypes type = SquareTypes::EmptySquare;  // top layer's kind, EmptySquare without, NONE hole
  std::vector<int> layers;                      // indices into the board's layers, bottom first
  Cell2 direction = kDown;
  bool isEnterPoint = false;
  int teleportDestination = -1, teleportOrigin = -1;
  int next = -1;  // where items fall to from here
  int enterSquare = -1;
  uint8_t walls = 0;  // bits: left, right, top, bottom
  int orderInSequence = 0;
  int chain = -1;
  bool linkedEnterSquare = false;
  int item = -1;  // index into the item slots
  int health = 15;
  int desCount = 0;
  uint32_t destroyIteration = 0;
  // What the top layer lets through, kept with every change of the stack (the falls and the move
  // search ask this for every square many times a pass).
  enum : uint8_t { kIn = 1, kOut = 2, kUndestroyable = 4, kObstacle = 8 };
  uint8_t top = kIn | kOut;
};

struct Item {
  uint32_t id = 0;  // unique per hand-out, never reused
  ItemsTypes type = ItemsTypes::NONE;
  ItemsTypes nextType = ItemsTypes::NONE;
  int color = -1;  // -1: no colour, matches nothing
  int square = -1;
  bool alive = false;
  bool tutorialItem = false;
  bool destroying = false;
  bool destroyNext = false;
  bool dontDestroyOnThisMove = false;
  bool dontDestroyForThisCombine = false;
  bool needFall = false;
  bool falling = false;
  bool justCreated = false;
  bool counted = false;            // a level target has counted it (never twice)
  bool noMarmaladeLaunch = false;  // a marmalade that goes without launching its flights
  uint32_t claimedBy = 0;          // the marmalade flight aiming at it (0: none)
  int timer = 0;                   // turns left on a time bomb
  uint32_t landOrder = 0;          // when it last landed (0: not in the current fall wave)
  bool plusTime = false;           // carries a plus-time pick-up (timed levels)
};

// A flight part of a marmalade: launched from `from`, it aims at an item (by id) or a square.
struct MarmaladeFlight {
  uint32_t id = 0;
  int from = -1;
  ItemsTypes nextType = ItemsTypes::NONE;
  bool setJelly = false;
  uint32_t targetItem = 0;
  int targetSquare = -1;
  std::vector<Cell2> fixedTargets;
};

// A move the hint search found: the item on `move.a` goes to `move.b`; `items` are the squares of the
// match it makes (the moving item's first).
struct Hint {
  Move move;
  std::vector<int> items;
};

struct Combine {
  std::vector<int> items;  // item slots
  int hCount = 0, vCount = 0;
  int color = -1;
  ItemsTypes nextType = ItemsTypes::NONE;
};

// What the core did, for a view that shows it. Squares are indices, items are ids.
struct BoardEvent {
  enum Kind : uint8_t {
    Spawn,      // item appears on square (from = -1: in place; else one cell before `square`)
    Move,       // item moves from `from` to `square` along the chain (side: diagonal)
    Destroy,    // item leaves the board from `square`
    Change,     // item `other` replaces item on `square` (a type change)
    Hit,        // the top layer of `square` lost one hit (`layer`: the kind hit)
    Recolour,   // item took a new colour
    SwapForth,  // items swapped between `from` and `square`
    SwapBack,   // a refused swap played back
    TurnEnd,
    Effect,    // a bonus effect shown at `square` (`effect`), `delay` s after its step began
    Counted,   // a level target (`other`) counted the object on `square` (an item `item`, else a layer)
    PlusTime,  // the plus-time pick-up of `item` was taken (5 more seconds while playing)
  };
  enum EffectKind : uint8_t {
    LineH,      // a striped line along the row
    LineV,      // ... along the column
    Area,       // a package's 3 x 3 explosion (holds the falls 1.05 s)
    Lightning,  // a bolt from `from` to `square`
    Flight,     // a marmalade flight from `from` to `square`
    BombBlast,  // a time bomb destroyed
  };
  Kind kind;
  uint32_t item = 0;
  uint32_t other = 0;
  int from = -1;
  int square = -1;
  SquareTypes layer = SquareTypes::NONE;
  bool side = false;
  EffectKind effect = LineH;
  float delay = 0;
  int scoreColor = -1;  // Destroy of a matched item: its colour, for its floating score (-1: none)
};

enum class SwapResult { Invalid, Refused, Accepted };
enum class StepKind { Idle, Destroy, Fall, Match, TurnEnd };

class Match3Core {
 public:
  enum class Fill {
    Level,  // fill empty squares with generated items, then clear the first board of matches
    Exact,  // only the items the layout places (tests state boards exactly)
  };

  // A layout the core refuses (a cyclic chain, a teleport out of the grid, a wrong cell count) leaves
  // Valid() false and Error() naming the cell.
  Match3Core(const BoardLayout& layout, const DesignData& design, engine::Random& logic,
             Fill fill = Fill::Level);

  bool Valid() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // -- Board queries --
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  int Index(int col, int row) const { return row * cols_ + col; }
  // Out of range gives -1, unless `safe`, which clamps into the grid.
  int GetSquare(int col, int row, bool safe = false) const;
  const Square& SquareAt(int sq) const { return squares_[sq]; }
  const Item* ItemOn(int sq) const;
  const Item* ItemById(uint32_t id) const;
  int Neighbor(int sq, Cell2 dir, bool considerRestrictions = true) const;
  bool IsDirectionRestricted(int sq, Cell2 dir) const;
  std::vector<int> GetAllNeghborsCross(int sq) const;
  // The same squares in the same order, without a heap list (for the loops of every destruction).
  struct CrossList {
    std::array<int, 4> sq;
    int count = 0;
    const int* begin() const { return sq.data(); }
    const int* end() const { return sq.data() + count; }
    bool empty() const { return count == 0; }
  };
  CrossList CrossNeighbours(int sq) const;
  const Layer* TopLayer(int sq) const;
  int LayerCount(int sq) const { return static_cast<int>(squares_[sq].layers.size()); }
  // A layer by its index in a square's stack (Square::layers); gone layers stay readable, not alive.
  const Layer& LayerAt(int layer) const { return layers_[layer]; }
  bool IsNone(int sq) const { return squares_[sq].type == SquareTypes::NONE; }
  bool CanGoInto(int sq) const { return squares_[sq].top & Square::kIn; }
  bool CanGoOut(int sq) const { return squares_[sq].top & Square::kOut; }
  bool IsObstacle(int sq) const { return squares_[sq].top & Square::kObstacle; }
  bool IsFree(int sq) const { return !IsNone(sq) && !IsObstacle(sq); }
  bool IsUndestroyable(int sq) const { return squares_[sq].top & Square::kUndestroyable; }
  bool IsHaveSolidAbove(int sq) const;
  bool IsItemAbove(int sq) const;
  int GetPreviousSquare(int sq) const;
  int GetNextSquareRecursively(int sq) const;
  const std::vector<std::vector<int>>& Chains() const { return chains_; }  // bottom first
  std::vector<int> GetEmptySquares() const;
  std::vector<int> GetItemsByRandomHalf() const;  // item slots
  int GetMatchColorAround(int sq, int color) const;
  int GenColor(int sq);

  // -- Match search --
  std::vector<Combine> GetCombines(std::vector<Combine>* allFound = nullptr) const;
  std::vector<Combine> GetMatchesAround(int sq) const;
  // The swap (a, b) that would make a combination of `type` (either striped kind for a striped
  // request), tried on a copy; {-1, -1} without one.
  Move PredictBonus(ItemsTypes type) const;
  // A 2 x 2 square of one colour, first found in index order; its four item slots or none.
  std::vector<int> FindSquareOfFour() const;

  // -- Play --
  // The swap judgement on the board as it stands (nothing changes).
  bool WouldAccept(Move m) const;
  std::vector<Move> LegalMoves() const;
  bool HasLegalMove() const;
  SwapResult Swap(Move m);
  // A bonus item tapped twice goes off where it stands: counted as a move (unless `freeMove`, which
  // it does not use up), then destroyed and settled as a move's turn. False for anything but a bonus
  // item, or while the board is busy.
  bool Detonate(int sq);
  // The item on the square becomes an item of `type` with its colour (a booster's bonus item, a tool's
  // change): the new item, protected from plain matches as `protect` says, takes the old one's place;
  // `destroyBlock` hits the square's layer. False without an item or a type.
  bool SetType(int sq, ItemsTypes type, bool protect, bool destroyBlock);
  // The item leaves the board plainly (no score, no hit, no target): its square is empty and the
  // settle pass refills it. For a view that could not show it.
  void RemoveItem(uint32_t id);
  // Runs the settle cycle's next step; Idle when nothing is left.
  StepKind Step();
  // Runs steps until idle (the instant mode).
  void Settle();
  bool Busy() const { return phase_ != StepKind::Idle; }
  // The step Step() runs next (Idle when nothing is left).
  StepKind NextStep() const { return phase_; }
  // Destroys an item as a bonus effect or a booster would (`byEffect`) or as a plain match does,
  // in a hit round of its own; the settle pass then runs from its falls. A colour bomb fires on the
  // colour of the item on `exploderSq` when one is given, else on a random colour of the level.
  void DestroyItemAt(int sq, bool byEffect, int exploderSq = -1);
  // One hit on the square's top layer, at most one per hit round.
  void DestroyBlock(int sq, bool destroyTarget);
  void NewHitRound() {
    if (++hitRound_ == 0) hitRound_ = 1;
  }
  // Starts a settle pass from its falls when none runs (a running one goes on anyway).
  void FindMatches();
  // The reshuffle: recolours until no combination is left; false when guarded off (a level that does
  // not regenerate, or a bonus item the player can still swap).
  bool NoMatches();
  // Reshuffles until a legal move exists, at most kReshuffleCap times; false (logged) when the board is
  // left without one, which loses the level.
  bool EnsureLegalMove();
  static constexpr int kReshuffleCap = 8;
  // When set (the default) a turn end with no legal move reshuffles at once; a live board leaves it to
  // its hint search, which asks for NoMatches() itself.
  bool reshuffleAtTurnEnd = true;
  // When set, every match step scans the whole board in place of the lines that changed and looks
  // around every item that landed, and the legal-move list judges every pair again (the reference
  // the short cuts are held against; the board plays the same either way).
  bool fullMatchScan = false;

  // -- Hints --
  // The hint search's move: straight shapes, then 2 x 2 shapes, the cross, a bonus pair, a multicolour
  // beside a movable item. `skip`, when given, leaves each colour out with probability one half (the
  // search after an automatic move); `tutorialOnly` accepts only tutorial items.
  bool FindHint(Hint* out, engine::Random* skip = nullptr, bool tutorialOnly = false) const;
  // A 2 x 2 square of one colour (the square and its left, upper and upper-left neighbours), as item
  // slots; empty without one.
  std::vector<int> GetMarmaladeCombines() const;
  // The square at (col, row) as the search reaches it from `from`: a cell more than one step away is
  // reached by the first step toward it, and a wall on that side gives none (-1).
  int HintSquare(int col, int row, int from) const;

  // -- Targets --
  void SetTargets(std::vector<BoardTarget> targets);
  const std::vector<BoardTarget>& Targets() const { return targets_; }
  // What target i still wants, never below 0.
  int TargetRemaining(int i) const;
  // Every target met (false for a level without targets).
  bool TargetsReached() const;
  int UsableSquares() const;
  int JellySquares() const;
  int LayersLeft(SquareTypes type) const;

  // -- Time bombs --
  // A bomb showing 0 (the level then offers a continue).
  bool BombFailed() const;
  // The continue: every bomb gains `turns`.
  void AddBombTurns(int turns);

  // -- Effects --
  // Seconds the last step's effects take to play out (the package's 1.05 s hold, a colour clear's
  // pairs 0.2 s apart, a sweep's columns, flights); 0 for a step without effects.
  float StepHold() const { return stepHold_; }
  const std::vector<MarmaladeFlight>& Flights() const { return flights_; }

  // -- State --
  int Score() const { return score_; }
  int Limit() const { return limit_; }
  int MoveID() const { return moveID_; }
  int Combo() const { return combo_; }
  bool DragBlocked() const { return dragBlocked_; }
  bool freeMove = false;  // the FreeMove booster is armed
  // During the win sequence every pending type change met by a destruction counts; from the fifth on
  // the item is destroyed without its change. The level keeps the count (it starts again at each level
  // and each win sequence).
  bool winSequence = false;
  int finishBonusCounter = 0;
  static constexpr int kWinSequenceChanges = 5;
  int Collected(ItemsTypes type) const { return collected_[static_cast<int>(type)]; }
  int Reshuffles() const { return reshuffles_; }
  uint32_t HitRound() const { return hitRound_; }
  // A hash of everything that decides the game from here (squares, layers, items, score, moves).
  uint64_t StateHash() const;
  // The items as text rows (see BoardText.h).
  std::string ItemsText() const;
  std::string LayersText() const;

  // Events since the last TakeEvents() (recorded only while recordEvents is set).
  bool recordEvents = false;
  std::vector<BoardEvent> TakeEvents();

  // Caps on loops that a bad board could keep going.
  static constexpr int kRecolourCap = 64;
  static constexpr int kSettleCycleCap = 200;
  // Ingredients the refills bring while a bottom target is open: at most this many on the board.
  static constexpr int kIngredientSpawnAmount = 2;
  // Plus-time pick-ups on a timed level: at most this many on the board; each new plain item draws one
  // chance in 5 while the level is built, one in 30 after.
  static constexpr int kPlusTimeSpawnAmount = 2;

 private:
  bool Build(const BoardLayout& layout);
  void BuildChains();
  void AddLayer(int sq, SquareTypes type, int nth);
  // The square's `top` flags from its stack, after every change of it.
  void RefreshTop(int sq);
  int NewItem(int sq, ItemsTypes type, int color);
  void FreeItem(int slot);
  void EndStandingProtection();
  bool IngredientFor(int sq);
  void CheckPlusFive(int slot, bool building);
  void Emit(BoardEvent e) {
    if (recordEvents) events_.push_back(e);
  }
  const ItemTemplate& Tpl(const Item& it) const { return design_->items[static_cast<int>(it.type)]; }
  bool Combinable(const Item& it) const { return Tpl(it).Combinable; }
  bool CheckColor(int a, int b) const;
  bool Matchable(int slot) const;
  // The colour the square's item matches with, -1 when it matches nothing.
  int RawKey(int sq) const;
  // RawKey, read from the snapshot while a KeyScope holds one (items keep their state while the move
  // search or a match step looks; the move search's trial swaps swap the snapshot's squares too).
  int KeyAt(int sq) const;
  class KeyScope;
  void PatternOf(Combine& c, std::vector<int>* covered) const;
  // Rows and columns as bit sets (bit i: row or column i).
  struct LineSet {
    uint32_t rows = 0, cols = 0;
  };
  static constexpr uint32_t kAllLines = 0xffffu;
  // GetCombines over the given rows and columns only; `withRuns` gets the lines holding a run.
  std::vector<Combine> CombinesOn(uint32_t rows, uint32_t cols, std::vector<Combine>* allFound,
                                  LineSet* withRuns) const;
  // The match step's scan: only lines whose keys changed since the last one, and lines that held a
  // run then (a run left standing, by protection or a survivor of its destruction, is seen again).
  std::vector<Combine> ChangedCombines();
  // Marks in `in` every square whose colour group holds one of `runs` (all the board's runs) or a
  // pattern with no straight run: GetMatchesAround finds nothing anywhere else. False (nothing marked)
  // on a board where that does not hold.
  bool MatchGroups(const std::vector<Combine>& runs, std::array<uint8_t, 256>& in) const;

  // destruction; `exploder` is the bonus item whose effect destroys it (-1: none), `at` the effect's
  // time within the step
  void DestroyItem(int slot, bool byEffect, int exploder = -1, float at = 0);
  void CountItem(int slot);
  void CountLayer(int sq, SquareTypes type);
  bool HasJelly(int sq) const;
  void SetJelly(int sq);
  void SpreadJellyOver(const std::vector<int>& squares);
  // effects (Effects.cpp)
  bool scoringBunch_ = false;  // the bunch of a match is being destroyed
  struct PendingEffect {
    int slot;
    uint32_t id;
    float at;
    int exploderColor;
  };
  void QueueEffect(int slot, float at, int exploderColor);
  void RunEffects();
  void FireLone(const PendingEffect& e);
  bool FireCombination(int dragged, int partner);
  void DestroyLine(int slot, int sq, bool horizontal, float at);
  void DestroyArea(int slot, int sq, float at);
  void DestroyColor(int multi, int color, float at, bool jellySpread);
  void SetTypeByColor(int multi, int partner, bool jellySpread);
  void DoubleSweep(int a, int b, bool jellySpread);
  void MarmaladeFire(int slot, ItemsTypes carried, float at);
  void LaunchFlights(int slot, ItemsTypes carried, bool setJelly, float at);
  bool FindFlightTarget(MarmaladeFlight& f);
  void LandFlights();
  void Remove(int slot);  // off the board without score or effect
  void Hold(float until) { stepHold_ = std::max(stepHold_, until); }
  bool ItemGone(int slot, uint32_t id) const { return !items_[slot].alive || items_[slot].id != id; }
  int SlotOf(uint32_t id) const;
  bool ArgItem(int slot) const;
  bool Explodable(int slot) const;
  bool HintAccepts(int sq, int color, bool moveThis, bool tutorialOnly) const;
  void ChangeType(int slot, bool protect = true, bool destroyBlock = true);
  void RemoveLayer(int sq);
  void DestroyBunch();
  void StopDestroy(int slot);
  void CollectIngredients();

  // falls
  bool FallStraight();
  bool FallSides();
  bool Refill();
  void RunFalls();
  void MoveItem(int slot, int to, bool side);
  bool GetBarrierBefore(int sq) const;

  void FillBoard();
  void DeleteMatches();
  void RecolourUntilQuiet(bool sparTutorial, bool squares);
  void DeterministicColouring(bool sparTutorial);
  bool MarkMatches();
  void TurnEnd();
  void ThrivingGrowth();

  struct RotPattern {
    ItemsTypes type;
    bool straight;
    bool horizontal;
    int len;
    std::vector<Cell2> cells;
    bool hasRun = false;  // three of its cells stand in a straight line
    int width = 0, height = 0;
  };
  void BuildPatterns();
  bool JudgeInPlace(Move m, std::vector<Combine>* combines);
  bool ValidSwap(Move m) const;
  bool ValidPair(Move m) const;  // ValidSwap for a pair known to be neighbours
  bool ScanMoves(std::vector<Move>* out) const;
  // The judgement of one candidate pair of the move search (ValidPair and the same-colour skip
  // included).
  bool PairLegal(Move m) const;
  // What the move search's judgement of a pair reads of a square: its key, its item's kind and state
  // and what its top layer lets through.
  uint64_t MoveSignature(int sq) const;
  bool MatchAt(int sq) const;
  bool AnyMatchAround(int sq) const;
  // The flood-filled group of sq's colour (its item matchable) into `group` (marked with the returned
  // stamp in seen_); its size.
  int FloodGroup(int sq, std::array<int16_t, 256>& group, uint32_t& stamp) const;
  // The group of sq's colour through its neighbours, or 0 when sq's item cannot match or no
  // neighbour shares its colour.
  int ColourGroupAround(int sq, std::array<int16_t, 256>& group, uint32_t& stamp) const;
  uint32_t NextStamp() const;

  std::vector<RotPattern> rot_;
  int minPatternCells_ = 1 << 20;
  int cols_ = 0, rows_ = 0;
  int colorLimit_ = 5;
  int animalHealth_ = 15;
  LIMIT limitType_ = LIMIT::MOVES;
  bool noRegenLevel_ = false;
  const DesignData* design_;
  engine::Random* rng_;
  std::string error_;

  std::vector<Square> squares_;
  std::vector<Layer> layers_;
  std::vector<Item> items_;
  std::vector<int> freeSlots_;
  std::vector<std::vector<int>> chains_;
  bool hasWalls_ = false;          // two neighbours fall against each other somewhere
  std::vector<int> enterSquares_;  // in board order: where the refills come in
  // Each square's neighbour down, up, left and right through no wall (-1: none), for the searches
  // that ask it many times a move.
  std::array<std::array<int16_t, 4>, 256> neighbours_;
  void BuildNeighbours();
  uint32_t nextItemId_ = 1;

  StepKind phase_ = StepKind::Idle;
  std::vector<std::pair<int, uint32_t>> pending_;  // the bunch the next destroy step destroys (slot, id)
  bool moveTurn_ = false;                          // the running pass follows a move: its end is a turn end
  bool swapBunch_ = false;  // the pending bunch is a swap's: change types and fire a lone bonus after it
  uint32_t swapA_ = 0, swapB_ = 0;  // ids of the swapped pair
  int cycles_ = 0;
  uint32_t landClock_ = 0;
  int score_ = 0;
  int limit_ = 0;
  int moveID_ = 0;
  int combo_ = 0;
  bool dragBlocked_ = false;
  uint32_t hitRound_ = 1;  // never 0: 0 on a square means "not hit this round"
  bool thrivingDestroyed_ = false;
  int lastThrivingMove_ = -1;
  int reshuffles_ = 0;
  int collected_[kItemTypeCount] = {};
  std::vector<BoardEvent> events_;
  int bombTimer_ = 15;
  std::vector<BoardTarget> targets_;
  bool ingredientsByEditor_ = false;  // the layout places ingredients: none spawn
  bool spreadJelly_ = false;
  std::vector<PendingEffect> effects_;
  size_t effectHead_ = 0;
  std::vector<MarmaladeFlight> flights_;
  uint32_t nextFlightId_ = 1;
  float stepHold_ = 0;
  int lastSwitchedSquare_ = -1;
  std::vector<std::vector<Cell2>> marmaladeTargets_;  // per square, from the layout
  // Scratch marks of the match search, by square: a square is marked when it holds the current stamp
  // (no clearing per search).
  mutable std::array<int16_t, 256> key_{};
  mutable bool keyed_ = false;
  mutable std::array<uint32_t, 256> seen_{};
  mutable std::array<uint32_t, 256> kept_{};
  mutable uint32_t stamp_ = 0;
  // The match step's memory: every square's key at its last scan, and the lines that held runs.
  std::array<int16_t, 256> scannedKey_{};
  bool scanned_ = false;
  LineSet runLines_;
  // Items that landed or came in since the last match step, with the landing's order.
  std::vector<std::pair<int, uint32_t>> landed_;
  // The legal-move list's memory: per pair (square x 2 + 0 right, 1 down) its judgement and the
  // squares that judgement read, with every square's signature then; a pair none of whose squares
  // changed is judged as before.
  mutable std::vector<uint8_t> pairLegal_;
  mutable std::vector<std::bitset<256>> pairReads_;
  mutable std::array<uint64_t, 256> movesSig_{};
  mutable bool movesKnown_ = false;
  mutable bool movesFreeMove_ = false;
  mutable std::bitset<256>* reads_ = nullptr;  // while set, KeyAt marks every square it reads
};

// The hot queries of the move search, inline.

inline uint8_t WallBit(Cell2 d) {
  if (d == kLeft) return 1;
  if (d == kRight) return 2;
  if (d == kUp) return 4;
  if (d == kDown) return 8;
  return 0;
}

inline int Match3Core::GetSquare(int col, int row, bool safe) const {
  if (safe) {
    col = col < 0 ? 0 : (col >= cols_ ? cols_ - 1 : col);
    row = row < 0 ? 0 : (row >= rows_ ? rows_ - 1 : row);
  }
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return -1;
  return Index(col, row);
}

inline bool Match3Core::IsDirectionRestricted(int sq, Cell2 dir) const {
  return (squares_[sq].walls & WallBit(dir)) != 0;
}

// The slot of a cross direction in a square's neighbour list (down, up, left, right), -1 for others.
constexpr int CrossSlot(Cell2 d) {
  if (d.x == 0) return d.y == 1 ? 0 : (d.y == -1 ? 1 : -1);
  if (d.y != 0) return -1;
  return d.x == -1 ? 2 : (d.x == 1 ? 3 : -1);
}

inline int Match3Core::Neighbor(int sq, Cell2 dir, bool considerRestrictions) const {
  if (considerRestrictions) {
    const int slot = CrossSlot(dir);
    if (slot >= 0) return neighbours_[sq][slot];
    if (IsDirectionRestricted(sq, dir)) return -1;
  }
  return GetSquare(squares_[sq].col + dir.x, squares_[sq].row + dir.y);
}

inline bool Match3Core::Matchable(int slot) const {
  if (slot < 0) return false;
  const Item& it = items_[slot];
  return it.alive && !it.falling && !it.destroying && it.color >= 0 && Combinable(it) &&
         it.type != ItemsTypes::INGREDIENT && it.type != ItemsTypes::MULTICOLOR;
}

inline int Match3Core::RawKey(int sq) const {
  const int s = squares_[sq].item;
  return Matchable(s) ? items_[s].color : -1;
}

inline int Match3Core::KeyAt(int sq) const {
  if (reads_) reads_->set(sq);
  return keyed_ ? key_[sq] : RawKey(sq);
}

// Takes the snapshot of every square's key for its lifetime; a scope inside another keeps the outer one.
class Match3Core::KeyScope {
 public:
  explicit KeyScope(const Match3Core& core) : core_(core), own_(!core.keyed_) {
    if (!own_) return;
    const int n = static_cast<int>(core.squares_.size());
    for (int sq = 0; sq < n; ++sq) core.key_[sq] = static_cast<int16_t>(core.RawKey(sq));
    core.keyed_ = true;
  }
  ~KeyScope() {
    if (own_) core_.keyed_ = false;
  }
  KeyScope(const KeyScope&) = delete;
  KeyScope& operator=(const KeyScope&) = delete;

 private:
  const Match3Core& core_;
  bool own_;
};

inline bool Match3Core::CheckColor(int a, int b) const {
  return Matchable(a) && Matchable(b) && items_[a].color == items_[b].color;
}

}  // namespace Fernlace::Scripts::Core::Board
