// The home tutorial walked as a new player walks it, on the game's own main scene: every tap lands on a
// screen position read from the frame's draw list (the tutorial's frame, the words inside it, its
// "Next"), so a covered, hidden or unwired target stops the walk. Chapter 2 is walked to level 1; the
// level is won as its win saves it, and the game starts again at levels 2, 3, 4 and 6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::Vec2;

class TutorialWalk : public ::testing::Test {
 protected:
  TutorialWalk() {
    root = fs::temp_directory_path() / ("kv-tutorialwalk-" + std::to_string(::getpid()));
    fs::remove_all(root);
  }
  ~TutorialWalk() override {
    app.reset();
    fs::remove_all(root);
  }

  void Start(const fs::path& dir) {
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    scanned = log.Entries().size();  // the lines of this run only
    shown = {};
    kelvarrow::BuildGame(*app);
  }
  void Step() { app->Step(1.0 / std::max(1, app->time().targetFrameRate)); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) Step();
  }
  template <class Pred>
  bool SecondsUntil(Pred pred, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 6) && !pred(); ++i)
      for (int f = 0; f < 10; ++f) Step();
    return pred();
  }
  // As the input script taps: down, a frame, up.
  void TapAt(Vec2 at) {
    engine::render::InputState::Get().PointerDown(at);
    Step();
    engine::render::InputState::Get().PointerUp(at);
    Step();
  }

  static BaseFramework::PkgUIManager* Windows() {
    return BaseFramework::AppFacade::Instance().GetPkgUIManager();
  }
  static bool Showing(const char* type) {
    engine::ui::Window* w = Windows() ? Windows()->GetWnd(type) : nullptr;
    return w && w->isShowing();
  }

  // The lines the tutorial has shown in this run, read from its log: the newest, and how many.
  struct Shown {
    int line = 0;
    std::string target;  // "" for a talk line
    int count = 0;
  };
  Shown Newest() {
    static const std::regex kShows("^HomeGuide: line ([0-9]+) (shows over (.*), topmost|talks, Next)$");
    const auto entries = log.Entries();
    for (; scanned < entries.size(); ++scanned) {
      std::smatch m;
      if (!std::regex_match(entries[scanned].message, m, kShows)) continue;
      shown = {std::stoi(m[1]), m[3], shown.count + 1};
    }
    return shown;
  }

  // Where a player taps in the frame drawn now: the centre of the tutorial's frame, then the words
  // drawn inside it; for a talk line, its "Next".
  std::vector<Vec2> TapPoints() const {
    engine::render::DrawList list;
    engine::render::Renderer::Get().Build(list);
    engine::ui::Window* layer = Windows() ? Windows()->GetWnd("GuideView") : nullptr;
    engine::ui::GComponent* pane = layer ? layer->contentPane() : nullptr;
    const void* frame = pane ? pane->GetChild("select") : nullptr;
    std::optional<engine::ui::Rect> box;
    std::optional<Vec2> next;
    for (const auto& c : list.commands) {
      if (frame && c.owner == frame) box = c.Bounds();
      if (c.kind == engine::render::DrawKind::Text && !c.runs.empty() && c.runs[0].text == "Next") {
        const auto b = c.Bounds();
        next = Vec2{b.x + b.width / 2, b.y + b.height / 2};
      }
    }
    std::vector<Vec2> points;
    if (!box) {
      if (next) points.push_back(*next);
      return points;
    }
    points.push_back({box->x + box->width / 2, box->y + box->height / 2});
    for (const auto& c : list.commands) {
      if (c.kind != engine::render::DrawKind::Text) continue;
      const auto b = c.Bounds();
      const Vec2 at{b.x + b.width / 2, b.y + b.height / 2};
      if (box->Contains(at)) points.push_back(at);
    }
    return points;
  }

  // Follows the tutorial by position from the line showing now up to line `last`, whose frame is
  // tapped at its centre (when `tapLast`) and left to act. False, with the line it stopped at, when
  // no tap in a line's frame brought the next one.
  ::testing::AssertionResult WalkTo(int last, bool tapLast = true) {
    for (;;) {
      Seconds(2);  // the frame moves onto its target, the talk types itself out
      const Shown now = Newest();
      if (now.line == 0) return ::testing::AssertionFailure() << "no line shows";
      const std::vector<Vec2> points = TapPoints();
      if (points.empty())
        return ::testing::AssertionFailure() << "line " << now.line << " shows nothing to tap";
      if (now.line == last) {
        if (!tapLast) return ::testing::AssertionSuccess();
        TapAt(points.front());
        Seconds(1);
        return ::testing::AssertionSuccess();
      }
      bool moved = false;
      for (const Vec2& at : points) {
        TapAt(at);
        if ((moved = SecondsUntil([&] { return Newest().count > now.count; }, 4))) break;
      }
      if (!moved)
        return ::testing::AssertionFailure() << "line " << now.line << ": no tap in its frame moved it on";
    }
  }

  // The centre of the first word `text` drawn now.
  static std::optional<Vec2> WordAt(const std::string& text) {
    engine::render::DrawList list;
    engine::render::Renderer::Get().Build(list);
    for (const auto& c : list.commands)
      if (c.kind == engine::render::DrawKind::Text && !c.runs.empty() && c.runs[0].text == text) {
        const auto b = c.Bounds();
        return Vec2{b.x + b.width / 2, b.y + b.height / 2};
      }
    return std::nullopt;
  }

  fs::path root;
  std::unique_ptr<engine::App> app;
  engine::LogCapture log;
  size_t scanned = 0;
  Shown shown;
  // No servers: the road runs offline.
  kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

TEST_F(TutorialWalk, ChapterTwoByPositionToLevelOneThenRestartsAtLaterLevelsShowNoDialogOverTheMapLine) {
  const fs::path played = root / "played";
  Start(played);
  ASSERT_TRUE(SecondsUntil([&] { return Newest().line == 1; }, 20));
  ASSERT_TRUE(WalkTo(13));  // the lead-in, the bed, the first level's start
  EXPECT_FALSE(Showing("HomeWindow")) << "level 1 plays";
  app.reset();

  struct Case {
    int level;
    bool mapLine;  // chapter 3 runs only up to level 2
  };
  for (const Case c : {Case{2, true}, Case{3, false}, Case{4, false}, Case{6, false}}) {
    SCOPED_TRACE(c.level);
    const fs::path dir = root / ("level-" + std::to_string(c.level));
    fs::remove_all(dir);
    fs::copy(played, dir, fs::copy_options::recursive);
    {
      // Level 1 won, and those after it, as a win saves them.
      engine::AppOptions options;
      options.dataDir = dir.string();
      engine::App saves(options);
      Fernlace::Scripts::Core::SaveLevelWon(c.level - 1, Fernlace::Scripts::Core::HomePort::AllLevel());
    }
    Start(dir);
    ASSERT_TRUE(SecondsUntil([] { return Showing("HomeWindow"); }, 20));
    Seconds(3);
    if (!c.mapLine) {
      EXPECT_EQ(Newest().line, 0) << "no chapter is due";
      continue;
    }
    ASSERT_EQ(Newest().line, 14);
    EXPECT_FALSE(Showing("StartGameWindow")) << "no pre-level dialog over the line";
    const std::vector<Vec2> points = TapPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_LT(std::abs(points.front().x - 95), 10);
    EXPECT_LT(std::abs(points.front().y - 1200), 10);
    TapAt({95, 1200});
    ASSERT_TRUE(SecondsUntil([&] { return Newest().line == 15; }, 4)) << "chapter 3 goes on";
    EXPECT_TRUE(Showing("MapWindow"));
  }
}

// Line 9 shows its talk clear of the cards. A player who looks at a card and at once taps the room
// closes the list before the confirm line comes:
// its OK is hidden, not covered, and no cover will lift. The tutorial goes where a start of the game
// would take it (line 12, chapter 2 closed), as it does when the game starts again at line 10.
TEST_F(TutorialWalk,
       LineNinesTalkClearsTheCardsAndTheListClosedRightAfterALookTakesTheTutorialWhereARestartWould) {
  Start(root / "closed");
  ASSERT_TRUE(SecondsUntil([&] { return Newest().line == 1; }, 20));
  ASSERT_TRUE(WalkTo(9, false));
  Seconds(2);
  {
    // Line 9's talk stands clear of the cards it asks the player to pick from.
    engine::ui::Window* home = Windows()->GetWnd("HomeWindow");
    engine::ui::Window* layer = Windows()->GetWnd("GuideView");
    ASSERT_TRUE(home && layer);
    engine::ui::GObject* cards = home->contentPane()->GetChild("list");
    engine::ui::GObject* bubble = layer->contentPane()->GetChild("guideText");
    ASSERT_TRUE(cards && bubble && bubble->visibleInHierarchy());
    const Vec2 c = cards->LocalToGlobal({0, 0}), b = bubble->LocalToGlobal({0, 0});
    EXPECT_TRUE(b.y + bubble->height <= c.y || b.y >= c.y + cards->height)
        << "bubble " << b.y << "+" << bubble->height << ", cards " << c.y << "+" << cards->height;
  }
  const std::optional<Vec2> see = WordAt("See");
  ASSERT_TRUE(see);
  TapAt(*see);
  TapAt({360, 500});  // the room behind the list, while the next line is on its way
  ASSERT_TRUE(SecondsUntil([&] { return Newest().line == 12; }, 4)) << "line " << Newest().line;
  EXPECT_TRUE(log.Contains("line 10's target \"HomeWindow/Btn_Yes\" is hidden"));
  const std::vector<Vec2> points = TapPoints();
  ASSERT_FALSE(points.empty());
  TapAt(points.front());  // the Play button, by its frame
  EXPECT_TRUE(SecondsUntil([] { return Showing("StartGameWindow"); }, 4));
}

}  // namespace
