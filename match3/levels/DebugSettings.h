// The match-3 debug record "Levels/DebugSettings": log switches, the test mode, time scales, the
// falling speed, video continues, the last level and the debug keys (named as the input module names
// keys: "W", "Escape").
#pragma once

#include <string>

namespace Fernlace::Scripts::Core {

struct DebugSettings {
  bool BonusCombinesShowLog = false;
  bool DestroyLog = false;
  bool FallingLog = false;
  bool StackTrace = false;
  bool ShowLogImmediately = false;
  bool AI = false;
  int testLevel = 0;
  float TimeScaleUI = 1;
  float TimeScaleItems = 1;
  int FallingSpeed = 10;
  int AdGoOnTimes = 1;
  int allLevel = 100;
  bool enableHotkeys = false;
  std::string Win = "W";
  std::string Lose = "L";
  std::string Restart = "R";
  std::string SubSwitch = "S";
  std::string Back = "Escape";
  std::string Regen = "G";
  std::string TestLanguage = "English";
};

}  // namespace Fernlace::Scripts::Core
