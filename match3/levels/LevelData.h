// The match-3 level record: a level, its sub-level fields and their cells, as loaded from the level
// files (LevelFormat.md) and played from a private copy.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "match3/levels/LevelTypes.h"
#include "match3/levels/Targets.h"

namespace Fernlace::Scripts::Core {

// An identity for a record copy: hash codes are explicit ids here, unique within the App.
int NextRecordId();

struct SquareTypeLayer {
  SquareTypes squareType = SquareTypes::NONE;
  bool anotherSquare = false;
  Vector2Int originalPos;
  bool rotate = false;
  Vector2Int size{1, 1};
  bool operator==(const SquareTypeLayer&) const = default;
  static SquareTypeLayer Of(SquareTypes type) {
    SquareTypeLayer l;
    l.squareType = type;
    return l;
  }
};

struct ItemForEditor {
  int Color = -1;
  ItemsTypes ItemType = ItemsTypes::NONE;
  std::string Texture;  // a sprite name, "" none
  bool EnableMarmaladeTargets = false;
  std::vector<Vector2Int> TargetMarmaladePositions;
  int order = 0;
  bool operator==(const ItemForEditor&) const = default;
};

struct SquareBlocks {
  std::vector<SquareTypeLayer> blocks;
  // The older single-block form, converted to layers on load.
  SquareTypes block = SquareTypes::NONE;
  int blockLayer = 1;
  SquareTypes obstacle = SquareTypes::NONE;
  int obstacleLayer = 1;
  Vector2Int position;
  engine::Vector2 direction{0, -1};  // down
  bool enterSquare = false;
  bool isEnterTeleport = false;
  Vector2Int teleportCoordinatesLinked{-1, -1};
  Vector2Int teleportCoordinatesLinkedBack{-1, -1};
  std::optional<ItemForEditor> item;

  // A true copy: the layer list is the copy's own.
  SquareBlocks DeepCopy() const { return *this; }
  // No cell here (a hole): no layer, or NONE on top.
  bool IsHole() const { return blocks.empty() || blocks.back().squareType == SquareTypes::NONE; }
};

struct FieldData {
  int hashCode = 0;
  int subLevel = 1;
  int maxRows = 9;
  int maxCols = 9;
  bool noRegenLevel = false;
  std::vector<SquareBlocks> levelSquares = std::vector<SquareBlocks>(81);
  int row = 0;
  int bombTimer = 15;
  int animalHealth = 15;
  int layers = 0;  // the most layers of one cell; 0: not converted to layers yet

  FieldData DeepCopy() const;
  // Once, while `layers` is 0: every older-form cell gets its layers (see LevelFormat.md).
  void ConvertToLayered();
  static void AddLayers(SquareBlocks& cell, SquareTypes type, int layers);
  SquareBlocks* Cell(int col, int row);
  const SquareBlocks* Cell(int col, int row) const;
};

struct LevelData {
  std::string Name;
  int levelNum = 0;
  int hashCode = 0;
  std::vector<FieldData> fields;
  TargetContainer target;
  std::shared_ptr<Target> targetObject;
  int targetIndex = 0;
  LIMIT limitType = LIMIT::MOVES;
  std::array<int, 2> ingrCountTarget{0, 0};
  int limit = 25;
  int colorLimit = 5;
  int star1 = 100;
  int star2 = 300;
  int star3 = 500;
  bool enableMarmalade = false;
  int selectedTutorial = 0;
  int currentSublevelIndex = 0;
  std::shared_ptr<const TargetEditorScriptable> targetEditorObject;
  std::vector<TargetContainer> targetEditorArray;
  std::vector<SubTargetContainer> subTargetsContainers;
  std::vector<TargetCounter> TargetCounters;

  // A new record with the defaults above for level `currentLevel`; it becomes THIS.
  static std::shared_ptr<LevelData> Create(bool isPlaying, int currentLevel);
  // The record most recently created or prepared for play, in the current App.
  static std::shared_ptr<LevelData> THIS();
  static void SetTHIS(std::shared_ptr<LevelData> level);

  // A true copy for level `level`: fields, cells and layer lists are the copy's own; a new id; the main
  // target taken from the catalogue by name; a fresh target object of that kind.
  std::shared_ptr<LevelData> DeepCopy(int level);
  // DeepCopy, and the copy becomes THIS.
  std::shared_ptr<LevelData> DeepCopyForPlay(int level);
  // Attaches the catalogue (given, or the shipped one).
  void LoadTargetObject(std::shared_ptr<const TargetEditorScriptable> catalogue = nullptr);
  // The counters from the level's target list (when `forPlay`), then the target object's set-up.
  void InitTargetObjects(bool forPlay, const TargetLevel* targets);
  void CheckLayers();

  FieldData* GetField();
  const FieldData* GetField() const;
  int maxRows() const { return GetField() ? GetField()->maxRows : 0; }
  int maxCols() const { return GetField() ? GetField()->maxCols : 0; }

  bool IsTotalTargetReached() const;
  bool IsTargetReachedSublevel() const;
  bool WaitForMoveOut() const;
  std::vector<TargetCounter*> GetTargetCounters();
  std::vector<const TargetCounter*> GetTargetContainersForUI() const;
  std::vector<std::string> GetTargetSprites() const;
  std::vector<const TargetCounter*> GetTargetsByAction(CollectingTypes action) const;
  bool IsTargetByNameExist(const std::string& name) const;
  bool IsTargetByActionExist(CollectingTypes action) const;
  // None when there are no counters (or, with skipStars, none that is not a star target).
  const TargetContainer* GetFirstTarget(bool skipStars) const;
};

}  // namespace Fernlace::Scripts::Core
