// The wait conditions of the match-3 steps: engine custom waits (`keepWaiting()` polled once a frame;
// build one as a named local, then co_await it).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "match3/services/BoardPorts.h"

namespace Fernlace::Scripts::Core {

// While the list still holds a live object.
class WaitForListNull {
 public:
  explicit WaitForListNull(std::vector<engine::Ref<engine::Object>> items) : items_(std::move(items)) {}
  bool keepWaiting() const;

 private:
  std::vector<engine::Ref<engine::Object>> items_;
};

// Until a turn ends after its making (the level manager's OnTurnEnd); it unsubscribes when it goes.
class WaitForNextMove {
 public:
  WaitForNextMove();
  ~WaitForNextMove();
  WaitForNextMove(const WaitForNextMove&) = delete;
  WaitForNextMove& operator=(const WaitForNextMove&) = delete;
  bool keepWaiting() const { return !*nextMove_; }

 private:
  std::shared_ptr<bool> nextMove_ = std::make_shared<bool>(false);
  int id_ = 0;
};

// Until the level moves to another field (OnSublevelChanged); it unsubscribes when it goes.
class WaitForSubLevelChange {
 public:
  WaitForSubLevelChange();
  ~WaitForSubLevelChange();
  WaitForSubLevelChange(const WaitForSubLevelChange&) = delete;
  WaitForSubLevelChange& operator=(const WaitForSubLevelChange&) = delete;
  bool keepWaiting() const { return !*changed_; }

 private:
  std::shared_ptr<bool> changed_ = std::make_shared<bool>(false);
  int id_ = 0;
};

// `seconds` of game time, counted by a step of its own on `owner`.
class WaitForSecCustom {
 public:
  WaitForSecCustom(engine::Behaviour* owner, float seconds);
  bool keepWaiting() const { return !*stopWait_; }

 private:
  std::shared_ptr<bool> stopWait_ = std::make_shared<bool>(false);
};

// While one of the target flights still exists.
class WaitWhileCollect {
 public:
  explicit WaitWhileCollect(std::vector<engine::Ref<engine::Object>> flights)
      : flights_(std::move(flights)) {}
  bool keepWaiting() const;

 private:
  std::vector<engine::Ref<engine::Object>> flights_;
};

// Hands items to the destroying pipeline and waits until it calls back.
class WaitWhileDestroyPipeline {
 public:
  using Pipeline =
      std::function<void(std::vector<IItem*> items, std::vector<float> delays, std::function<void()> done)>;
  WaitWhileDestroyPipeline(const Pipeline& pipeline, std::vector<IItem*> items, std::vector<float> delays);
  bool keepWaiting() const { return !*currentDestroyFinished_; }

 private:
  std::shared_ptr<bool> currentDestroyFinished_ = std::make_shared<bool>(false);
};

// While a live item of the board is being destroyed. Once more than 1.0 s of game time has passed
// since its making, every item still marked as destroying whose own effect routine is not running is
// unmarked and put back into its pool at once (IItem::ForceDestroy); one whose effect still runs is
// left to finish.
class WaitWhileDestroying {
 public:
  static constexpr float kForceAfter = 1.0f;
  explicit WaitWhileDestroying(std::vector<engine::Ref<engine::Component>> items);
  bool keepWaiting();

 private:
  double startTime_;
  std::vector<engine::Ref<engine::Component>> items_;
};

// While a live item of the list is falling.
class WaitWhileFall {
 public:
  explicit WaitWhileFall(std::vector<engine::Ref<engine::Component>> items) : items_(std::move(items)) {}
  bool keepWaiting() const;

 private:
  std::vector<engine::Ref<engine::Component>> items_;
};

}  // namespace Fernlace::Scripts::Core
