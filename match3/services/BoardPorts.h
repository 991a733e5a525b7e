// What the level manager and the services ask of the board, its squares and its items. The board and
// item components (their own issues) implement these; until then the tests' fakes do. Each is found on
// a scene object's components, so liveness is the object's (hold the component as engine::Ref).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core {

class ISquare;
class IFieldBoard;

// A rectangle in world units, (x, y) its lower left corner.
struct FieldRect {
  float x = 0, y = 0, width = 0, height = 0;
  engine::Vector2 center() const { return {x + width / 2, y + height / 2}; }
};

class IItem {
 public:
  virtual ~IItem() = default;
  virtual engine::Component* component() = 0;
  virtual ItemsTypes currentType() const = 0;
  virtual ISquare* square() const = 0;
  // Board coordinates of its centre, and the radius of its touch disc.
  virtual engine::Vector2 position() const = 0;
  virtual float radius() const = 0;
  virtual bool tutorialUsableItem() const { return false; }
  virtual bool destroying() const { return false; }
  virtual bool falling() const { return false; }
  // A destroy effect of its own is running (a long animation the settle pass waits for).
  virtual bool effectRunning() const { return false; }
  // Unmarked and put back into its pool at once: a destroy that got stuck.
  virtual void ForceDestroy() {}
  // Drag start (the swap is the items' issue).
  virtual void BeginDrag(engine::Vector2 mousePosition) { (void)mousePosition; }
  virtual void EndDrag() {}
  virtual void Disappear() {}  // the animator's "disappear"
  virtual void Destroy() {}    // DestroyItem(false, true, none, false)
  // Check(this, partner) outside a swap: a colour bomb fires on the partner's colour; another kind is
  // destroyed as Destroy() does.
  virtual void Check(IItem* partner) {
    (void)partner;
    Destroy();
  }
  // NextType = type, then ChangeType(none, true, false): the item becomes that bonus.
  virtual void BecomeBonus(ItemsTypes type) { (void)type; }
  // A time bomb's moves left; none for another item.
  virtual std::optional<int> bombTimer() const { return std::nullopt; }
  // A time bomb the player gave up on: the level's limit goes to 0, the bomb goes off, then `done`
  // (may be empty). `hide` changes nothing in how it looks.
  virtual void ExlodeAnimation(bool hide, std::function<void()> done) {
    (void)hide;
    if (done) done();
  }
};

class ISquare {
 public:
  virtual ~ISquare() = default;
  virtual int col() const = 0;
  virtual int row() const = 0;
  virtual engine::Vector2 position() const = 0;
  virtual bool IsNone() const = 0;
  // The top layer lets items out.
  virtual bool CanGoOut() const = 0;
  virtual IItem* item() const = 0;
};

class IFieldBoard {
 public:
  virtual ~IFieldBoard() = default;
  virtual engine::Component* component() = 0;
  // The record this board is built from (set before CreateField).
  virtual void SetFieldData(const FieldData& field) = 0;
  virtual const FieldData& fieldData() const = 0;
  virtual void CreateField() = 0;
  virtual engine::Vector2 GetPosition() const = 0;
  // The world rectangle from the first square to the last.
  virtual FieldRect GetFieldRect() const { return {}; }
  // Out of range: none, unless `safe`, which clamps into the grid.
  virtual ISquare* GetSquare(int col, int row, bool safe) = 0;
  virtual std::vector<IItem*> GetItems() = 0;
  virtual std::vector<IItem*> GetRandomItems(int count) = 0;
  // Nothing on it is waiting on anything but the next touch.
  virtual bool IsSettled() const { return true; }
  // A continue: every time bomb on the board gains `turns`.
  virtual void AddBombTurns(int turns) { (void)turns; }
};

// The interface of a component, found on the object (none when it has no such component).
template <class I>
I* FindPort(const engine::GameObject* obj) {
  if (!obj) return nullptr;
  for (engine::Component* c : obj->components())
    if (auto* i = dynamic_cast<I*>(c)) return i;
  return nullptr;
}

}  // namespace Fernlace::Scripts::Core
