// The board fixture of the match-3 tests: a fresh game with a temporary preference store, a fixed
// frame (1/60 s) and fixed step (0.02 s), a level manager whose ports record into one journal, a
// recording sound player, the analytics recorder, records from text grids, and a fake board (squares
// one unit apart, an item on every cell) standing in for the board until it lands.
//
// Grids: one cell a token, fields separated by a blank line:
//   E  an enter square     .  a plain square     #  a hole
//   J  jelly   W  wire   S  solid block   U  sugar   T  thriving   A  animal block (each over a plain square)
// A token may end in "^" to make it an enter square too ("J^").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Analytics.h"
#include "match3/core/LevelManager.h"
#include "match3/services/SoundBase.h"

namespace m3test {

using namespace Fernlace::Scripts::Core;
using engine::Vector2;

using Journal = std::vector<std::string>;

// Plain settable data behind the square interface. The item pointer does not own; the item belongs
// to its game object.
class FakeSquare : public ISquare {
 public:
  int c = 0, r = 0;
  Vector2 pos;
  // A hole sets none and carries no item. Clearing canGoOut makes a square whose item may be
  // touched but not dragged.
  bool none = false, canGoOut = true;
  IItem* standing = nullptr;
  int col() const override { return c; }
  int row() const override { return r; }
  Vector2 position() const override { return pos; }
  bool IsNone() const override { return none; }
  bool CanGoOut() const override { return canGoOut; }
  IItem* item() const override { return standing; }
};

// Both an engine component and a board item, so the level manager can reach its game object
// through component(). Its position comes from the transform, so moving the object moves the item.
class FakeItem : public engine::Behaviour, public IItem {
 public:
  ItemsTypes type = ItemsTypes::NONE;
  FakeSquare* on = nullptr;
  // Squares are one unit apart, so neighbouring discs leave a gap of 0.1. The point midway between
  // four squares is about 0.71 from each centre and hits none.
  float r = 0.45f;
  bool usable = false, isDestroying = false, isFalling = false, effect = false;
  // Empty means the item is no bomb, which differs from a bomb whose count is 0.
  std::optional<int> bomb;
  // May stay null; Note then drops the line.
  Journal* journal = nullptr;
  engine::Component* component() override { return this; }
  ItemsTypes currentType() const override { return type; }
  ISquare* square() const override { return on; }
  Vector2 position() const override {
    auto p = transform()->position();
    return {p.x, p.y};
  }
  float radius() const override { return r; }
  bool tutorialUsableItem() const override { return usable; }
  bool destroying() const override { return isDestroying; }
  bool falling() const override { return isFalling; }
  bool effectRunning() const override { return effect; }
  std::optional<int> bombTimer() const override { return bomb; }
  // The explosion waits for the test to end it.
  std::function<void()> explosionDone;
  // The callback is only stored, so the explosion lasts until the test calls explosionDone. A
  // second explosion replaces the first callback.
  void ExlodeAnimation(bool hide, std::function<void()> done) override {
    Note(hide ? "explode hidden" : "explode");
    explosionDone = std::move(done);
  }
  // Deactivates the object instead of destroying it: GetItems skips it from then on, while the
  // square still points to it.
  void ForceDestroy() override {
    isDestroying = false;
    Note("forced");
    gameObject()->SetActive(false);
  }
  void BeginDrag(Vector2) override { Note("drag"); }
  void EndDrag() override { Note("release"); }
  void Disappear() override { Note("disappear"); }
  void Destroy() override { Note("destroy"); }
  void BecomeBonus(ItemsTypes t) override {
    type = t;
    Note(std::string("bonus ") + std::string(NameOf(t)));
  }
  // The object's name comes first, so the item at column 1, row 1 writes lines such as "item_1_1
  // drag".
  void Note(const std::string& what) {
    if (journal) journal->push_back(name() + " " + what);
  }
};

// Starts as an inactive template that the level manager clones once per field. A clone is empty
// until SetFieldData and then CreateField have run.
class FakeBoard : public engine::Cloneable<FakeBoard, engine::Behaviour>, public IFieldBoard {
 public:
  FakeBoard() = default;
  // Only the journal pointer is carried over. The squares are uniquely owned and cannot be copied,
  // and each clone builds its own.
  FakeBoard(const FakeBoard& other) : Cloneable(other), journal(other.journal) {}
  Journal* journal = nullptr;
  FieldData data;
  std::vector<std::unique_ptr<FakeSquare>> squares;
  // These references turn false when an item is destroyed, which GetItems checks before using one.
  std::vector<engine::Ref<engine::Component>> items;
  // A test clears this to make the board look as if it were still moving, which holds back
  // AdvanceUntilSettled.
  bool settled = true;

  engine::Component* component() override { return this; }
  void SetFieldData(const FieldData& field) override { data = field; }
  const FieldData& fieldData() const override { return data; }
  // Squares are appended row by row, the order GetSquare's index relies on. Nothing is cleared
  // first, so it may run only once for a board.
  void CreateField() override {
    if (journal) journal->push_back("board " + std::to_string(data.subLevel) + " created");
    // The board must be in place by now: square positions are fixed from this value and do not
    // follow a later move.
    auto at = transform()->position();
    for (int row = 0; row < data.maxRows; ++row)
      for (int col = 0; col < data.maxCols; ++col) {
        auto s = std::make_unique<FakeSquare>();
        s->c = col;
        s->r = row;
        // Rows run downwards, so with the board at y 0, row 2 lies at y -2.
        s->pos = {at.x + col, at.y - row};
        const SquareBlocks* cell = data.Cell(col, row);
        // A missing cell counts as a hole. It still gets a square, so that the row-by-row index
        // stays whole, but no item.
        s->none = !cell || cell->IsHole();
        if (!s->none) {
          auto* obj = engine::GameObject::Create("item_" + std::to_string(col) + "_" + std::to_string(row));
          // As children of the board, the items become inactive in the hierarchy along with it.
          obj->transform()->SetParent(transform());
          obj->transform()->SetPosition({s->pos.x, s->pos.y, 0});
          auto* item = obj->AddComponent<FakeItem>();
          item->on = s.get();
          item->journal = journal;
          s->standing = item;
          items.emplace_back(item);
        }
        squares.push_back(std::move(s));
      }
  }
  Vector2 GetPosition() const override {
    auto p = transform()->position();
    return {p.x, p.y};
  }
  // The corner is the lower left and the size runs from centre to centre: a 3 by 3 board at (0, 0)
  // gives x 0, y -2, width 2 and height 2.
  FieldRect GetFieldRect() const override {
    auto p = GetPosition();
    return {p.x, p.y - (data.maxRows - 1), static_cast<float>(data.maxCols - 1),
            static_cast<float>(data.maxRows - 1)};
  }
  ISquare* GetSquare(int col, int row, bool safe) override {
    // In safe mode an outside position moves to the nearest edge, so (-1, 0) answers with (0, 0).
    // Otherwise it gives null.
    if (safe) {
      col = std::clamp(col, 0, data.maxCols - 1);
      row = std::clamp(row, 0, data.maxRows - 1);
    }
    if (col < 0 || row < 0 || col >= data.maxCols || row >= data.maxRows) return nullptr;
    size_t i = static_cast<size_t>(row) * data.maxCols + col;
    // The size check covers a board whose data is set but whose squares are not built yet.
    return i < squares.size() ? squares[i].get() : nullptr;
  }
  std::vector<IItem*> GetItems() override {
    std::vector<IItem*> out;
    for (auto& c : items)
      if (c && c->gameObject()->activeInHierarchy()) out.push_back(dynamic_cast<IItem*>(c.get()));
    return out;
  }
  // Not random at all: it returns the first items in row order, so tests can name the ones that
  // will be changed.
  std::vector<IItem*> GetRandomItems(int count) override {
    auto all = GetItems();
    if (static_cast<int>(all.size()) > count) all.resize(count);
    return all;
  }
  bool IsSettled() const override { return settled; }
  void AddBombTurns(int turns) override {
    // Only items still active are reached, and those without a bomb are left alone.
    for (IItem* i : GetItems())
      if (auto* item = dynamic_cast<FakeItem*>(i); item->bomb) *item->bomb += turns;
  }
  // Null for a hole or a position off the board. An item that was deactivated is still returned,
  // unlike in GetItems.
  FakeItem* Item(int col, int row) {
    auto* s = dynamic_cast<FakeSquare*>(GetSquare(col, row, false));
    return s ? dynamic_cast<FakeItem*>(s->standing) : nullptr;
  }
};

// Every port of the level manager, writing what it is asked into the journal.
class RecordingPorts : public ILevelStore,
                       public ILevelMenus,
                       public ILevelTutorial,
                       public ILevelAds,
                       public ILevelFlow {
 public:
  // The journal is held by reference and must outlive this object.
  explicit RecordingPorts(Journal& j) : j_(j) {}
  int lives = 5;
  bool reallyQuit = false;
  bool adsChecks = false;  // the ads hear every state; off, they are left out of the journal
  void SpendBoost(BoostType t) override { j_.push_back(std::string("spend ") + NameOf(t)); }
  int GetLife() override { return lives; }
  // The line carries no amount; tests read lives for that.
  void SpendLife(int n) override {
    lives -= n;
    j_.push_back("spend life");
  }
  void AddLife(int n) override { lives += n; }
  void ShowGemsReward(int n) override { j_.push_back("gems " + std::to_string(n)); }
  void ShowPrePlay() override { j_.push_back("PrePlay"); }
  void ShowFailedWord() override { j_.push_back("FailedWord"); }
  void ShowPreFailed(bool bomb) override { j_.push_back(bomb ? "SetBombFailed" : "SetFailed"); }
  void ShowMenuFailed() override { j_.push_back("MenuFailed"); }
  void ShowMenuComplete() override { j_.push_back("MenuComplete"); }
  void ShowMenuPause() override { j_.push_back("MenuPause"); }
  bool ReallyQuitShown() override { return reallyQuit; }
  void AddEvent() override { j_.push_back("tutorial hooked"); }
  void DisableSingleTutorial() override { j_.push_back("tutorial off"); }
  void CheckAdsEvents(GameState s) override {
    if (adsChecks) j_.push_back(std::string("ads ") + NameOf(s));
  }
  void CacheRewarded() override { j_.push_back("cache video"); }
  void StartHintSearch() override { j_.push_back("hints"); }
  void NoMatches() override { j_.push_back("no matches"); }
  void RestartIdleItemsDirection() override { j_.push_back("idle"); }
  // Only the target is noted and the duration is dropped. Default stream formatting gives short
  // numbers, as in "fly to -0.9,0".
  void AnimateField(engine::Vector3 d, float) override {
    std::ostringstream s;
    s << "fly to " << d.x << "," << d.y;
    j_.push_back(s.str());
  }
  // Calls back at once, so whatever follows the intro runs within the same call.
  void ShowSquareAnima(std::function<void()> done) override {
    j_.push_back("animal intro");
    if (done) done();
  }
  void StartPreWinAnimations() override { j_.push_back("win sequence"); }
  // Records the request without changing the field, so the manager stays in the state that asked
  // for it.
  void ChangeSubLevel() override { j_.push_back("to next field"); }
  void InitProgressBar() override { j_.push_back("progress bar"); }
  void RestartLevel() override { j_.push_back("restart"); }

 private:
  Journal& j_;
};

class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() {
    // Process id, suite and test name keep tests that run in parallel out of each other's
    // preferences.
    dir_ = std::filesystem::temp_directory_path() /
           ("kv_m3_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::AppOptions options;
    options.dataDir = dir_.string();
    options.seed = 42;
    // The app has to exist before the lines below, which use its preferences, time and game
    // objects.
    app = std::make_unique<engine::App>(options);
    engine::io::Prefs::Current().DeleteAll();
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::platform::AnalyticsLog::Current().SetFileEnabled(false);
    sound = engine::GameObject::Create("Sound")->AddComponent<SoundBase>();
    auto* cam = engine::GameObject::Create("LevelCamera");
    lm = cam->AddComponent<LevelManager>();
    // One object serves all five ports, so the journal keeps the order of calls across them.
    ports = std::make_shared<RecordingPorts>(journal);
    lm->store = ports;
    lm->menus = ports;
    lm->tutorial = ports;
    lm->ads = ports;
    lm->flow = ports;
    boardTemplate = engine::GameObject::Create("FieldBoard");
    // The template stays inactive so that it does not act as a board itself; only its clones are
    // played.
    boardTemplate->SetActive(false);
    boardTemplate->AddComponent<FakeBoard>()->journal = &journal;
    lm->FieldBoardTemplate = boardTemplate;
  }
  ~BoardFixture() override {
    // The app goes first for two reasons: its objects hold pointers into the journal, a member
    // that would otherwise be destroyed before it, and its data folder is deleted next.
    app.reset();
    std::filesystem::remove_all(dir_);
  }

  // A level from grids, with one counter of hand-counted items (count `target`).
  static std::shared_ptr<LevelData> FromGrid(const std::string& grids, int limit = 20, int target = 10) {
    auto level = std::make_shared<LevelData>();
    level->Name = "Level 1";
    level->levelNum = 1;
    level->limit = limit;
    level->target.name = "CollectItems";
    level->targetIndex = 1;
    std::istringstream in(grids);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    // Turns the rows gathered so far into one field. With no rows it does nothing, so several
    // blank lines in a row make no empty field.
    auto flush = [&] {
      if (rows.empty()) return;
      FieldData f;
      // Fields are numbered from 1, while Board takes an index from 0.
      f.subLevel = static_cast<int>(level->fields.size()) + 1;
      f.maxRows = static_cast<int>(rows.size());
      // The first row sets the width: longer rows are cut, and shorter ones are filled up with
      // holes.
      f.maxCols = static_cast<int>(rows.front().size());
      f.levelSquares.assign(static_cast<size_t>(f.maxRows) * f.maxCols, SquareBlocks{});
      for (int r = 0; r < f.maxRows; ++r)
        for (int c = 0; c < f.maxCols; ++c) {
          SquareBlocks& cell = f.levelSquares[r * f.maxCols + c];
          cell.position = {c, r};
          std::string tok = c < static_cast<int>(rows[r].size()) ? rows[r][c] : "#";
          // The mark is removed before the kind is looked up, so "J^" becomes an enter square
          // holding jelly.
          if (!tok.empty() && tok.back() == '^') {
            cell.enterSquare = true;
            tok.pop_back();
          }
          // A hole is left with an empty block list.
          if (tok == "#") continue;
          // The plain square is the lowest layer, so "J" gives EmptySquare and then JellyBlock,
          // while "." and "E" add nothing above it.
          cell.blocks.push_back(SquareTypeLayer::Of(SquareTypes::EmptySquare));
          const std::pair<char, SquareTypes> kinds[] = {
              {'J', SquareTypes::JellyBlock},    {'W', SquareTypes::WireBlock},
              {'S', SquareTypes::SolidBlock},    {'U', SquareTypes::SugarSquare},
              {'T', SquareTypes::ThrivingBlock}, {'A', SquareTypes::SolidAnimalBlock}};
          for (auto [ch, type] : kinds)
            if (tok[0] == ch) cell.blocks.push_back(SquareTypeLayer::Of(type));
          if (tok[0] == 'E') cell.enterSquare = true;
        }
      f.ConvertToLayered();
      level->fields.push_back(std::move(f));
      rows.clear();
    };
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> row;
      for (std::string w; words >> w;) row.push_back(w);
      if (row.empty()) {
        flush();
      } else {
        rows.push_back(row);
      }
    }
    // The last grid has no blank line after it, so it is closed here.
    flush();
    TargetContainer kind;
    kind.name = "CollectItems";
    TargetObject t{1, {{"Item_red", true}}, target, false, false};
    level->TargetCounters.push_back(TargetCounter::Make(t, kind, *level));
    SubTargetContainer sub;
    sub.count = target;
    level->subTargetsContainers.push_back(sub);
    return level;
  }

  // The level manager plays `level` from its start: boards built, the state PrepareGame.
  void Start(std::shared_ptr<LevelData> level, int number = 1) {
    lm->currentLevel = number;
    // The data must be set before the state, because entering PrepareGame builds the boards from
    // it.
    lm->levelData = std::move(level);
    lm->SetGameStatus(GameState::PrepareGame);
  }
  FakeBoard* Board(int index = 0) {
    auto all = lm->boards();
    return index < static_cast<int>(all.size()) ? dynamic_cast<FakeBoard*>(all[index]) : nullptr;
  }

  void Advance(int frames) { app->StepFrames(frames, 1.0 / 60); }
  // Frames until the level manager and every board are settled (no settle pass, no drag block, every
  // board at rest); the frames it took, or -1 after maxFrames.
  int AdvanceUntilSettled(int maxFrames) {
    // The check comes before the first frame and again after the last, so 0 means settled already,
    // and at most maxFrames frames are run.
    for (int f = 0; f <= maxFrames; ++f) {
      bool settled = !lm->findMatchesStarted && !lm->DragBlocked();
      for (IFieldBoard* b : lm->boards()) settled = settled && b->IsSettled();
      if (settled) return f;
      if (f < maxFrames) Advance(1);
    }
    return -1;
  }
  std::vector<engine::platform::AnalyticsRecord> Analytics(const std::string& name) {
    std::vector<engine::platform::AnalyticsRecord> out;
    // Keeping only the "typed" sink stops an event that also reached another sink from being
    // counted twice.
    for (auto& r : engine::platform::AnalyticsLog::Current().Records())
      if (r.name == name && r.sink == "typed") out.push_back(r);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::App> app;
  // As a member it is set up before the constructor body creates the app, so startup messages are
  // captured too.
  engine::LogCapture log;
  Journal journal;
  std::shared_ptr<RecordingPorts> ports;
  SoundBase* sound = nullptr;
  LevelManager* lm = nullptr;
  engine::GameObject* boardTemplate = nullptr;
};

}  // namespace m3test
