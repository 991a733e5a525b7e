/*
 * Builds the counters a level is played with from its target list and the catalogue, and sets up
 * the legacy target object of its main kind. A counter answers what is left through
 * GetCountForSquares, which uses its own count unless the kind is FromLevel and a board callback
 * is bound.
 */
#include "match3/levels/Targets.h"

#include <algorithm>

#include "match3/levels/LevelData.h"

namespace Fernlace::Scripts::Core {

TargetCounter TargetCounter::Make(const TargetObject& t, const TargetContainer& kind,
                                  const LevelData& level) {
  TargetCounter c;
  c.targetTemplate = kind.templates.empty() ? std::string() : kind.templates.front();
  c.count = t.count;
  c.targetLevel = kind;
  c.NotFinishUntilMoveOut = t.NotFinishUntilMoveOut;
  c.targetObject = t;
  // IsTargetStars reads the kind's name, so targetLevel must be assigned before this. With star2
  // at 5000, a target count of 2 becomes 5000.
  if (c.IsTargetStars() && t.ShowTheScore) {
    c.showScores = true;
    if (t.count == 1) c.count = level.star1;
    if (t.count == 2) c.count = level.star2;
    if (t.count == 3) c.count = level.star3;
  }
  for (const auto& s : t.sprites) c.extraObjects.push_back(s.icon);
  // The first sprite marked for the UI is preferred, else the first sprite; without sprites
  // extraObject stays empty.
  auto ui =
      std::find_if(t.sprites.begin(), t.sprites.end(), [](const SpriteObject& s) { return s.uiSprite; });
  if (ui != t.sprites.end()) {
    c.extraObject = ui->icon;
  } else if (!c.extraObjects.empty()) {
    c.extraObject = c.extraObjects.front();
  }
  // No board callback is bound yet, so this copies the record's count into all three fields.
  c.count = c.Savecount = c.preCount = c.GetCountForSquares(false);
  c.color = -1;
  c.collectingAction = kind.collectAction;
  return c;
}

int TargetCounter::GetCountForSquares(bool subLevel) const {
  if (targetLevel.setCount != SetCount::FromLevel || !countFromBoard) return count;
  return countFromBoard(*this, subLevel);
}

bool TargetCounter::IsTargetReachedSublevel() const {
  // Kinds with this flag do not hold up a field, whatever is left on it.
  if (targetLevel.CanSwithSublevel) return true;
  return GetCountForSquares(true) < 1;
}

// With 2 left, a change of -5 gives 0. Savecount keeps the starting number.
void TargetCounter::changeCount(int i) {
  count = std::max(0, count + i);
  preCount = count;
}

bool Target::IsKind(const std::string& kind) {
  static const char* kKinds[] = {"CollectItems", "Ingredients", "JellyBlock",
                                 "SolidBlock",   "Stars",       "SugarSquare"};
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; });
}

std::shared_ptr<Target> Target::Create(const std::string& kind) {
  if (!IsKind(kind)) return nullptr;
  return std::make_shared<Target>(kind);
}

void Target::InitTarget(const LevelData& level) {
  initialised = true;
  amount = 0;
  // Stars ignores the sub-targets: amount starts at the star3 score and destAmount at star1.
  if (kind_ == "Stars") {
    destAmount = level.star1;
    amount = level.star3;
    return;
  }
  if (kind_ == "JellyBlock") description = "Spread the jelly everywhere";
  if (kind_ == "CollectItems" || kind_ == "Ingredients")
    for (const auto& s : subTargetContainers) amount += s.count;
  destAmount = amount;
}

}  // namespace Fernlace::Scripts::Core
