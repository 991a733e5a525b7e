// The UI state of one App: the root, the package registry, the timer queue, the tween runner and
// what plays on the UI clock (transitions, skeleton loaders). It hooks itself into the App's
// frame: input at the input phase, then timers, tweens and players after the steps, all on
// unscaled time. Game code uses GRoot, UIPackage, Timers and Tweens; this is their common home.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/GRoot.h"
#include "engine/ui/PackageRegistry.h"
#include "engine/ui/TimerQueue.h"
#include "engine/ui/TweenRunner.h"

namespace engine::ui {

class UIRuntime {
 public:
  UIRuntime();
  ~UIRuntime();
  static UIRuntime& Get();

  GRoot& root() { return root_; }
  PackageRegistry& packages() { return packages_; }
  TimerQueue& timers() { return timers_; }
  TweenRunner& tweens() { return tweens_; }

  // Something that advances on the UI clock until `tick(dt, now)` answers false or `token`
  // expires. A key already playing is not added twice (a null key is never a duplicate).
  void AddPlayer(const void* key, std::weak_ptr<const char> token, std::function<bool(double, double)> tick);

  double now() const;
  int64_t frame() const;

  // Once per frame, after the steps.
  void Advance();

 private:
  void RunPlayers(double dt);

  // The root goes last: packages and players may refer to objects in it.
  GRoot root_;
  PackageRegistry packages_;
  TimerQueue timers_;
  TweenRunner tweens_;
  struct Player {
    const void* key;
    std::weak_ptr<const char> token;
    std::function<bool(double, double)> tick;
    bool done = false;
  };
  std::vector<Player> players_;
  int inputHook_ = 0;
  int afterHook_ = 0;
};

}  // namespace engine::ui
