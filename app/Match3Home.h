// The home's match-3 port filled by the match-3 layer: level views, the level road and the before-play
// boosters go to the level manager (through GUIUtils and its HomePort functions), the click to the
// level's sound player, the camera depth to the main camera, the open level to the levels' store
// (InitScript). The in-level settings button has no match-3 object yet: its flag is kept here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "home/Match3Port.h"

namespace Fernlace::Scripts::Core {
class LevelManager;
}

namespace kelvarrow {

class Match3Home : public Qz::IMatch3Port {
 public:
  void PlayClickSound() override;
  int32_t allLevel() override;
  void SetAnimaMove(bool isAnimaMove) override;
  void SetBoostFlag(Qz::Match3Booster booster, int32_t value) override;
  std::optional<Qz::Match3LevelView> LoadLevel(bool forplay) override;
  int32_t currentLevel() override;
  // The level manager's start. When it refuses (no valid record, no life) or takes the level with
  // no board to play it on (no board layer in this build: the level goes back to the map),
  // `onNotPlayed` runs with the level.
  void StartGame() override;
  bool SettingsButtonActive() override { return settingsButtonActive_; }
  void SetSettingsButtonActive(bool active) override { settingsButtonActive_ = active; }
  void SetMainCameraDepth(float depth) override;
  void SetOpenLevel(int32_t level) override;
  // The running level's targets as the level's panel lists them.
  std::vector<Qz::Match3UITarget> TargetContainersForUI() override;
  // The home shows itself again in the binary.
  std::function<void(int32_t level)> onNotPlayed;

  // The game's level manager, made on first use (kept across scene loads) when there is none, with a
  // sound player beside it when the game has none.
  static Fernlace::Scripts::Core::LevelManager* Levels();

 private:
  bool settingsButtonActive_ = false;
};

}  // namespace kelvarrow
