// The objects of a match-3 level and the routines of its start: the level camera (tagged "MainCamera")
// carrying the level manager, the camera fit and the `LevelStage`; the board template the level manager
// copies per field; the boards' parent.
//
// `LevelStage` runs, on the level camera, what the level manager asks of the level's flow: the camera
// fly to the field (then GameStart), the animal-box intro, the reshuffle when no move is left, the hint
// routine; and, while the menus are not in the scene, the pre-play banner's end (Tutorial). The level
// tutorial (`TutorialManager`, on the camera too) is the level manager's tutorial port.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Step.h"
#include "match3/core/LevelManager.h"

namespace engine::render {
class Camera;
}

namespace Fernlace::Scripts::Core {

class FieldBoard;
class AI;
class TutorialManager;
class FlyToTarget;

class LevelStage : public engine::Behaviour {
 public:
  // Speed of the camera fly (world units per second) and the height it keeps above the field.
  static constexpr float kFlySpeed = 10;
  static constexpr float kFlyHeight = 1.35f;

  // The pre-play banner's stand-in: Tutorial after the banner.
  bool standInMenus = true;

  // The camera fly (ignored while one runs): x eases from the camera's to the destination's over
  // distance / 10 s, the size closes in on `size`; then the camera stands 1.35 above the destination,
  // and 0.5 s later the level manager's GameStart().
  void AnimateField(engine::Vector3 destination, float size);
  // The animal-box intro: 0.1 s of real time, then the animal of the first animal-box square of the
  // field flies from the target panel into it (FlyToTarget) and `done` runs when it lands. A level without an
  // animal box calls back at once with a warning (it would otherwise never reach its tutorial).
  void ShowSquareAnima(std::function<void()> done);
  // No move left: the board being played recolours (the level's reshuffle).
  void NoMatches();
  // The level's hint routine (one, on this object), pointed at the board played and started again;
  // it plays the tips itself under the debug settings' automatic play, as a finger would (a touch on
  // the item, a drag to its partner), and a shown tutorial's move in place of its own.
  void StartHintSearch();
  // The idle hint (one routine a level; a restart replaces the running one): on a board whose squares
  // fall more than one way, after 3 s, while Playing with no settle pass, the items wiggle towards their
  // fall direction one fall chain after another (see FieldBoard::IdleHintGroups), then 1 s and 3 s of
  // rest; outside Playing or during a pass it looks again after 1 s and 3 s.
  void RestartIdleItemsDirection();

  // The pre-play banner's end: Tutorial in the next frame.
  engine::Step EnterTutorial();
  // StartLevel in the next frame, once the scene's pools are filled.
  engine::Step StartSoon(int level);

  AI* hints() const { return hints_; }

 private:
  engine::Step Fly(engine::Vector3 destination, float size);
  engine::Step AnimalIntro(std::function<void()> done);
  engine::Step IdleItemsDirection(int generation);
  int idleGeneration_ = 0;

  AI* hints_ = nullptr;
};

class ObjectPooler;

struct LevelScene {
  engine::GameObject* camera = nullptr;
  ObjectPooler* pooler = nullptr;  // the items' pools (filled at the scene's first frame)
  LevelManager* manager = nullptr;
  LevelStage* stage = nullptr;
  TutorialManager* tutorial = nullptr;
  FlyToTarget* fly = nullptr;
  FieldBoard* boardTemplate = nullptr;
};

// An item's template for a pool: an Item with its animator and, `withBody`, the animated body (a child
// "Sprite" with an animator of its own); a time bomb's also carries its blast wave (a child "wave",
// switched off). Inactive.
engine::GameObject* MakeItemTemplate(const std::string& name, bool withBody);
// Builds the level's objects in the active scene (with the item pools of the design data); `draw` false
// leaves the boards without sprites.
LevelScene BuildLevelScene(bool draw = true);
// Loads level `level` for play, hooks the tutorial in and enters PrepareGame; false (logged) when its
// record does not load.
bool StartLevel(LevelManager& manager, int level);

}  // namespace Fernlace::Scripts::Core
