// The UI state of one App: the root, the packages, timers, tweens and playing transitions.
// It hooks itself into the App's frame: taps at the input phase, then timers, tweens and
// transitions after the steps, all on unscaled time. Game code uses GRoot, UIPackage, Timers
// and Tweens; this is their common home.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GObject.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

class Transition;

class UIRuntime {
 public:
  UIRuntime();
  ~UIRuntime();
  static UIRuntime& Get();

  GRoot root;

  std::map<std::string, std::unique_ptr<UIPackage>> packages;
  std::map<std::string, std::string> packageByPath;
  int readCount = 0;
  std::string resourceRoot;

  struct Timer {
    int id;
    double due;
    int64_t seq;
    double created;  // fires only once time has moved on: never in the frame that made it
    std::function<void()> callback;
  };
  std::vector<Timer> timers;
  int nextTimerId = 1;
  int64_t nextSeq = 0;

  enum class TweenProp { XY, Scale, Rotation, Alpha };
  struct Tween {
    int id;
    UIRef<GObject> target;
    TweenProp prop;
    float from[2];
    float to[2];
    float duration;
    double elapsed;
    Ease ease;
    double created;
    std::function<void()> onComplete;
    bool dead;
  };
  std::vector<Tween> tweens;
  int nextTweenId = 1;
  int AddTween(GObject* target, TweenProp prop, float a, float b, float duration, std::function<void()> cb,
               Ease ease);
  static void ApplyTween(GObject* target, TweenProp prop, const float* v);

  struct Playing {
    Transition* transition;
    std::weak_ptr<const char> token;
  };
  std::vector<Playing> transitions;
  void AddPlaying(Transition* transition, std::weak_ptr<const char> token);

  double now() const;
  int64_t frame() const;

  // Once per frame, after the steps.
  void Advance();

 private:
  void RunTimers();
  void RunTweens(double dt);
  void RunTransitions(double dt);
  int inputHook_ = 0;
  int afterHook_ = 0;
};

}  // namespace engine::ui
