// UI timers and UI tweens of the current App. Both run on unscaled time, so dialogs keep
// working while the game's time scale is 0, and both fire or finish in a later frame, never
// inside the call that starts them.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/TweenRunner.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class GObject;

class Timers {
 public:
  // A one-shot timer. Every call makes an independent timer; timers fire in order of due time,
  // ties in order of creation. A callback may add and remove timers. Returns a handle (> 0).
  static int Add(float delay, std::function<void()> callback);
  static void Remove(int handle);
  static bool Exists(int handle);
  static int Count();
};

class Tweens {
 public:
  // From the object's current value to `to` over `duration` seconds. Tweens are independent:
  // starting one never stops another on the same object. Returns a handle (> 0).
  static int Move(GObject* target, Vec2 to, float duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::QuadOut);
  static int Scale(GObject* target, Vec2 to, float duration, std::function<void()> onComplete = {},
                   Ease ease = Ease::Linear);
  static int Rotate(GObject* target, float to, float duration, std::function<void()> onComplete = {},
                    Ease ease = Ease::QuadOut);
  static int Fade(GObject* target, float to, float duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::QuadOut);
  static int Size(GObject* target, Vec2 to, float duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::QuadOut);
  // The colour of a text, image, loader or graph (ObjectProperty.h).
  static int Tint(GObject* target, Color to, float duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::QuadOut);
  // A number from `from` to `to`, handed to `onUpdate` every frame; with an owner it dies with it.
  static int Value(GObject* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                   std::function<void()> onComplete = {}, Ease ease = Ease::Linear, float delay = 0);
  // Any property, with a delay.
  static int To(TweenParams params);
  // Steps one after the other (each from the frame after the previous one ended), then
  // `onComplete`. One handle for the whole sequence.
  static int Sequence(std::vector<TweenParams> steps, std::function<void()> onComplete = {});
  // Stops the object's tweens; `complete` first sets their end values (no callbacks run).
  static void Kill(GObject* target, bool complete = false);
  static void KillTween(int handle);
  static bool IsTweening(const GObject* target);
  static bool Exists(int handle);
  static int Count();
};

}  // namespace engine::ui
