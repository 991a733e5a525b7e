// The life timer label: counts the levels' lives back up, one per TotalTimeForRestLife seconds
// (960 with the store's values), over the time away (from "DateOfExit" to the server time) and then
// frame by frame, and shows the time left ("12:30", or "00:12:30" when hours are configured) or
// "   Full".
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Fernlace::Scripts::Core {

class LIFESAddCounter : public engine::Behaviour {
 public:
  // Where the label's text goes, and whether it is switched on (the text component).
  std::function<void(const std::string& text)> text;
  std::string shown;
  float TotalTimeForRestLife = 960;
  bool startTimer = false;

  // True when the time away left the timer running; false when it restored every life.
  bool CheckPassedTime();
  void TimeCount(float tick);
  void ResetTimer();
  // The label's text for the store's state now.
  std::string Label() const;

  void Start() override;
  void OnEnable() override { startTimer = false; }
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace Fernlace::Scripts::Core
