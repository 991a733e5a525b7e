// Game-time tweens of scene objects: moves, scales, rotations, fades and sequences on scaled time
// (they stand still at time scale 0), run by the App after the steps. The timing rules are those of
// the shared core (TweenCore.h): a tween starts counting in the frame after the one that starts it.
//
//   Tweens::Scale(item->transform(), {1.2f, 1.2f, 1}, 0.4f).SetLoops(8, LoopType::Yoyo);
//   Tweens::Sequence(obj, {Tweens::Step::Move(t, to, 0.5f), Tweens::Step::Interval(1),
//   Tweens::Step::Call(cb)}); Tweens::Kill(t);   // by the object the tweens were started on
//
// A tween dies with its object (an engine::Object: the transform, or the owner given to a float tween).
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/TweenCore.h"
#include "engine/core/GameObject.h"

namespace engine::anim {

// A started tween; the setters act on it until it ends (so they may follow its start).
class Tween {
 public:
  Tween() = default;
  explicit Tween(int id) : id_(id) {}
  int id() const { return id_; }
  bool active() const;
  explicit operator bool() const { return active(); }

  Tween& SetEase(Ease ease);
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Tween& SetDelay(float seconds);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  void Kill(bool complete = false);
  void Pause();
  void Play();

 private:
  int id_ = 0;
};

class Tweens {
 public:
  // Steps for sequences; each takes its start value when it starts.
  struct Step {
    static TweenStep Move(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    static TweenStep LocalMove(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    static TweenStep LocalMoveX(Transform* t, float x, float duration, Ease ease = Ease::Linear);
    static TweenStep Scale(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    // Local Euler angles, degrees, as set (no wrapping).
    static TweenStep Rotate(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    // Any float of an object (an alpha, a size): read at the start, written every frame.
    static TweenStep Float(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                           float to, float duration, Ease ease = Ease::Linear);
    static TweenStep Interval(float seconds);
    static TweenStep Call(std::function<void()> fn);
  };

  static Tween Move(Transform* t, Vector3 to, float duration);
  static Tween LocalMove(Transform* t, Vector3 to, float duration);
  static Tween LocalMoveX(Transform* t, float x, float duration);
  static Tween Scale(Transform* t, Vector3 to, float duration);
  static Tween Rotate(Transform* t, Vector3 to, float duration);
  // A fade is a float tween of whatever holds the alpha.
  static Tween Fade(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration);
  static Tween Float(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                     float to, float duration);
  // The steps one after the other. Kill(target) and Pause(target) find it by `target` alone (not by
  // the objects of its steps); it dies with `target` or with the object of the step it stands at.
  static Tween Sequence(const Object* target, std::vector<TweenStep> steps);
  // Any steps, as the core takes them.
  static Tween Play(std::vector<TweenStep> steps, std::function<void()> onComplete = {});

  static void Kill(const void* target, bool complete = false);
  static void Pause(const void* target);
  static void Play(const void* target);
  static bool IsTweening(const void* target);
  static int Count();
  // Kills every tween; `capacity` is room reserved for that many at once (a hint).
  static void Init(int capacity);

  // The core of the current App.
  static TweenCore& Core();
};

}  // namespace engine::anim
