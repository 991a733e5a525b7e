// The UI tweens of one App, on unscaled time (Timers.h has the game's face of it, Tweens). A tween
// takes an object's property from its value at the start to an end value; a value tween feeds a
// callback instead. The timing is the game tweens' (engine/anim/TweenCore.h, one core for both):
// tweens start counting in the frame after the one that starts them, and a sequence runs its steps
// one after the other, each from the frame after the previous one ended.
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/TweenCore.h"
#include "engine/ui/GObject.h"
#include "engine/ui/ObjectProperty.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

struct TweenParams {
  GObject* target = nullptr;
  ObjectProperty property = ObjectProperty::XY;
  PropertyValue to;
  float duration = 0;
  Ease ease = Ease::QuadOut;
  float delay = 0;  // seconds before it starts; its start value is taken then
  std::function<void()> onComplete;
};

class TweenRunner {
 public:
  // Returns a handle (> 0), or 0 (with a warning) for no target.
  int Start(double now, TweenParams params);
  // Steps in order; `onComplete` after the last step's own. One handle for the whole sequence.
  int StartSequence(double now, std::vector<TweenParams> steps, std::function<void()> onComplete);
  // From `from` to `to`, each frame's value handed to `onUpdate`. With an owner it dies with it.
  int StartValue(double now, const GObject* owner, float from, float to, float duration, Ease ease,
                 float delay, std::function<void(float)> onUpdate, std::function<void()> onComplete);

  // Stops the object's tweens (and the sequences they are in); `complete` first sets their end
  // values. No callbacks run.
  void Kill(const GObject* target, bool complete);
  void KillTween(int handle);
  bool IsTweening(const GObject* target) const;
  bool Exists(int handle) const;
  int Count() const;

  void Run(double dt, double now);

 private:
  anim::TweenCore core_;
};

}  // namespace engine::ui
