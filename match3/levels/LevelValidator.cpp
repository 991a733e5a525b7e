/*
 * Checks level records, the target catalogue and the debug record for values that are out of range
 * or contradict each other, and words the first fault as a field path with a reason. ValidateLevel
 * goes from the level's own numbers to its target kind, then through CheckField for each field,
 * the animal block rule, and last CheckTargets. The order matters, since later steps index with
 * sizes and coordinates that earlier steps have bounded. The records are not changed; a check that
 * answers none has passed.
 */
#include "match3/levels/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/CollectData.h"
#include "engine/core/Log.h"

namespace Fernlace::Scripts::Core {
namespace {

using engine::Log;

std::string Cell(int field, size_t index) {
  return "fields[" + std::to_string(field) + "].levelSquares[" + std::to_string(index) + "]";
}
std::string Pos(Vector2Int v) {
  return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
}
std::string Grid(const FieldData& f) {
  return std::to_string(f.maxCols) + "x" + std::to_string(f.maxRows);
}
// The upper bounds are exclusive: in a 9x9 grid (8,8) is inside and (9,3) is not.
bool Inside(const FieldData& f, Vector2Int v) {
  return v.x >= 0 && v.y >= 0 && v.x < f.maxCols && v.y < f.maxRows;
}

// The grid step of a fall direction (y up in the record, rows grow downwards); none for another vector.
std::optional<Vector2Int> Step(engine::Vector2 d) {
  // The components are compared as floats with a tolerance of 0.0001 rather than exactly. The y
  // sign flips on the way: (0,-1) points down in the record and becomes the step (0,1), the next
  // row. A diagonal or a zero vector matches none of the four.
  auto is = [&](float x, float y) { return std::fabs(d.x - x) < 1e-4f && std::fabs(d.y - y) < 1e-4f; };
  if (is(0, -1)) return Vector2Int{0, 1};
  if (is(0, 1)) return Vector2Int{0, -1};
  if (is(-1, 0)) return Vector2Int{-1, 0};
  if (is(1, 0)) return Vector2Int{1, 0};
  return std::nullopt;
}

// Where items fall out of each cell: the teleport exit, else the neighbour the direction points at
// unless a wall stands between (two cells whose directions are opposite). -1: nowhere, or a hole.
std::vector<int> FallTargets(const FieldData& f) {
  const int cols = f.maxCols;
  // Entries start at -1 and change just for a target that is a real cell, so CheckField can follow
  // any entry that is not -1 as an index.
  std::vector<int> next(f.levelSquares.size(), -1);
  for (size_t i = 0; i < f.levelSquares.size(); ++i) {
    const SquareBlocks& c = f.levelSquares[i];
    if (c.IsHole()) continue;
    int to = -1;
    // A linked teleport wins over the direction; (-1,-1) means no link. The exit is turned into an
    // index without a bounds test, so CheckField has to refuse teleports outside the grid before
    // it calls this.
    if (c.teleportCoordinatesLinked != Vector2Int{-1, -1}) {
      to = c.teleportCoordinatesLinked.y * cols + c.teleportCoordinatesLinked.x;
    } else if (auto s = Step(c.direction)) {
      // In a grid 9 wide, cell 40 is at (4,4); falling down leads to (4,5), which is index 5 * 9 +
      // 4 = 49.
      Vector2Int at{static_cast<int>(i) % cols + s->x, static_cast<int>(i) / cols + s->y};
      if (Inside(f, at)) {
        const SquareBlocks& n = f.levelSquares[at.y * cols + at.x];
        // Opposite directions cancel out, as (0,-1) and (0,1) add up to (0,0). Without this test
        // two such cells with no teleports would feed each other and be reported as a loop.
        bool wall = !n.IsHole() && std::fabs(c.direction.x + n.direction.x) < 1e-4f &&
                    std::fabs(c.direction.y + n.direction.y) < 1e-4f;
        if (!wall) to = at.y * cols + at.x;
      }
    }
    if (to >= 0 && !f.levelSquares[to].IsHole()) next[i] = to;
  }
  return next;
}

// Works in three passes over one field: each cell by itself, then the fall graph for loops, then
// the chain heads for refill. The first pass has to come first because it proves the bounds
// FallTargets relies on.
std::optional<std::string> CheckField(const LevelData& level, int fi, const LevelCheck& check) {
  const FieldData& f = level.fields[fi];
  const std::string fp = "fields[" + std::to_string(fi) + "]";
  if (f.maxRows < 1 || f.maxCols < 1) return fp + ": grid " + Grid(f) + " has no cells";
  // Widening one factor before the multiplication keeps large row and column counts from
  // overflowing int. Once the sizes agree, y * maxCols + x is a valid index for each coordinate
  // inside the grid.
  if (f.levelSquares.size() != static_cast<size_t>(f.maxRows) * f.maxCols)
    return fp + ".levelSquares: " + std::to_string(f.levelSquares.size()) + " cells for a " + Grid(f) +
           " grid";
  bool bombs = false, animals = false;
  for (size_t i = 0; i < f.levelSquares.size(); ++i) {
    const SquareBlocks& c = f.levelSquares[i];
    const Vector2Int here{static_cast<int>(i) % f.maxCols, static_cast<int>(i) / f.maxCols};
    const std::string p = Cell(fi, i);
    // Cells are stored row by row and the stored position must agree with the index: at 9 columns,
    // entry 40 has to say (4,4), as 40 % 9 = 4 and 40 / 9 = 4.
    if (c.position != here) return p + ": position " + Pos(c.position) + " for the cell at " + Pos(here);
    if (static_cast<int>(c.blocks.size()) > kMaxLayersPerCell)
      return p + ".blocks: " + std::to_string(c.blocks.size()) + " layers, at most " +
             std::to_string(kMaxLayersPerCell);
    if (!Step(c.direction))
      return p + ".direction: (" + Log::Join(c.direction.x, ",", c.direction.y) +
             ") is not up, down, left or right";
    for (size_t k = 0; k < c.blocks.size(); ++k) {
      const SquareTypeLayer& l = c.blocks[k];
      const std::string lp = p + ".blocks[" + std::to_string(k) + "]";
      if (!Inside(f, l.originalPos))
        return lp + ".originalPos: " + Pos(l.originalPos) + " outside the " + Grid(f) + " grid";
      if (l.size.x < 1 || l.size.y < 1) return lp + ".size: " + Pos(l.size) + " is not at least (1,1)";
      if (l.squareType == SquareTypes::SolidAnimalBlock) animals = true;
    }
    for (auto [name, v] : {std::pair{"teleport", c.teleportCoordinatesLinked},
                           std::pair{"teleport back", c.teleportCoordinatesLinkedBack}})
      if (v != Vector2Int{-1, -1} && !Inside(f, v))
        return p + ": " + name + " " + Pos(v) + " outside the " + Grid(f) + " grid";
    if (c.item) {
      // -1 is accepted beside the level's own colours, so a colorLimit of 4 allows -1 to 3.
      if (c.item->Color < -1 || c.item->Color >= level.colorLimit)
        return p + ".item.Color: " + std::to_string(c.item->Color) + " is not a colour of the level (-1 to " +
               std::to_string(level.colorLimit - 1) + ")";
      if (c.item->ItemType == ItemsTypes::TimeBomb) bombs = true;
    }
  }
  // The timer and the health are tested after the cell pass, because they matter just when some
  // cell holds a time bomb item or an animal layer. A field without them may carry any value here.
  if (bombs && f.bombTimer < 1) return fp + ".bombTimer: " + std::to_string(f.bombTimer) + " is below 1";
  if (animals && f.animalHealth < 3)
    return fp + ".animalHealth: " + std::to_string(f.animalHealth) + " is below 3";

  // The fall graph: no cell may fall back into itself.
  std::vector<int> next = FallTargets(f);
  std::vector<int> state(next.size(), 0);  // 0 unseen, 1 on the walk, 2 done
  for (size_t start = 0; start < next.size(); ++start) {
    // Cells settled by an earlier walk are skipped, so each cell is walked once however many
    // chains join.
    if (state[start]) continue;
    std::vector<int> walk;
    int at = static_cast<int>(start);
    while (at >= 0 && state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      at = next[at];
    }
    // Stopping on a cell in state 1 means this walk has met itself. Stopping on state 2 means it
    // joined a chain already known to end, and -1 means that the chain ends here.
    if (at >= 0 && state[at] == 1) {
      int first = at;
      // Starting at the repeated cell leaves out the cells that merely lead into the loop. For the
      // walk 5, 14, 13, 12 with 12 leading back to 14, cell 5 is skipped and the lowest index of
      // the loop, 12, is reported.
      for (auto it = std::find(walk.begin(), walk.end(), at); it != walk.end(); ++it)
        first = std::min(first, *it);
      Vector2Int c{first % f.maxCols, first / f.maxCols};
      return Cell(fi, first) + ": items falling from " + Pos(c) +
             " come back to it (directions and teleports make a loop)";
    }
    for (int w : walk) state[w] = 2;
  }
  // Every chain is refilled from its head: a cell nothing falls into is an enter square.
  std::vector<bool> fedFrom(next.size(), false);
  // Each cell of a loop is fed, so this pass would let a loop through; the walk above has to run
  // before it.
  for (int n : next)
    if (n >= 0) fedFrom[n] = true;
  for (size_t i = 0; i < next.size(); ++i) {
    const SquareBlocks& c = f.levelSquares[i];
    if (c.IsHole() || fedFrom[i] || c.enterSquare) continue;
    Vector2Int here{static_cast<int>(i) % f.maxCols, static_cast<int>(i) / f.maxCols};
    return Cell(fi, i) + ": the chain headed at " + Pos(here) +
           " has no enter square, so it is never refilled";
  }
  (void)check;
  return std::nullopt;
}

std::optional<std::string> CheckTargets(const LevelData& level, int number, const TargetLevel* targets,
                                        const TargetEditorScriptable& catalogue) {
  const std::string file = "Targets/TargetLevel" + std::to_string(number);
  if (!targets) return file + ": missing";
  int left = 0;
  for (size_t i = 0; i < targets->targets.size(); ++i) {
    const TargetObject& t = targets->targets[i];
    const std::string p = file + ": targets[" + std::to_string(i) + "]";
    // The type is bounded before it is used to index the catalogue below.
    if (t.type < 0 || t.type >= static_cast<int>(catalogue.targets.size()))
      return p + ".targetType: " + std::to_string(t.type) + " is not in the catalogue of " +
             std::to_string(catalogue.targets.size()) + " kinds";
    if (t.count < 0) return p + ".count: " + std::to_string(t.count) + " is below 0";
    const TargetContainer& kind = catalogue.targets[t.type];
    // A Manually target at 0 asks for nothing and is not counted, while a FromLevel target at 0
    // is, because its number can come from the board. A list holding a single Manually target at 0
    // is therefore refused.
    if (!(kind.setCount == SetCount::Manually && t.count == 0)) ++left;
    // TargetCounter::Make turns the counts 1, 2 and 3 into the star1, star2 and star3 scores and
    // would keep another number as the score itself.
    if (kind.name == "Stars" && t.ShowTheScore && (t.count < 1 || t.count > 3))
      return p + ".count: a star score target asks for star 1, 2 or 3, not " + std::to_string(t.count);
  }
  if (left == 0) return file + ": targets: no target is left once those counted by hand at 0 are dropped";
  (void)level;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ValidateLevel(const LevelData& level, int number, const TargetLevel* targets,
                                         const LevelCheck& check) {
  // A null catalogue is treated as an empty one, so the record is refused at the latest when its
  // target name is looked up. The empty one is static, so the reference to it stays valid.
  static const TargetEditorScriptable kNone;
  const TargetEditorScriptable& catalogue = check.catalogue ? *check.catalogue : kNone;
  // A levelNum of 0 passes for any level; a record of level 12 that says 13 is refused.
  if (level.levelNum != 0 && level.levelNum != number)
    return "levelNum: " + std::to_string(level.levelNum) + " in the record of level " +
           std::to_string(number);
  if (level.limit < 1) return "limit: " + std::to_string(level.limit) + " is below 1";
  if (level.colorLimit < 3 || level.colorLimit > 6)
    return "colorLimit: " + std::to_string(level.colorLimit) + " is not 3 to 6";
  if (level.star1 <= 0) return "star1: " + std::to_string(level.star1) + " is not above 0";
  // The star scores must rise strictly: 1000, 1000, 2000 already fails at star2.
  if (level.star2 <= level.star1)
    return "star2: " + std::to_string(level.star2) + " is not above star1 (" + std::to_string(level.star1) +
           ")";
  if (level.star3 <= level.star2)
    return "star3: " + std::to_string(level.star3) + " is not above star2 (" + std::to_string(level.star2) +
           ")";
  if (!Target::IsKind(level.target.name)) return "target: \"" + level.target.name + "\" is no target kind";
  auto named = std::find_if(catalogue.targets.begin(), catalogue.targets.end(),
                            [&](const TargetContainer& t) { return t.name == level.target.name; });
  if (named == catalogue.targets.end())
    return "target: \"" + level.target.name + "\" is not in the catalogue";
  // The record gives its target twice, by name and by catalogue index, and both must lead to the
  // same name. The range test has to precede the comparison, which indexes with targetIndex.
  if (level.targetIndex < 0 || level.targetIndex >= static_cast<int>(catalogue.targets.size()))
    return "targetIndex: " + std::to_string(level.targetIndex) + " is not in the catalogue of " +
           std::to_string(catalogue.targets.size()) + " kinds";
  if (catalogue.targets[level.targetIndex].name != level.target.name)
    return "targetIndex: " + std::to_string(level.targetIndex) + " is \"" +
           catalogue.targets[level.targetIndex].name + "\", not the target \"" + level.target.name + "\"";
  if (level.subTargetsContainers.empty())
    return "subTargetsContainers: empty (set " + level.target.name + " more than 0)";
  if (level.fields.empty()) return "fields: the level has no field";
  for (int fi = 0; fi < static_cast<int>(level.fields.size()); ++fi)
    if (auto e = CheckField(level, fi, check)) return e;
  // An animal block in a later field does not satisfy this rule. Taking front() is valid because
  // an empty field list was refused above.
  if (check.animalLevels.count(number)) {
    const FieldData& f = level.fields.front();
    bool found = std::any_of(f.levelSquares.begin(), f.levelSquares.end(), [](const SquareBlocks& c) {
      return std::any_of(c.blocks.begin(), c.blocks.end(), [](const SquareTypeLayer& l) {
        return l.squareType == SquareTypes::SolidAnimalBlock;
      });
    });
    if (!found)
      return "fields[0]: level " + std::to_string(number) +
             " opens an animal box but has no SolidAnimalBlock";
  }
  return CheckTargets(level, number, targets, catalogue);
}

std::optional<std::string> ValidateCatalogue(const TargetEditorScriptable& catalogue) {
  if (catalogue.targets.empty()) return std::string("targets: no target kind");
  for (size_t i = 0; i < catalogue.targets.size(); ++i) {
    const std::string& name = catalogue.targets[i].name;
    if (name.empty()) return "targets[" + std::to_string(i) + "].name: empty";
    // Comparing with the earlier entries alone finds each pair once and blames the later one:
    // Stars, JellyBlock, Stars is reported at targets[2]. ValidateLevel depends on distinct names
    // when it matches a target by name.
    for (size_t k = 0; k < i; ++k)
      if (catalogue.targets[k].name == name)
        return "targets[" + std::to_string(i) + "].name: \"" + name + "\" is given twice";
  }
  return std::nullopt;
}

std::optional<std::string> ValidateDebugSettings(const DebugSettings& s, int levelsShipped) {
  if (s.allLevel != levelsShipped)
    return "allLevel: " + std::to_string(s.allLevel) + ", but " + std::to_string(levelsShipped) +
           " levels are shipped";
  // Written as a negated comparison, the test refuses a NaN as well as zero and negative scales.
  if (!(s.TimeScaleUI > 0) || !(s.TimeScaleItems > 0))
    return "TimeScaleUI: the time scales must be above 0 (a level never stops the clock)";
  if (s.FallingSpeed < 1) return "FallingSpeed: " + std::to_string(s.FallingSpeed) + " is below 1";
  if (s.AdGoOnTimes < 0) return "AdGoOnTimes: " + std::to_string(s.AdGoOnTimes) + " is below 0";
  // allLevel has already been matched with the shipped count, so with 50 levels shipped this
  // accepts 0 to 50 and refuses 51.
  if (s.testLevel < 0 || s.testLevel > s.allLevel)
    return "testLevel: " + std::to_string(s.testLevel) + " is not a level (0 for none)";
  return std::nullopt;
}

// Rows that name the same level fold into one entry of the set.
std::set<int> AnimalLevels() {
  std::set<int> out;
  for (const auto& [id, row] : CollectData::GetRoot()) out.insert(row->locked);
  return out;
}

}  // namespace Fernlace::Scripts::Core
