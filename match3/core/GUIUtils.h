// The road from the home into a level, and what the home's match-3 port reads and calls (the home
// layer's port, when it lands, forwards to these; nothing here knows the home).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core {

class GUIUtils {
 public:
  // Starts the level of the preference "OpenLevel": its record is loaded and checked first; a missing
  // or invalid one is refused (its error logged), the game stays at the home and no life is spent.
  // Otherwise, with a life left (or in the test mode), the tutorial is hooked in, one life is spent and
  // the state becomes PrepareGame. False when the level did not start.
  static bool StartGame();
};

// The match-3 side of the home's port.
namespace HomePort {

// What the pre-level dialog shows of a level.
struct TargetView {
  std::string name;
  int count = 0;
  std::string sprite;
  std::vector<std::string> sprites;  // every display object's sprite, the first naming the target
};
// A cell in the older two-kind form the pre-level dialog counts: a block kind with its layers under
// an obstacle kind with its layers (SquareTypes values; a hole is NONE with no layers).
struct CellView {
  int block = 0, blockLayer = 0, obstacle = 0, obstacleLayer = 0;
  bool operator==(const CellView&) const = default;
};
struct FieldView {
  int rows = 0, cols = 0;
  std::vector<std::string> squares;  // the top layer of each cell, row by row ("NONE" a hole)
  std::vector<CellView> cells;       // the same cells in the older form
};
struct LevelView {
  int level = 0;
  std::vector<TargetView> targets;
  std::vector<FieldView> fields;
};

// A cell's layers read back as the older form they convert from (FieldData::ConvertToLayered): the
// base EmptySquare, then a run of one kind and a run of another. A single run is the block when its
// kind lies under the items (SugarSquare, JellyBlock, BigBlock), else an obstacle on an empty square.
CellView OlderForm(const SquareBlocks& cell);

// LoadLevel(true) at the home: the level of "OpenLevel", no boards; none (logged) when it is missing
// or invalid.
std::optional<LevelView> LoadLevelView();
bool StartGame();
int AllLevel();
bool IsAnimaMove();
void SetAnimaMove(bool value);
// The before-play boosters bought in the pre-level dialog (101 marmalade, 102 package, 103 colour bomb).
void SetBeforePlayBoosts(int marmalade, int packages, int colorBombs);
int BeforePlayBoost(int propID);

}  // namespace HomePort
}  // namespace Fernlace::Scripts::Core
