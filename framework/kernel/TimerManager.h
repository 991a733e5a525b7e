// A once-a-second timer: every interval it calls TimerUpdate on each listed entry's target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/Base.h"

namespace BaseFramework {

class ITimerBehaviour {
 public:
  virtual ~ITimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

class TimerInfo {
 public:
  TimerInfo(std::string className, engine::Object* target)
      : target(target), className(std::move(className)) {}

  int64_t tick = 0;  // passes that reached the target
  bool stop = false;
  bool delete_ = false;                // removal mark ("delete" is a keyword here)
  engine::Ref<engine::Object> target;  // expected to implement ITimerBehaviour
  std::string className;
};

class TimerManager : public Manager {
 public:
  float Interval() const { return interval; }
  void SetInterval(float value) { interval = value; }

  // Runs the pass at once and then every value seconds (scaled time, as invocations are).
  void StartTimer(float value);
  void StopTimer();
  void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
  // Clears the entry's stop mark; a removal mark stays.
  void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);

  // One pass: every entry neither stopped nor marked for removal is told, then marked entries go.
  void Run();

  void Awake() override;
  void Start() override;

  const std::vector<std::shared_ptr<TimerInfo>>& Objects() const { return objects; }

 private:
  bool Holds(const std::shared_ptr<TimerInfo>& info) const;

  float interval = 0;
  std::vector<std::shared_ptr<TimerInfo>> objects;
};

}  // namespace BaseFramework
