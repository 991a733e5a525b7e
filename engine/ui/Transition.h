// A named transition of a component: timed changes of its children's (or its own) properties
// (ObjectProperty.h). Runs on unscaled time; completion comes in a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ObjectProperty.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class GComponent;
class GObject;

using TransitionProperty = ObjectProperty;

struct TransitionItem {
  std::string label;   // for SetValue
  std::string target;  // child name; empty = the owner itself
  TransitionProperty property = TransitionProperty::XY;
  float time = 0;  // start, seconds from the start of the transition
  float duration = 0;
  bool hasFrom = false;
  PropertyValue from;  // without "from", the target's value at the first play
  PropertyValue to;
  Ease ease = Ease::QuadOut;
};

class Transition {
 public:
  Transition(std::string transitionName, std::vector<TransitionItem> items);
  ~Transition();

  const std::string& name() const { return name_; }
  GComponent* owner() const { return owner_; }
  const std::vector<TransitionItem>& items() const { return items_; }

  // times < 0 plays forever. Playing a transition that is playing stops it where it is,
  // drops its pending callback and starts again.
  void Play(int times = 1, float delay = 0, std::function<void()> onComplete = {});
  void Play(std::function<void()> onComplete) { Play(1, 0, std::move(onComplete)); }
  // Once from the end state back to the start.
  void PlayReverse(std::function<void()> onComplete = {});
  // setToEnd puts the targets in the end state of the current direction; runCallback runs the
  // pending completion now.
  void Stop(bool setToEnd = true, bool runCallback = false);
  bool playing() const { return playing_; }
  bool reversed() const { return reversed_; }
  float totalDuration() const;
  // Replaces the end value ("to") of the labelled item.
  bool SetValue(const std::string& label, float a, float b = 0, float c = 0, float d = 0);

  // Advances by unscaled seconds; the UI runtime calls it once per frame.
  void Update(double dt, double now);

 private:
  friend class GComponent;
  void CaptureStartValues();
  GObject* TargetOf(const TransitionItem& item) const;
  void ApplyAt(float t);
  void Finish();

  std::string name_;
  std::vector<TransitionItem> items_;
  GComponent* owner_ = nullptr;
  bool captured_ = false;
  bool playing_ = false;
  bool reversed_ = false;
  int times_ = 1;
  int loop_ = 0;
  double elapsed_ = 0;
  double startTime_ = -1;  // no progress in the frame that started it
  std::function<void()> onComplete_;
  std::shared_ptr<const char> life_;
};

}  // namespace engine::ui
