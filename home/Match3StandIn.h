// A match-3 side for the home alone, until the level layer fills the port: level views read from
// small JSON files, and every call the home makes recorded. The tests use it behind the port; the
// binary uses it with a StartGame that logs and shows the home again.
//
// A level view file, "<folder>/Level_<n>.json":
//   {"targets": [{"extraObjects": ["game_item_f"], "count": 12}, ...],
//    "fields": [{"levelSquares": [{"block": 1, "obstacle": 0, "blockLayer": 1, "obstacleLayer": 0}, ...]}]}
// every key optional (absent lists are empty, absent numbers 0). A file that is not this form is
// refused whole with one error line naming the file and the field.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "home/Match3Port.h"

namespace Qz {

class Match3StandIn : public IMatch3Port {
 public:
  // `folder` holds the level views; empty: no level has one.
  explicit Match3StandIn(std::string folder = {});

  void PlayClickSound() override { ++clicks; }
  int32_t allLevel() override { return allLevelValue; }
  void SetAnimaMove(bool value) override { isAnimaMove = value; }
  void SetBoostFlag(Match3Booster booster, int32_t value) override { boosts[booster] = value; }
  std::optional<Match3LevelView> LoadLevel(bool forplay) override;
  int32_t currentLevel() override { return current; }
  void StartGame() override;
  bool SettingsButtonActive() override { return settingsButtonActive; }
  void SetSettingsButtonActive(bool active) override { settingsButtonActive = active; }
  void SetMainCameraDepth(float depth) override { cameraDepth = depth; }
  void SetOpenLevel(int32_t level) override { openLevel = level; }

  // A level view of a text; none with the reason in `error`.
  static std::optional<Match3LevelView> Parse(const std::string& text, std::string& error);

  std::string folder;
  int32_t allLevelValue = 100;
  int clicks = 0;
  bool isAnimaMove = false;
  std::map<Match3Booster, int32_t> boosts;
  int32_t current = 0;
  int32_t openLevel = 0;
  bool settingsButtonActive = false;
  float cameraDepth = -1;
  // The level of each StartGame, in order.
  std::vector<int32_t> startedLevels;
  // Runs after a StartGame was recorded (the binary shows the home again).
  std::function<void(int32_t level)> onStartGame;
};

}  // namespace Qz
