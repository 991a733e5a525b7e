// The road from the home into a level, and what the home's match-3 port reads and calls (the home
// layer's port, when it lands, forwards to these; nothing here knows the home).
#pragma once

#include <optional>
#include <string>
#include <vector>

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
};
struct FieldView {
  int rows = 0, cols = 0;
  std::vector<std::string> squares;  // the top layer of each cell, row by row ("NONE" a hole)
};
struct LevelView {
  int level = 0;
  std::vector<TargetView> targets;
  std::vector<FieldView> fields;
};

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
