// What the home windows need of the match-3 levels, and nothing more. The match-3 layer stands
// above-beside this one and fills the port at start-up (SetMatch3Port); until it does, every call
// logs and answers the neutral value, so the home stays usable without levels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Qz {

// The square kinds the pre-level dialog counts.
enum class Match3Square : int32_t { EmptySquare = 1, SugarSquare = 2, SolidBlock = 4, BigBlock = 9 };

// One square of a field, as the level record holds it.
struct Match3SquareView {
  int32_t block = 0;
  int32_t obstacle = 0;
  int32_t blockLayer = 0;
  int32_t obstacleLayer = 0;
};

struct Match3FieldView {
  std::vector<Match3SquareView> levelSquares;
};

// A target counter: the names of its display objects (the first names the target) and the count
// the level's own target display shows (GetCount(true)).
struct Match3TargetView {
  std::vector<std::string> extraObjects;
  int32_t count = 0;
};

// What LoadLevel(true) leaves in the level manager, seen from the home.
struct Match3LevelView {
  int32_t level = 0;
  std::vector<Match3TargetView> TargetCounters;
  std::vector<Match3FieldView> fields;
};

// A target as the running level's target panel shows it: the target kind's name and its picture.
struct Match3UITarget {
  std::string targetLevel;
  std::string extraObject;
};

// The boosters a level can start with (the level manager's flags).
enum class Match3Booster : int32_t { Marmalade = 101, Package = 102, ColorfullBomb = 103 };

class IMatch3Port {
 public:
  virtual ~IMatch3Port() = default;
  // The match-3 sound player's click clip, played once.
  virtual void PlayClickSound() = 0;
  // The number of match-3 levels (the debug settings' allLevel).
  virtual int32_t allLevel() = 0;
  virtual void SetAnimaMove(bool isAnimaMove) = 0;
  // 1 places the booster at the level's start.
  virtual void SetBoostFlag(Match3Booster booster, int32_t value) = 0;
  // Loads the level named by the preference "OpenLevel" (1 when 0 or absent) without building a
  // board; none when the level has no record (logged by the level side).
  virtual std::optional<Match3LevelView> LoadLevel(bool forplay) = 0;
  // The level manager's current level (set by LoadLevel).
  virtual int32_t currentLevel() = 0;
  // Enters the current level from the home windows.
  virtual void StartGame() = 0;
  // The in-level settings button's object.
  virtual bool SettingsButtonActive() = 0;
  virtual void SetSettingsButtonActive(bool active) = 0;
  virtual void SetMainCameraDepth(float depth) = 0;
  // InitScript.openLevel.
  virtual void SetOpenLevel(int32_t level) = 0;

  // Answered here until the level side overrides them.
  // The running level's targets for display (LevelData.GetTargetContainersForUI).
  virtual std::vector<Match3UITarget> TargetContainersForUI() { return {}; }
  // InitScript.SetGems.
  virtual void SetGems(int32_t gems) { gems_ = gems; }
  // DebugSettings.TimeScaleItems.
  virtual void SetTimeScaleItems(float scale) { timeScaleItems_ = scale; }
  // The sound players' exposed mixer levels in dB ("MusicVolume", "SoundVolume"); 0 until set.
  virtual void SetMixerFloat(const std::string& name, float dB) { mixer_[name] = dB; }
  virtual float GetMixerFloat(const std::string& name) {
    auto it = mixer_.find(name);
    return it == mixer_.end() ? 0.f : it->second;
  }
  int32_t gems() const { return gems_; }
  float timeScaleItems() const { return timeScaleItems_; }
  bool HasMixerValue(const std::string& name) const { return mixer_.count(name) != 0; }

 protected:
  int32_t gems_ = 0;
  float timeScaleItems_ = 1;
  std::map<std::string, float> mixer_;
};

// The port of the current App; never null (a logging stand-in until one is installed).
IMatch3Port& Match3();
bool HasMatch3Port();
// Replaces the port of the current App (null: back to the logging stand-in).
void SetMatch3Port(std::unique_ptr<IMatch3Port> port);

}  // namespace Qz
