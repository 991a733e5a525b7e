/*
 * Offers tweens on scene objects over one shared TweenCore, driven by the App's frame. The Step
 * functions build steps from closures that read, blend and write a property; the Tweens functions
 * add them to the core and return a Tween, which holds just an id. Each later call on a Tween
 * looks that id up again, so a handle may outlive its tween. Steps guard their raw object pointers
 * with an alive check, which the core asks before it uses a step.
 */
#include "engine/anim/Tweens.h"

#include <memory>

#include "engine/core/App.h"

namespace engine::anim {
namespace {

// The App's game tweens, run after the steps on the frame's scaled delta. Runs are counted: a tween
// started during run k (or between runs k and k + 1) counts from run k + 1.
struct GameTweenRunner {
  TweenCore core;
  double runs = 0;
  GameTweenRunner() {
    App& app = App::Current();
    // The hook holds this pointer, so the runner must stay at its address for as long as the hook
    // can be called.
    app.AddPhaseHook(FramePhase::AfterSteps, [this, &app] {
      // Raised before the run, so a tween added by a callback is stamped with this run's number
      // and waits for the next one.
      runs += 1;
      core.Run(app.time().deltaTime, runs);
    });
  }
};

double Stamp() {
  return App::Current().Singleton<GameTweenRunner>().runs;
}

std::function<bool()> AliveOf(const Object* o) {
  // An empty function means no check: a step without an object never dies by itself.
  if (!o) return {};
  // Held weakly, so a tween does not prolong the life record, and the object's own pointer is not
  // touched to learn whether it is gone.
  std::weak_ptr<Object::Life> life = o->life();
  return [life] {
    auto l = life.lock();
    return l && l->alive;
  };
}

// A step on a Vector3 of a transform.
TweenStep Vec3Step(Transform* t, Vector3 to, float duration, Ease ease, Vector3 (*get)(const Transform&),
                   void (*set)(Transform&, const Vector3&)) {
  // Shared by begin and apply, which are separate closures. Copies of a finished step share it
  // too, so build a new step for each tween.
  auto from = std::make_shared<Vector3>();
  TweenStep s;
  s.duration = duration;
  s.ease = EaseOf(ease);
  s.target = t;
  s.alive = AliveOf(t);
  s.begin = [t, from, get] { *from = get(*t); };
  // The progress is not clamped, which lets back eases overshoot: from 0 to 10, e = 1.1 sets 11.
  s.apply = [t, from, to, set](float e) {
    set(*t, Vector3{from->x + (to.x - from->x) * e, from->y + (to.y - from->y) * e,
                    from->z + (to.z - from->z) * e});
  };
  // Needs no start value, so it also works for a step killed during its delay.
  s.finish = [t, to, set] { set(*t, to); };
  return s;
}

Tween Single(TweenStep s) {
  std::vector<TweenStep> steps;
  steps.push_back(std::move(s));
  return Tween(Tweens::Core().Add(Stamp(), std::move(steps)));
}

}  // namespace

TweenCore& Tweens::Core() {
  return App::Current().Singleton<GameTweenRunner>().core;
}

bool Tween::active() const {
  // Id 0 is what the core returns for an empty list of steps, and it is never active.
  return id_ && Tweens::Core().Exists(id_);
}
// Like the other setters, this does nothing once the tween has ended, so chained calls need no
// check. It replaces the ease of all the steps, including those given their own.
Tween& Tween::SetEase(Ease ease) {
  Tweens::Core().SetEase(id_, EaseOf(ease));
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  Tweens::Core().SetEase(id_, EaseOf(curve));
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  Tweens::Core().SetLoops(id_, loops, type);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  Tweens::Core().SetDelay(id_, seconds);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  Tweens::Core().SetOnUpdate(id_, std::move(fn));
  return *this;
}
// Replaces a callback passed to Tweens::Play rather than adding to it.
Tween& Tween::OnComplete(std::function<void()> fn) {
  Tweens::Core().SetOnComplete(id_, std::move(fn));
  return *this;
}
void Tween::Kill(bool complete) {
  Tweens::Core().KillTween(id_, complete);
}
void Tween::Pause() {
  Tweens::Core().PauseTween(id_, true);
}
void Tween::Play() {
  Tweens::Core().PauseTween(id_, false);
}

TweenStep Tweens::Step::Move(Transform* t, Vector3 to, float duration, Ease ease) {
  return Vec3Step(
      t, to, duration, ease, [](const Transform& x) { return x.position(); },
      [](Transform& x, const Vector3& v) { x.SetPosition(v); });
}
TweenStep Tweens::Step::LocalMove(Transform* t, Vector3 to, float duration, Ease ease) {
  return Vec3Step(
      t, to, duration, ease, [](const Transform& x) { return x.localPosition(); },
      [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); });
}
TweenStep Tweens::Step::LocalMoveX(Transform* t, float x, float duration, Ease ease) {
  return Float(
      t, [t] { return t->localPosition().x; },
      [t](float v) {
        // The position is read afresh on each write, so y and z can be changed by others while x
        // is being tweened.
        Vector3 p = t->localPosition();
        p.x = v;
        t->SetLocalPosition(p);
      },
      x, duration, ease);
}
TweenStep Tweens::Step::Scale(Transform* t, Vector3 to, float duration, Ease ease) {
  return Vec3Step(
      t, to, duration, ease, [](const Transform& x) { return x.localScale(); },
      [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
}
// Blends the three angles as plain numbers and does not look for the shorter way: from 350 to 10
// it turns back through 180.
TweenStep Tweens::Step::Rotate(Transform* t, Vector3 to, float duration, Ease ease) {
  return Vec3Step(
      t, to, duration, ease, [](const Transform& x) { return x.localEulerAngles(); },
      [](Transform& x, const Vector3& v) { x.SetLocalEulerAngles(v); });
}
TweenStep Tweens::Step::Float(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                              float to, float duration, Ease ease) {
  auto from = std::make_shared<float>(0.f);
  // One setter serves both apply and finish, so any state it carries is the same in both.
  auto setter = std::make_shared<std::function<void(float)>>(std::move(set));
  TweenStep s;
  s.duration = duration;
  s.ease = EaseOf(ease);
  s.target = owner;
  s.alive = AliveOf(owner);
  // Without a getter the step starts from 0; without a setter it still takes its time but writes
  // nothing.
  s.begin = [from, get = std::move(get)] { *from = get ? get() : 0.f; };
  s.apply = [from, setter, to](float e) {
    if (*setter) (*setter)(*from + (to - *from) * e);
  };
  s.finish = [setter, to] {
    if (*setter) (*setter)(to);
  };
  return s;
}
// Has nothing to apply and no object of its own, so it just holds back the steps after it. Kill
// and pause by object do not reach it unless Sequence gives it a target.
TweenStep Tweens::Step::Interval(float seconds) {
  TweenStep s;
  s.duration = seconds;
  return s;
}
// With no duration it ends in its first run, and fn is called with that run's completions. Killing
// the tween with complete does not call fn, because that path sets end values and skips callbacks.
TweenStep Tweens::Step::Call(std::function<void()> fn) {
  TweenStep s;
  s.onComplete = std::move(fn);
  return s;
}

Tween Tweens::Move(Transform* t, Vector3 to, float duration) {
  return Single(Step::Move(t, to, duration));
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
  return Single(Step::LocalMove(t, to, duration));
}
Tween Tweens::LocalMoveX(Transform* t, float x, float duration) {
  return Single(Step::LocalMoveX(t, x, duration));
}
Tween Tweens::Scale(Transform* t, Vector3 to, float duration) {
  return Single(Step::Scale(t, to, duration));
}
Tween Tweens::Rotate(Transform* t, Vector3 to, float duration) {
  return Single(Step::Rotate(t, to, duration));
}
Tween Tweens::Fade(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration) {
  // The same step as Float: get and set decide what is being faded.
  return Single(Step::Float(owner, std::move(get), std::move(set), to, duration));
}
Tween Tweens::Float(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
  return Single(Step::Float(owner, std::move(get), std::move(set), to, duration));
}

Tween Tweens::Sequence(const Object* target, std::vector<TweenStep> steps) {
  auto targetAlive = AliveOf(target);
  for (auto& s : steps) {
    // Replaces each step's own target, so kill and pause by this object work at any point of the
    // sequence, and no longer by the object a step moves. With a null target the sequence can be
    // reached by its handle alone.
    s.target = target;
    if (!s.alive) {
      s.alive = targetAlive;
    } else if (targetAlive) {
      // The step still writes to its own object, so both must exist; losing either ends the whole
      // sequence.
      s.alive = [own = std::move(s.alive), targetAlive] { return own() && targetAlive(); };
    }
  }
  return Tween(Core().Add(Stamp(), std::move(steps)));
}

// The steps keep their own targets, so kill and pause by object find this tween only while a step
// on that object is current.
Tween Tweens::Play(std::vector<TweenStep> steps, std::function<void()> onComplete) {
  return Tween(Core().Add(Stamp(), std::move(steps), std::move(onComplete)));
}

void Tweens::Kill(const void* target, bool complete) {
  Core().Kill(target, complete);
}
void Tweens::Pause(const void* target) {
  Core().Pause(target, true);
}
void Tweens::Play(const void* target) {
  Core().Pause(target, false);
}
bool Tweens::IsTweening(const void* target) {
  return Core().IsTweening(target);
}
int Tweens::Count() {
  return Core().Count();
}
void Tweens::Init(int capacity) {
  (void)capacity;  // the core grows as needed
  // Ends the running tweens with no callbacks and no end values. Their handles stop being active
  // at once.
  Core().Clear();
}

}  // namespace engine::anim
