// Target records of the match-3 levels as the loader reads them: the catalogue of target kinds
// ("Levels/TargetEditorScriptable"), a level's target list ("Levels/Targets/TargetLevel<n>"), the
// counters a loaded level is played with, and the legacy target object of a level's main kind.
//
// The counters are data here: their counts come from the records. Counting from the board (kinds set
// `FromLevel`) goes through `TargetCounter::countFromBoard`, which the board's target code fills; until
// it does, such a counter answers its record count.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/levels/LevelTypes.h"

namespace Fernlace::Scripts::Core {

struct LevelData;

struct LocalizationIndex {
  std::string text;
  int index = 0;
};
struct LocalizationIndexFolder {
  LocalizationIndex description;
  LocalizationIndex failed;
};

// One target kind of the catalogue. Sprites and templates are named (sprite names, template paths).
struct TargetContainer {
  std::string name;
  LocalizationIndexFolder localization;
  CollectingTypes collectAction = CollectingTypes::Destroy;
  SetCount setCount = SetCount::Manually;
  bool CanSwithSublevel = false;
  std::vector<std::vector<std::string>> defaultSprites;
  std::vector<std::string> templates;

  TargetContainer DeepCopy() const { return *this; }
};

struct SubTargetContainer {
  std::string targetTemplate;
  int count = 0;
  int Savecount = 0;
  int preCount = 0;
  std::string extraObject;
  std::vector<std::string> extraObjects;
  int color = 0;
  std::string targetLevel;  // the kind's name
  CollectingTypes collectingAction = CollectingTypes::Destroy;

  void changeCount(int i) {
    count += i;
    preCount = count;
  }
};

struct TargetEditorScriptable {
  std::vector<TargetContainer> targets;
};

struct SpriteObject {
  std::string icon;
  bool uiSprite = false;
};

// One target of a level's target list.
struct TargetObject {
  int type = 0;  // targetType.type: index into the catalogue
  std::vector<SpriteObject> sprites;
  int count = 0;  // CountDrawer.count
  bool NotFinishUntilMoveOut = false;
  bool ShowTheScore = false;  // ShowTheScoreForStar.ShowTheScore
};

struct TargetLevel {
  std::vector<TargetObject> targets;
};

// One target of the running level.
struct TargetCounter {
  std::string targetTemplate;
  int count = 0;
  int Savecount = 0;
  int preCount = 0;
  std::string extraObject;
  std::vector<std::string> extraObjects;
  int color = -1;
  TargetContainer targetLevel;
  CollectingTypes collectingAction = CollectingTypes::Destroy;
  bool NotFinishUntilMoveOut = false;
  bool showScores = false;
  int countALlsquares = 0;
  TargetObject targetObject;
  // The count taken from the board (whole level, or the current field); empty: the record count.
  std::function<int(const TargetCounter&, bool subLevel)> countFromBoard;
  // What is left on each field's board, in field order, as the boards bind (countFromBoard sums them,
  // or reads the current field's).
  std::vector<std::function<int()>> fieldCounts;

  // A counter of a target of the level: its count from the record (a "Stars" kind showing the score
  // asks for the level's star1, star2 or star3 score by its count), its sprites, the catalogue kind.
  static TargetCounter Make(const TargetObject& t, const TargetContainer& kind, const LevelData& level);

  int GetCountForSquares(bool subLevel) const;
  bool IsTotalTargetReached() const { return GetCountForSquares(false) < 1; }
  bool IsTargetReachedSublevel() const;
  bool IsTargetStars() const { return targetLevel.name == "Stars"; }
  const std::string& GetTargetName() const { return targetLevel.name; }
  // Never below 0.
  void changeCount(int i);
};

// The legacy rule object of a level's main target kind, made from the kind's name alone.
class Target {
 public:
  explicit Target(std::string kind) : kind_(std::move(kind)) {}
  virtual ~Target() = default;
  // One of "CollectItems", "Ingredients", "JellyBlock", "SolidBlock", "Stars", "SugarSquare"; none for
  // another name.
  static std::shared_ptr<Target> Create(const std::string& kind);
  static bool IsKind(const std::string& kind);

  // Sums the sub-targets (the board-counted kinds count 0 until the board counts them).
  virtual void InitTarget(const LevelData& level);
  bool IsTotalTargetReached() const { return amount < 1; }
  const std::string& kind() const { return kind_; }

  int amount = 0;
  int destAmount = 0;
  std::vector<SubTargetContainer> subTargetContainers;
  std::string description;
  bool initialised = false;

 private:
  std::string kind_;
};

}  // namespace Fernlace::Scripts::Core
