// Every screen of the game, read by the layout check in Chinese and in English: each window type the
// game registers, opened over the home as its button opens it; every other full-screen component of
// every package; every hero page. The findings that other work still has to empty stand in
// tests/fixtures/layout/allow.txt under the subject of the issue that empties them: a finding not
// listed there fails, and so does a listed one that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/HeroScene.h"
#include "app/ShowWindow.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/LayoutCheck.h"
#include "engine/render/sdl/FontMetrics.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"
#include "framework/ui/StartView.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/PageWindow.h"
#include "tests/app/HeadlessGame.h"

namespace {
namespace fs = std::filesystem;

// Each of the game's screens with what the check found on it, as "<language> <finding>".
class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    metrics = engine::render::sdl::OpenFontMetrics();
    ASSERT_NE(metrics, nullptr) << "the game's font is needed to measure text";
  }

  void Note(const std::string& lang, const std::string& prefix, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) found.insert(lang + " " + prefix + line);
  }
  // `shown`: a window the game opened, whose component the built ones need not stand for.
  void Window(const std::string& lang, engine::ui::Window& win, bool shown = true) {
    if (engine::ui::GComponent* pane = win.contentPane(); pane && shown) covered.insert(pane->resourceURL);
    Note(lang, "", engine::render::CheckLayout(win, *metrics));
  }

  void Language(const std::string& lang, const char* device) {
    SCOPED_TRACE(lang);
    kvtest::HeadlessGame game("screens_" + lang, device);
    ASSERT_TRUE(game.UntilHome()) << "the home never showed";
    auto& root = engine::ui::GRoot::inst();
    auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    ASSERT_NE(manager, nullptr);

    // Each window type as its button opens it, alone over the home.
    for (const std::string& type : engine::ui::WindowTypes::Names()) {
      SCOPED_TRACE(type);
      engine::ui::Window* win = kelvarrow::ShowGameWindow(type);
      if (!win) {
        ADD_FAILURE() << type << " does not open";
        continue;
      }
      game.Frames(40);  // past the pops and tweens
      if (win->isShowing()) Window(lang, *win);
      if (type != "HomeWindow") root.HideWindowImmediately(win);
    }

    // The hero pages, each switched to from the hub as its buttons switch.
    const kelvarrow::HeroPageOption hub = kvtest::HeroPageFromHub(Qz::PageType::SELLPAGE);
    kelvarrow::ChangeHeroPage(hub);  // the game's hero scene stands beside the home
    Qz::PageManager* pm = nullptr;
    ASSERT_TRUE(game.StepUntil(
        [&] {
          pm = kelvarrow::GameHeroPages();
          return pm && pm->gameObject()->activeInHierarchy() &&
                 pm->lastPageType == static_cast<int>(Qz::PageType::SELLPAGE);
        },
        3000))
        << "the hub never showed";
    using Qz::PageType;
    for (const PageType page : kvtest::HeroPagesToWalk()) {
      const kelvarrow::HeroPageOption option = kvtest::HeroPageFromHub(page);
      SCOPED_TRACE(option.page);
      kelvarrow::ChangeHeroPage(option);
      game.Frames(page == PageType::GAMEPAGE ? 600 : 240);  // settled
      Note(lang, option.page + " ", engine::render::CheckCanvasLayout(*metrics));
      for (engine::ui::Window* w : root.Windows())
        if (w->isShowing() && w->name.starts_with(Qz::PageWindow::kNamePrefix)) Window(lang, *w);
      // Back to the hub, as each page's way back leads there.
      if (kvtest::IsBattlePage(page)) continue;
      kelvarrow::ChangeHeroPage(hub);
      game.Frames(120);
    }
    // The battle's own screen in its other goals' modes, fruits (1004) and time (1007), after the pages
    // above (which stand over 1001's blocks by kind): what the battle page itself shows.
    for (int gameId : {1004, 1007}) {
      SCOPED_TRACE(gameId);
      kelvarrow::ChangeHeroPage(hub);
      game.Frames(120);
      kelvarrow::ChangeHeroPage({"GAMEPAGE", gameId, 1, 3});
      game.Frames(600);
      std::vector<std::string> own;
      for (const std::string& f : engine::render::CheckCanvasLayout(*metrics))
        if (f.find("/GAMEPAGE/GamePage/") != std::string::npos) own.push_back(f);
      Note(lang, "GAMEPAGE ", own);
    }
    // Full-screen components that no window type or page shows: the level's menus and the like, as built.
    for (const auto& file : fs::directory_iterator(std::string(KV_RESOURCES_DIR) + "/PkgUI")) {
      if (file.path().extension() != ".json") continue;
      const std::string package = file.path().stem().string();
      engine::ui::UIPackage* pkg = engine::ui::UIPackage::AddPackage("PkgUI/" + package);
      ASSERT_NE(pkg, nullptr) << package;
      for (const std::string& component : pkg->ComponentNames()) {
        const std::string url = "ui://" + pkg->name() + "/" + component;
        if (covered.count(url)) continue;
        auto made = engine::ui::UIPackage::CreateObject(pkg->name(), component);
        if (!made || !made->asCom()) continue;
        // A landscape screen (the start-up's loading view) is shown under a landscape design, as its view
        // does.
        const bool landscape = made->width == 1280 && made->height == 720;
        if (!landscape && !(made->width == 720 && made->height == 1280)) continue;
        if (landscape) root.SetContentScaleFactor(1280, 720, engine::ui::ScreenMatchMode::MatchHeight);
        engine::ui::Window win;
        win.SetContentPane(
            std::unique_ptr<engine::ui::GComponent>(static_cast<engine::ui::GComponent*>(made.release())));
        win.Show();
        if (landscape) BaseFramework::StartView::Place(win);
        game.Frames(2);
        Window(lang, win, false);
        root.HideWindowImmediately(&win);
        root.SetContentScaleFactor(720, 1280, engine::ui::ScreenMatchMode::MatchWidth);
      }
    }
  }

  std::shared_ptr<const engine::render::TextMetrics> metrics;
  std::set<std::string> found;
  std::set<std::string> covered;  // components shown by a window type
};

// The allowed findings: lines under a "[subject]" heading; "#" starts a comment line.
std::map<std::string, std::string> ReadAllowed(const std::string& file, std::string& error) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  if (!in) error = "cannot read " + file;
  std::string line, subject;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      subject = line.substr(1, line.size() - 2);
      continue;
    }
    if (subject.empty()) error += "line " + std::to_string(n) + " stands under no issue's subject; ";
    out[line] = subject;
  }
  return out;
}

TEST_F(ScreenLayoutTest, EveryScreenInChineseAndEnglishHasOnlyTheListedFindings) {
  Language("zh", "ChineseSimplified");
  Language("en", "English");
  std::string error;
  const auto allowed = ReadAllowed(KV_FIXTURES_DIR + "/layout/allow.txt", error);
  EXPECT_EQ(error, "");
  std::string unlisted, gone;
  for (const std::string& f : found)
    if (!allowed.count(f)) unlisted += f + "\n";
  for (const auto& [f, subject] : allowed)
    if (!found.count(f)) gone += f + "   [" + subject + "]\n";
  EXPECT_EQ(unlisted, "") << "findings that tests/fixtures/layout/allow.txt does not list";
  EXPECT_EQ(gone, "") << "listed findings that are gone: take them out of tests/fixtures/layout/allow.txt";
}

}  // namespace
