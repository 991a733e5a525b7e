// The end of a field: the win sequence (what is left of the limit becomes striped items, carried
// there by trails from the move counter, then every bonus item goes off, a banner shows and the
// records are stored before Win) and the move to the next field of a level of several fields.
// WinFlow is the level manager's flow port with these two routines; the others go to the flow it
// wraps. The routines run on the level manager, so leaving the level stops them.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "match3/core/LevelPorts.h"
#include "match3/services/BoardPorts.h"

namespace Fernlace::Scripts::Core {

class LevelManager;

// A trail from the move counter to an item: a spark ("WinTrail") that flies from where it is placed
// to its target in `flight` seconds, calls back as it lands and removes itself shortly after.
class WinTrail : public engine::Behaviour {
 public:
  engine::Ref<engine::Component> target;
  std::function<void(engine::Component* target)> onArrive;
  float flight = 0.4f;
  static constexpr int kOrder = 20;  // over the items
  void StartAnim();

 private:
  engine::Step Fly();
};

class WinSequence {
 public:
  // The most bonus items set off by one sequence; the loop stops there with an error.
  static constexpr int kDetonationCap = 400;

  // Starts the sequence on the level manager (entry of PreWinAnimations).
  static void Start(LevelManager& lm);
  static engine::Step PreWinAnimationsCor(LevelManager* lm);
  static engine::Step PreWinLoop(LevelManager* lm, int limit);
  static void ChangeSubLevel(LevelManager& lm, ILevelFlow& fly);
  // The score a skip pays: limit x r / colorLimit (none for a colour limit of 0).
  static int SkipScore(int startLimit, int r, int colorLimit);
  // Stored when the sequence ends: stars, best score and the furthest level, each never lowered.
  static void StoreRecords(int level, int stars, int score);

  // Trails sent by the last sequence (for the level's widgets and checks).
  static int& TrailsSent();
};

class WinFlow : public ILevelFlow {
 public:
  explicit WinFlow(std::shared_ptr<ILevelFlow> inner = std::make_shared<ILevelFlow>())
      : inner_(std::move(inner)) {}
  void StartHintSearch() override { inner_->StartHintSearch(); }
  void NoMatches() override { inner_->NoMatches(); }
  void RestartIdleItemsDirection() override { inner_->RestartIdleItemsDirection(); }
  void AnimateField(engine::Vector3 destination, float size) override {
    inner_->AnimateField(destination, size);
  }
  void ShowSquareAnima(std::function<void()> done) override { inner_->ShowSquareAnima(std::move(done)); }
  void StartPreWinAnimations() override;
  void ChangeSubLevel() override;
  void InitProgressBar() override { inner_->InitProgressBar(); }
  void RestartLevel() override { inner_->RestartLevel(); }

 private:
  std::shared_ptr<ILevelFlow> inner_;
};

}  // namespace Fernlace::Scripts::Core
