/*
 * Creates, copies and queries level records. DeepCopyForPlay makes a private copy and puts it in
 * the one current slot, which the App's state object holds next to the id counter.
 * InitTargetObjects then turns a target list into counters, using each target's kind as an index
 * into the catalogue array, so LoadTargetObject must have run first; Create and DeepCopy both see
 * to that. The queries at the end read just those counters.
 */
#include "match3/levels/LevelData.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "match3/levels/LevelLoader.h"

namespace Fernlace::Scripts::Core {
namespace {

struct RecordState {
  // Ids start at 1, so a hashCode of 0 marks a record that was never given one.
  int nextId = 1;
  std::shared_ptr<LevelData> current;
};

RecordState& State() {
  return engine::App::Current().Singleton<RecordState>();
}

}  // namespace

int NextRecordId() {
  return State().nextId++;
}

FieldData FieldData::DeepCopy() const {
  FieldData copy = *this;  // the cells, and each cell's layers, are values: the copy owns them
  copy.hashCode = NextRecordId();
  return copy;
}

void FieldData::AddLayers(SquareBlocks& cell, SquareTypes type, int n) {
  // The plain base square is pushed by ConvertToLayered itself, so asking for EmptySquare here
  // must not add a second one.
  if (type == SquareTypes::NONE || type == SquareTypes::EmptySquare || n < 1) return;
  for (int i = 0; i < n; ++i) cell.blocks.push_back(SquareTypeLayer::Of(type));
}

// Layers run from bottom to top: the base square, then the block, then the obstacle. A cell with a
// block of 2 layers and an obstacle of 1 ends with 1 + 2 + 1 = 4.
void FieldData::ConvertToLayered() {
  if (layers != 0) return;
  for (auto& cell : levelSquares) {
    // Cells that already have layers are left alone, and a cell whose older block is NONE stays
    // empty, which IsHole reads as a hole, even if it names an obstacle.
    if (!cell.blocks.empty() || cell.block == SquareTypes::NONE) continue;
    cell.blocks.push_back(SquareTypeLayer::Of(SquareTypes::EmptySquare));
    AddLayers(cell, cell.block, cell.blockLayer);
    AddLayers(cell, cell.obstacle, cell.obstacleLayer);
  }
  int most = 0;
  for (const auto& cell : levelSquares) most = std::max(most, static_cast<int>(cell.blocks.size()));
  // If no cell has a layer this stays 0 and a later call runs again, but it then finds nothing to
  // add.
  layers = most;
}

SquareBlocks* FieldData::Cell(int col, int r) {
  if (col < 0 || r < 0 || col >= maxCols || r >= maxRows) return nullptr;
  // Cells are stored row by row: with 9 columns, column 2 of row 3 is 3 * 9 + 2 = 29. The size
  // check covers a list shorter than the grid's sides promise.
  size_t i = static_cast<size_t>(r) * maxCols + col;
  return i < levelSquares.size() ? &levelSquares[i] : nullptr;
}
const SquareBlocks* FieldData::Cell(int col, int r) const {
  return const_cast<FieldData*>(this)->Cell(col, r);
}

std::shared_ptr<LevelData> LevelData::Create(bool /*isPlaying*/, int currentLevel) {
  auto level = std::make_shared<LevelData>();
  level->levelNum = currentLevel;
  level->Name = "Level " + std::to_string(currentLevel);
  level->hashCode = NextRecordId();
  SetTHIS(level);
  level->LoadTargetObject();
  return level;
}

std::shared_ptr<LevelData> LevelData::THIS() {
  return State().current;
}
void LevelData::SetTHIS(std::shared_ptr<LevelData> level) {
  State().current = std::move(level);
}

void LevelData::LoadTargetObject(std::shared_ptr<const TargetEditorScriptable> catalogue) {
  targetEditorObject = catalogue ? std::move(catalogue) : LoadingManager::Catalogue();
  // The array is a copy of the catalogue's targets in the same order. Without a catalogue it is
  // empty, and InitTargetObjects then rejects every target kind.
  targetEditorArray = targetEditorObject ? targetEditorObject->targets : std::vector<TargetContainer>{};
}

std::shared_ptr<LevelData> LevelData::DeepCopy(int level) {
  // This changes the source record too: it keeps its own catalogue, or gets the shipped one if it
  // had none, so that the copy below inherits a filled array.
  LoadTargetObject(targetEditorObject);
  auto copy = std::make_shared<LevelData>(*this);
  copy->hashCode = NextRecordId();
  copy->levelNum = level;
  copy->Name = "Level " + std::to_string(level);
  // The fields are copied again one by one because each needs an id of its own.
  copy->fields.clear();
  for (const auto& f : fields) copy->fields.push_back(f.DeepCopy());
  auto byName = std::find_if(targetEditorArray.begin(), targetEditorArray.end(),
                             [&](const TargetContainer& t) { return t.name == target.name; });
  // If the catalogue has no target of that name, the copy keeps the source's target.
  if (byName != targetEditorArray.end()) copy->target = byName->DeepCopy();
  copy->subTargetsContainers = subTargetsContainers;
  copy->TargetCounters = TargetCounters;
  // The member-wise copy shares the source's target object through its pointer; without a new one,
  // setting up the copy would change the source as well.
  copy->targetObject = Target::Create(copy->target.name);
  return copy;
}

std::shared_ptr<LevelData> LevelData::DeepCopyForPlay(int level) {
  auto copy = DeepCopy(level);
  SetTHIS(copy);
  return copy;
}

void LevelData::InitTargetObjects(bool forPlay, const TargetLevel* targets) {
  if (forPlay && targets) {
    TargetCounters.clear();
    for (const auto& t : targets->targets) {
      // The kind comes straight from the level's target list, so it is checked before it indexes
      // the array; a bad entry is logged and the rest still count.
      if (t.type < 0 || t.type >= static_cast<int>(targetEditorArray.size())) {
        engine::Log::Error("level ", levelNum, ": target kind ", t.type, " is not in the catalogue");
        continue;
      }
      TargetCounters.push_back(TargetCounter::Make(t, targetEditorArray[t.type], *this));
    }
    // A manually counted target that stands at 0 asks for nothing and is dropped; one with another
    // count setting stays even at 0.
    std::erase_if(TargetCounters, [](const TargetCounter& c) {
      return c.targetLevel.setCount == SetCount::Manually && c.count == 0;
    });
  }
  if (!targetObject) return;
  targetObject->subTargetContainers = subTargetsContainers;
  if (!targetObject->subTargetContainers.empty()) {
    targetObject->InitTarget(*this);
  } else {
    engine::Log::Error("set ", target.name, " more than 0");
  }
}

void LevelData::CheckLayers() {
  for (auto& f : fields) f.ConvertToLayered();
}

// Gives null while the index points at no field, which maxRows and maxCols turn into 0. The
// pointer goes into `fields`, so it is invalid once that list grows or is replaced.
FieldData* LevelData::GetField() {
  if (currentSublevelIndex < 0 || currentSublevelIndex >= static_cast<int>(fields.size())) return nullptr;
  return &fields[currentSublevelIndex];
}
const FieldData* LevelData::GetField() const {
  return const_cast<LevelData*>(this)->GetField();
}

bool LevelData::IsTotalTargetReached() const {
  // With no counters this is true, so a level without targets counts as reached; the sub-level
  // check behaves the same way.
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const TargetCounter& c) { return c.IsTotalTargetReached(); });
}

bool LevelData::IsTargetReachedSublevel() const {
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const TargetCounter& c) { return c.IsTargetReachedSublevel(); });
}

bool LevelData::WaitForMoveOut() const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const TargetCounter& c) { return c.NotFinishUntilMoveOut; });
}

std::vector<TargetCounter*> LevelData::GetTargetCounters() {
  std::vector<TargetCounter*> out;
  // These pointers go into TargetCounters and must not be kept across InitTargetObjects, which
  // rebuilds the list.
  for (auto& c : TargetCounters) out.push_back(&c);
  return out;
}

std::vector<const TargetCounter*> LevelData::GetTargetContainersForUI() const {
  std::vector<const TargetCounter*> out;
  for (const auto& c : TargetCounters)
    if (TargetCounters.size() < 2 || !c.IsTargetStars()) out.push_back(&c);
  // The smallest count comes first and ties keep their list order: 30, 10, 10 becomes the two
  // tens, then the 30.
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->count < b->count; });
  return out;
}

std::vector<std::string> LevelData::GetTargetSprites() const {
  std::vector<std::string> out;
  // Counters without a sprite are skipped, so positions here need not match those of
  // GetTargetContainersForUI.
  for (const auto* c : GetTargetContainersForUI())
    if (!c->extraObject.empty()) out.push_back(c->extraObject);
  return out;
}

std::vector<const TargetCounter*> LevelData::GetTargetsByAction(CollectingTypes action) const {
  std::vector<const TargetCounter*> out;
  for (const auto& c : TargetCounters)
    if (c.collectingAction == action) out.push_back(&c);
  return out;
}

bool LevelData::IsTargetByNameExist(const std::string& name) const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [&](const TargetCounter& c) { return c.targetLevel.name == name; });
}

bool LevelData::IsTargetByActionExist(CollectingTypes action) const {
  // Reads the action of the counter's target kind, whereas GetTargetsByAction reads the one held
  // on the counter itself.
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [&](const TargetCounter& c) { return c.targetLevel.collectAction == action; });
}

const TargetContainer* LevelData::GetFirstTarget(bool skipStars) const {
  for (const auto& c : TargetCounters)
    if (!skipStars || !c.IsTargetStars()) return &c.targetLevel;
  return nullptr;
}

}  // namespace Fernlace::Scripts::Core
