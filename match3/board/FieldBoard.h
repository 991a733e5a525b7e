// The timed object layer over the board's data core: a `FieldBoard` component with a `Square` per cell
// and an `Item` component per item. It decides nothing: it asks the core for the next step when the
// waits of the last one are over, and shows what the core did with these timings:
//   a swap forth (and back, when refused) in 1 / speed s each (speed 10: 0.1 s);
//   a destroy bunch, then one fixed step (0.02 s; the pipeline's custom waits are 0 s);
//   falls along their waypoints at 2 x fallingCurve(time since the fall began) cells per second,
//   then `waitAfterFall` and the 0.2 s landing wait before the match step.
// For one seed and move list it ends with the board, score and moves of the instant mode.
//
// With a level manager in the scene the board also plays its part of the level: a finger drag on an
// item past 0.1 world units swaps it with the neighbour it points at; an accepted swap counts the move
// on the level (limit and moveID) and blocks drags until the turn ends; the score follows the core's;
// the turn end reports OnTurnEnd and asks for the win or loss check; a board built by CreateField sets
// WaitForPopup once its first frame is over.
//
// Falls show as the items' own routines would: a fall through a teleport reaches the entrance, then
// the item comes out one cell behind the exit and slides in (each end's marker flashes as the item
// heads for it); new items and teleported ones are drawn in the masked sorting layer "Item mask",
// which shows only over the board, until they reach their square; a falling item whose way ahead is
// taken by an item falling further down the same way waits and starts its speed-up again.
//
// Cells are one world unit apart, cell (0, 0) at the board's position, rows going down the screen.
// Items and squares are drawn as placeholder sprites: the item's colour sprite, a mark for its kind,
// and each square's top layer (a big block once, over the cells it covers, turned when its record
// turns it).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Step.h"
#include "match3/board/Match3Core.h"
#include "match3/services/BoardPorts.h"

namespace engine::render {
class SpriteRenderer;
}
namespace engine::canvas {
class Text;
}

namespace Fernlace::Scripts::Core {

class FieldBoard;

// One point of a fall or swap path: where, on which square (-1: none), and whether it is a teleport
// exit (the item jumps to one cell behind it before it slides in).
struct Waypoint : engine::Vector2 {
  Waypoint(engine::Vector2 p, int sq = -1, bool jump = false)
      : engine::Vector2(p), square(sq), instant(jump) {}
  int square = -1;
  bool instant = false;
};

class Square : public ISquare {
 public:
  FieldBoard* field = nullptr;
  int index = -1;
  int col() const override;
  int row() const override;
  engine::Vector2 position() const override;
  bool IsNone() const override;
  bool CanGoOut() const override;
  IItem* item() const override;
};

// An item's object comes from the scene's pool of its kind ("Item" for a plain one, the kind's name for
// the others) when there is a pooler, and goes back to it; `InitItem` runs at every hand-out.
class Item : public engine::Cloneable<Item, engine::Behaviour>, public IItem {
 public:
  Item() = default;
  // A copy of a template: nothing of a board.
  Item(const Item& other) : Cloneable(other) {}

  FieldBoard* field = nullptr;
  bool pooled = false;        // its object belongs to a pool
  int handOuts = 0;           // times InitItem has run
  uint32_t id = 0;            // the core's item
  int squareIndex = -1;       // where the core has it
  std::deque<Waypoint> path;  // waypoints still ahead
  float speed = 0;            // cells per second of a swap move; 0: a fall (curve speed)
  float fallStarted = 0;      // game time the current fall began
  bool justCreated = false;   // drawn in the masked layer while it enters the board
  int holds = 0;              // frames it waited behind an item falling ahead
  // Moves its sprites to the masked layer "Item mask" (true) or back to the default one.
  void SetJustCreated(bool value);

  // The drag (set by the level manager's touch): the press point in world units, and the direction
  // chosen once the finger has moved far enough (zero until then).
  bool dragThis = false;
  engine::Vector2 mousePos;
  engine::Vector2 deltaPos;
  Board::Cell2 switchDirection;

  engine::Component* component() override { return this; }
  ItemsTypes currentType() const override;
  ISquare* square() const override;
  engine::Vector2 position() const override;
  float radius() const override;
  bool falling() const override { return !path.empty(); }
  // May be touched while a tutorial limits touches to its move (the tutorial hand's item).
  bool tutorialUsable = false;
  bool tutorialUsableItem() const override { return tutorialUsable; }
  // Every sprite of the item above a tutorial's dimming (sorting layer "UI", orders raised by 8), or
  // back on "Default" at its own orders.
  void Lift(bool lifted);
  bool lifted() const { return lifted_; }
  std::optional<int> bombTimer() const override;
  // Given up at 0: the level's limit becomes 0 and the number goes; the bomb grows to 1.3 x on its way
  // to the world origin (speed 10, none within 0.5 of it), shakes for kBombShake s, its sound plays and
  // it vanishes; its wave (the child "wave", when the template has one) then shows at the origin for
  // kWaveTime s, growing by kWaveGrowth a second in scale and going kWaveDepth a second deeper along
  // its own z, each fixed step; then `done` runs. The core keeps its item: the level is over.
  void ExlodeAnimation(bool hide, std::function<void()> done) override;
  static constexpr float kBombShake = 1.0f;
  static constexpr float kWaveTime = 1.0f;
  static constexpr float kWaveGrowth = 25.0f;
  static constexpr float kWaveDepth = 150.0f;
  static constexpr int kWaveOrder = 15;
  bool exploded = false;  // its body is gone
  // A time bomb's turns left, as the core has them, written on a canvas among its children in grey;
  // hidden while the bomb enters the board masked (the canvas knows no mask) and once it explodes.
  void UpdateTimer();
  engine::canvas::Text* timerLabel() const { return timerLabel_; }
  engine::GameObject* wave() const;
  // It becomes a bonus item of `type` (NextType, then ChangeType(none, true, false)).
  void BecomeBonus(ItemsTypes type) override;
  // Destroyed through the board's core with its effects (a bonus fires, the square is hit, the level
  // scores and counts it); the board then settles.
  void Destroy() override;
  void Check(IItem* partner) override;
  bool destroying() const override;
  void BeginDrag(engine::Vector2 mousePosition) override;
  void EndDrag() override;

  // The partner in the direction of the drag, and the swap: nothing while the finger is within 0.1
  // world units of the press or drags are blocked.
  void SwitchDirection(engine::Vector2 delta);
  // Ends the drag, lifts the level's drag block and clears every selection of the board.
  void ResetDrag();
  // A touch that began and ended on this item, the finger at `finger` (world): selects it, swaps a
  // selected neighbour towards it, or sets off a selected bonus item tapped again. Only in Playing.
  void OnTap(engine::Vector2 finger);
  void Select(bool selected);
  bool isSelected = false;
  engine::Vector2 selectePos;  // the finger when it was selected
  // The sprites follow the core's colour and kind.
  void RefreshLook();
  // A fresh start at every hand-out: the animator rebound with "disappear" reset, the drag, fall,
  // selection and destruction state cleared, the animated body (the first child) back to its place
  // and scale, every sprite switched on.
  void InitItem();
  // The animated body: the first child, else the object itself.
  engine::Transform* itemAnimTransform() const;
  // Leaving the board: the animated body's animator is removed, only when the body is a child (the
  // object's own animator serves the next hand-out).
  void OnLeaveBoard();

  // The idle wiggle towards the square's fall direction: 0.1 units out and back over progress 0.5, 0.03
  // a fixed step; `callback` from progress 0.05 on (at every step), or at once when the item moves,
  // falls, is being destroyed or drags are blocked. It ends where it began.
  void DirectionAnimation(std::function<void()> callback);
  // The idle squash of the animated body: x shrinks by up to 0.05 and grows back while y does the
  // opposite, at a speed drawn from the cosmetic stream (0.02 to 0.07 a second), each fixed step; it
  // runs from the hand-out until the item leaves the board.
  void AnimIdleStart();

  void OnEnable() override;
  void Update() override;

 private:
  engine::render::SpriteRenderer* body_ = nullptr;
  engine::render::SpriteRenderer* mark_ = nullptr;
  engine::render::SpriteRenderer* selectShow_ = nullptr;
  engine::render::SpriteRenderer* plusTime_ = nullptr;
  engine::canvas::Text* timerLabel_ = nullptr;
  bool timerShown_ = true;  // false once the bomb goes off
  bool ShowsTimer(bool masked) const;
  int segmentSquare_ = -2;        // the square of the waypoint the current segment heads for
  engine::Vector2 segmentStart_;  // where the current segment began
  // The fall's end: the animator's "stop"; a landing after a last segment longer than half a cell
  // plays one of the drop sounds.
  void Landed(float lastSegment);
  bool lifted_ = false;
  friend class FieldBoard;
  int64_t seenFrame_ = -1;  // the frame seenAt_ was taken in (the look ahead's cache)
  engine::Vector2 seenAt_;
  engine::Step Wiggle(std::function<void()> callback);
  engine::Step BombFailedCor(engine::Vector2 endPos, float speed, std::function<void()> done);
  engine::Step IdleSquash(float speed);
};

// A shown effect (a line, an area blast, a bolt, a flight, a bomb's blast): waits `delay`, travels from
// `from` to `to` in `travel` seconds, then stays until `life` seconds have passed and removes itself.
class EffectView : public engine::Behaviour {
 public:
  Board::BoardEvent::EffectKind kind = Board::BoardEvent::LineH;
  engine::Vector2 from, to;
  float delay = 0, travel = 0, life = 0;
  float age = 0;
  void Update() override;
};

class FieldBoard : public engine::Cloneable<FieldBoard, engine::Behaviour>, public IFieldBoard {
 public:
  FieldBoard() = default;
  // A copy of the template: its settings, no board.
  FieldBoard(const FieldBoard& other) : Cloneable(other), matchSpeed(other.matchSpeed), draw(other.draw) {}

  // Builds the squares and items of a field; `logic` is the level's logic stream.
  void Build(const LevelData& level, const FieldData& field, const Board::DesignData& design,
             engine::Random& logic);
  // Builds from a board layout (tests and tools state boards as text).
  void Build(const Board::BoardLayout& layout, const Board::DesignData& design, engine::Random& logic,
             Board::Match3Core::Fill fill = Board::Match3Core::Fill::Level);
  // A swap on the board; refused swaps play forth and back. Invalid while the board is not settled.
  Board::SwapResult Swap(Board::Move m);
  // A selected bonus item tapped again goes off in place (a move is counted); false when it cannot.
  bool Detonate(int square);
  void CleanSelect();
  // The item becomes one of `type` (see Match3Core::SetType).
  bool SetType(Item& item, ItemsTypes type, bool protect, bool destroyBlock);
  // The item is destroyed as a booster or the win sequence destroys it (see Item::Destroy); a colour
  // bomb fires on `exploder`'s colour when given. False when the core no longer has it.
  bool DestroyItem(Item& item, const Item* exploder = nullptr);
  // No move left: the core recolours the board (guarded as the reshuffle is) and the colours show.
  // False when guarded off or while the board is not settled.
  bool Reshuffle();
  // How a reshuffle shows while Playing: drags blocked and the state RegenLevel for 1 s + 0.5 s with the
  // items hidden, then Playing again, drags free, and the items scale back in over 0.3 s.
  static constexpr float kReshuffleHold = 1.5f;
  static constexpr float kReshuffleScaleIn = 0.3f;

  // The level's targets: the core counts them; each counted object flies 0.5 s to the panel, then its
  // counter in `level` goes down (kinds counted from the board read the core). Called by CreateField.
  void BindTargets(const std::shared_ptr<LevelData>& level);
  // Every target met and no counted object still flying (what the win check waits for).
  bool TargetsReached() const;
  // Told when a counted object lands on the panel (the counter's index, what it still wants).
  std::function<void(int counter, int remaining)> onTargetLanded;
  // Told once when every target is met and the last counted object has landed.
  std::function<void()> onTargetsReached;
  static constexpr float kTargetFly = 0.5f;
  static constexpr int kItemScore = 10;  // what each destroyed item scores

  const Board::Match3Core& core() const { return *core_; }
  Board::Match3Core& core() { return *core_; }
  bool built() const { return core_ != nullptr; }
  Item* ItemObject(uint32_t id) const;
  const Board::DesignData* design() const { return design_; }
  engine::Vector2 SquarePosition(int index) const;
  float matchSpeed = 10;  // PlayerInfo's MatchSpeed
  bool draw = true;       // placeholder sprites for squares and items

  // IFieldBoard
  engine::Component* component() override { return this; }
  void SetFieldData(const FieldData& field) override { data_ = field; }
  const FieldData& fieldData() const override { return data_; }
  // Builds from the level record in play (LevelData::THIS) with the level's logic stream, then sets
  // WaitForPopup on the level manager after the frame.
  void CreateField() override;
  engine::Vector2 GetPosition() const override;
  FieldRect GetFieldRect() const override;
  ISquare* GetSquare(int col, int row, bool safe) override;
  std::vector<IItem*> GetItems() override;
  std::vector<IItem*> GetRandomItems(int count) override;
  bool IsSettled() const override;
  void AddBombTurns(int turns) override;

  // An animal box as the board shows it: a part per layer of its square (bottom first, each named
  // after its kind; the animal layers carry the "SolidAnimaBlockAn" armature) and the health display
  // (`health`, the square's hits left as a number). Built hidden while the level is being prepared:
  // the intro shows the parts 0.2 s apart and then the health (FlyToTarget::SetFlyToBox); a box the
  // intro did not open shows at once when the level waits for its tutorial. Once shown, a part goes
  // with its layer and the health display with the last animal layer.
  struct AnimalBox {
    int square = -1;
    engine::GameObject* root = nullptr;
    std::vector<std::pair<int, engine::GameObject*>> parts;  // the core's layer, its object
    engine::GameObject* health = nullptr;
    engine::canvas::Text* label = nullptr;
    bool revealed = false;
  };
  const AnimalBox* AnimalBoxAt(int square) const;
  // The parts of the square's box, bottom first (what the intro shows one by one); none without one.
  std::vector<engine::GameObject*> AnimalBoxParts(int square) const;
  engine::GameObject* AnimalHealthDisplay(int square) const;
  // Every box not shown yet shows now, as its layers and health stand.
  void RevealAnimalBoxes();

  // The idle hint's groups: the items not being destroyed, by their square's fall chain; the groups in
  // order of the highest `orderInSequence` of their squares, highest first, ties in the order their
  // first items come in the item list.
  std::vector<std::vector<Item*>> IdleHintGroups() const;
  // The squares fall in more than one direction.
  bool HasSeveralDirections() const;

  // A falling item at `p` heading along `d` (unit) waits behind the first item a short look ahead
  // meets when that one falls too, further down the same way.
  bool AheadHolds(const Item& me, engine::Vector2 p, engine::Vector2 d) const;
  // A teleport marker's flash as an item heads for it.
  void TeleportationEffect(int square);
  // Spirals stand on their squares again (the level loaded, a reshuffle began).
  void PlaceSpirals();
  static constexpr const char* kMaskLayer = "Item mask";
  static constexpr float kTeleportFlash = 0.3f;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The object of a core item: from its kind's pool when there is a pooler; none (logged) when the pool
  // has none to give and `mayFail` (a type change), else a new object.
  Item* MakeItem(uint32_t id, int square, engine::Vector2 at, bool mayFail = false);
  void Release(Item* item);
  void Show(const std::vector<Board::BoardEvent>& events);
  void ShowSquare(int index);
  void TurnEnded();
  bool Moving() const;
  engine::Step AfterFirstFrame();
  engine::Step ShowReshuffle();
  void ShowReshuffleIfAny();
  int shownReshuffles_ = 0;

  FieldData data_;
  const Board::DesignData* design_ = nullptr;
  std::shared_ptr<Board::Match3Core> core_;
  struct Fly {
    float left;
    int counter;
  };
  std::vector<Fly> flies_;
  std::weak_ptr<LevelData> level_;
  bool reachedTold_ = false;
  void UpdateFlies();
  void MeetStarTargets();
  std::vector<std::unique_ptr<Square>> squares_;
  void ShowEffect(const Board::BoardEvent& e);
  std::vector<engine::render::SpriteRenderer*> squareLooks_;  // the top layer's sprite per square
  engine::GameObject* mask_ = nullptr;                        // the window of the masked layer
  int levelLoadedSub_ = 0;
  int waitTutorialSub_ = 0;
  std::vector<AnimalBox> boxes_;
  void BuildAnimalBox(int square, engine::GameObject* squareObject);
  void ShowAnimalBox(AnimalBox& box);
  void UpdateBombLabels();
  std::vector<Item*> items_;  // live item objects, in creation order
  float wait_ = 0;            // seconds before the core's next step
  bool landingWait_ = false;  // after the running falls: waitAfterFall + 0.2 s
  bool moveTurn_ = false;     // the running pass follows a move of this board
  uint32_t refusedItem_ = 0;  // the dragged item of a refused swap, until it is back
  int shownScore_ = 0;        // the core's score the level has been given
  // Two bonus items swapped: their effect holds the falls. 1: waiting for other stoppers to go before
  // adding the pair's; 2: the pair's stopper holds until the effect's step has run.
  int pairHold_ = 0;
  uint32_t pairItem_ = 0;
  engine::Ref<engine::Component> pairBlocker_;
};

}  // namespace Fernlace::Scripts::Core
