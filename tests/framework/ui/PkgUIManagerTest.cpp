/*
 * Drives the window manager with small test windows and checks the back stack, the window and
 * dialog caches, package loading, content refresh, path lookup and the idle animation. The windows
 * are registered by type name, and the manager creates one the first time that name is requested.
 * What they experience goes into one journal shared by the whole process, which has to be cleared
 * before each test or scenario. The fixture needs a live App before it makes the manager, since
 * the manager is a component on a game object. The last tests cover the base view's hooks and the
 * coroutine that waits on `back()`.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIHarness.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WindowTypes.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/PkgUIManager.h"
#include "framework/ui/PkgUIView.h"

namespace kvtest {

using BaseFramework::PkgUIManager;
using engine::LogCapture;
using engine::LogLevel;
using engine::ui::GRoot;
using engine::ui::UIHarness;
using engine::ui::UIPackage;
using engine::ui::Window;

// What the test windows saw: hides, RefreshData calls, constructions.
struct Journal {
  // Window names in the order they were hidden, which shows the direction in which a stack is
  // closed.
  std::vector<std::string> hides;
  std::vector<std::string> refreshes;
  // Constructions by window name; a count above 1 means the cache was missed.
  std::map<std::string, int> made;
  // Actions a test plants to run inside a window's OnShown, keyed by window name.
  std::map<std::string, std::function<void()>> onShown;
  std::map<std::string, bool> showingAtRefresh;
};
// The journal outlives each test, so anything left in it, hooks included, would leak into the next
// one without a reset.
Journal& J() {
  static Journal journal;
  return journal;
}

class TestWnd : public Window, public BaseFramework::IPkgWindow {
 public:
  TestWnd(std::string type, std::string pkg, std::string obj) : pkg_(std::move(pkg)), obj_(std::move(obj)) {
    // The type name doubles as the window's name, so stack and journal entries read like the names
    // passed to the manager.
    name = std::move(type);
    ++J().made[name];
  }
  std::string getPkgName() override { return pkg_; }
  std::string getObjName() override { return obj_; }
  bool RefreshData(const std::string& content, std::function<void()> callback, const std::string& titleImg,
                   const std::string& Btntitile) override {
    // Writes the call as text, with "cb" for a usable callback and "-" for an empty one, as in
    // "WinA(msg,cb,t,b)".
    J().refreshes.push_back(name + "(" + content + "," + (callback ? "cb" : "-") + "," + titleImg + "," +
                            Btntitile + ")");
    // Records whether the manager had already shown the window when it handed over the content.
    J().showingAtRefresh[name] = isShowing();
    return true;
  }
  bool RefreshData(const std::string& content, std::function<void()> callback,
                   const std::string& titleImg) override {
    // The form dialogs receive. It has one field fewer, so the journal text reveals which overload
    // was called.
    J().refreshes.push_back(name + "(" + content + "," + (callback ? "cb" : "-") + "," + titleImg + ")");
    return true;
  }

 protected:
  void OnShown() override {
    // Windows without a planted action do nothing. An action may open further windows, so this can
    // run nested inside another window's show.
    if (auto it = J().onShown.find(name); it != J().onShown.end() && it->second) it->second();
  }
  void OnHide() override { J().hides.push_back(name); }

 private:
  std::string pkg_, obj_;
};

// The class name is turned into the window's name by `#Type`, so it has to equal the name used at
// registration.
#define KV_TEST_WINDOW(Type, Pkg, Obj)   \
  class Type : public TestWnd {          \
   public:                               \
    Type() : TestWnd(#Type, Pkg, Obj) {} \
  }

KV_TEST_WINDOW(WinA, "Win", "Screen");
KV_TEST_WINDOW(WinB, "Win", "Screen");
KV_TEST_WINDOW(WinC, "Win", "Screen");
KV_TEST_WINDOW(Layer, "Win", "Screen");
KV_TEST_WINDOW(SettingView, "Win", "Dialog");
KV_TEST_WINDOW(OtherWnd, "Other", "Panel");
// This one names a package that loads but lacks the component; the next names a package that
// cannot be loaded at all.
KV_TEST_WINDOW(BrokenWnd, "Win", "Nope");
KV_TEST_WINDOW(MissingPkgWnd, "Nowhere", "Panel");

// A window that lacks the package interface, so the manager cannot ask it where its content is.
class NotContract : public Window {};

// Has a valid package and component but overrides neither RefreshData, so it can be shown but not
// given content.
class NoRefresh : public Window, public BaseFramework::IPkgWindow {
 public:
  std::string getPkgName() override { return "Win"; }
  std::string getObjName() override { return "Screen"; }
};

class HomeWindow : public TestWnd, public BaseFramework::IHomeIdleWindow {
 public:
  HomeWindow() : TestWnd("HomeWindow", "Win", "Screen") {}
  const std::vector<std::string>& GetAnimationNameList() const override { return names; }
  bool IsPlaying() const override { return isPlaying; }
  void playAnimation(const std::string& AnimationName) override {
    played.push_back(AnimationName);
    // Any animation but "stand" marks the window busy. Nothing here ends an animation, so a test
    // must clear the flag before the next one can start.
    if (AnimationName != "stand") isPlaying = true;
  }
  // The last name is the one the manager must not pick; the idle test looks for it by its text.
  std::vector<std::string> names{"idle1", "idle2", "idle3", "never"};
  std::vector<std::string> played;
  bool isPlaying = false;
};

// The test's windows, registered as a layer's start-up registers its own.
void RegisterTestWindows() {
  using engine::ui::WindowTypes;
  WindowTypes::Register<WinA>("WinA");
  WindowTypes::Register<WinB>("WinB");
  WindowTypes::Register<WinC>("WinC");
  WindowTypes::Register<Layer>("Layer");
  WindowTypes::Register<SettingView>("SettingView");
  WindowTypes::Register<OtherWnd>("OtherWnd");
  WindowTypes::Register<BrokenWnd>("BrokenWnd");
  WindowTypes::Register<MissingPkgWnd>("MissingPkgWnd");
  WindowTypes::Register<NotContract>("NotContract");
  WindowTypes::Register<NoRefresh>("NoRefresh");
  WindowTypes::Register<HomeWindow>("HomeWindow");
}

class PkgUIManagerTest : public ::testing::Test {
 protected:
  PkgUIManagerTest() {
    // The manager member already exists when this body runs, which works because types and
    // packages are looked up when a window is requested.
    RegisterTestWindows();
    J() = Journal();
    UIPackage::SetResourceRoot(KV_FIXTURES_DIR + "/ui");
  }
  // The manager as the start-up makes it: a component of "GameMain" entered in the facade.
  static PkgUIManager* MakeManager() {
    // AddManager follows the creation of this object, which is where the manager component is
    // placed.
    engine::GameObject::Create("GameMain");
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.AddManager<PkgUIManager>("PkgUIManager");
    return facade.GetPkgUIManager();
  }
  std::string StackNames() const { return Names(mgr.backStack); }
  static std::string Names(const std::vector<Window*>& windows) {
    std::string out;
    for (Window* w : windows) out += (out.empty() ? "" : " ") + (w ? w->name : "null");
    return out;
  }
  static std::string Showing() { return Names(GRoot::inst().Windows()); }

  // Must stay above `mgr`: members are built in this order, and making the manager needs the App.
  engine::App app;
  PkgUIManager& mgr = *MakeManager();
};

TEST_F(PkgUIManagerTest, BackStackScenarios) {
  struct Scenario {
    const char* ops;  // W: ShowWnd, L: ShowLayer, D: DisShowWnd, H: HideLayer
    const char* stack;
    const char* current;
    const char* showing;
    const char* hidesByLastOp;
  };
  // Closing a name pops from the top down to its newest entry. With WinA WinB WinC, closing WinA
  // hides all three; with WinA WinB WinA, it removes only the top. WinA is then hidden although
  // its lower entry remains, because both entries are the same window. A layer is not on the
  // stack, so closing Layer that way finds no entry and empties the stack before hiding it.
  const Scenario scenarios[] = {
      {"W:WinA W:WinA", "WinA WinA", "WinA", "WinA", ""},
      {"L:Layer W:Layer", "Layer", "Layer", "Layer", ""},
      {"W:WinA W:WinB W:WinC D:WinA", "", "WinC", "", "WinC WinB WinA"},
      {"W:WinA W:WinB D:WinB", "WinA", "WinA", "WinA", "WinB"},
      {"W:WinA W:WinB L:Layer D:Layer", "", "Layer", "", "WinB WinA Layer"},
      {"W:WinA W:WinB W:WinA D:WinA", "WinA WinB", "WinB", "WinB", "WinA"},
      {"W:WinA D:WinX", "WinA", "WinA", "WinA", ""},
      {"W:WinA W:WinB H:WinA", "WinA WinB", "WinB", "WinB", "WinA"},
      {"W:WinA W:WinB D:WinA W:WinB", "WinB", "WinB", "WinB", ""},
  };
  for (const Scenario& s : scenarios) {
    // Each row gets its own App, journal and manager, so stacks and caches start empty.
    engine::App fresh;
    J() = Journal();
    UIPackage::SetResourceRoot(KV_FIXTURES_DIR + "/ui");
    PkgUIManager& m = *MakeManager();
    std::istringstream ops(s.ops);
    std::string op;
    while (ops >> op) {
      // Cleared before each operation, so only the hides of the last one are left to compare.
      J().hides.clear();
      // Skips the letter and the colon: "W:WinA" becomes "WinA".
      std::string name = op.substr(2);
      switch (op[0]) {
        case 'W':
          m.ShowWnd(name, "");
          break;
        case 'L':
          m.ShowLayer(name);
          break;
        case 'D':
          m.DisShowWnd(name);
          break;
        case 'H':
          m.HideLayer(name);
          break;
      }
    }
    std::string hides;
    for (auto& h : J().hides) hides += (hides.empty() ? "" : " ") + h;
    EXPECT_EQ(Names(m.backStack), s.stack) << s.ops;
    // The current window can be one that is already hidden: in the third row it is still WinC with
    // nothing showing.
    EXPECT_EQ(m.CurShowWnd() ? m.CurShowWnd()->name : "", s.current) << s.ops;
    EXPECT_EQ(Showing(), s.showing) << s.ops;
    EXPECT_EQ(hides, s.hidesByLastOp) << s.ops;
    for (auto& [type, count] : J().made) EXPECT_EQ(count, 1) << s.ops << " " << type;
    // Opening with an empty text, or as a layer, passes no content on.
    EXPECT_TRUE(J().refreshes.empty());
  }
}

TEST_F(PkgUIManagerTest, WindowsAreMadeOnceFromTheirPackageAddedOnce) {
  GRoot::inst().SetScreenSize(1080, 2400);
  UIPackage::AddPackage("PkgUI/Other");  // added before by someone else: not read again
  Window* a = mgr.ShowWnd("WinA");
  Window* b = mgr.ShowWnd("WinB");
  Window* o = mgr.ShowLayer("OtherWnd");
  ASSERT_TRUE(a && b && o);
  // Each package is entered once: WinA and WinB share "Win", and "Other" is entered although it
  // was loaded beforehand.
  EXPECT_EQ(mgr.pkgDict, (std::map<std::string, int>{{"Other", 1}, {"Win", 1}}));
  EXPECT_EQ(UIPackage::readCount(), 2);
  EXPECT_EQ(mgr.ShowWnd("WinA"), a);
  EXPECT_EQ(J().made["WinA"], 1);
  // Full-screen content at the top of the root.
  EXPECT_FLOAT_EQ(a->contentPane()->width, 720);
  EXPECT_FLOAT_EQ(a->contentPane()->height, 1600);
  EXPECT_FLOAT_EQ(a->y, 0);
  EXPECT_TRUE(a->isShowing());
  EXPECT_EQ(mgr.GetWnd("WinB"), b);
  EXPECT_TRUE(mgr.HasWnd("OtherWnd"));
  EXPECT_EQ(mgr.GetWnd("SettingView"), nullptr);
}

TEST_F(PkgUIManagerTest, FailedRequestsCacheNothingAndSayWhy) {
  LogCapture log;
  struct Case {
    const char* type;
    const char* error;
  };
  // Ordered by how far a request gets: no registered type, a type without the package interface, a
  // package that does not load, a component absent from its package.
  const Case cases[] = {
      {"NoSuchWindow", "no window type"},
      {"NotContract", "invalid cast"},
      {"MissingPkgWnd", "cannot be loaded"},
      {"BrokenWnd", "no component \"Nope\""},
  };
  for (const Case& c : cases) {
    log.Clear();
    // Both ways of opening must fail alike, and neither may leave a half-made window in the cache.
    EXPECT_EQ(mgr.ShowWnd(c.type), nullptr) << c.type;
    EXPECT_EQ(mgr.ShowLayer(c.type), nullptr) << c.type;
    EXPECT_FALSE(mgr.HasWnd(c.type)) << c.type;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.type;
  }
  EXPECT_TRUE(mgr.backStack.empty());
  // A package that failed to load is not entered as added.
  EXPECT_EQ(mgr.pkgDict.count("Nowhere"), 0u);

  // Content for a window without RefreshData: shown, cached and pushed, then the request fails.
  log.Clear();
  EXPECT_EQ(mgr.ShowWnd("NoRefresh", "hello"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no RefreshData"));
  ASSERT_TRUE(mgr.GetWnd("NoRefresh"));
  EXPECT_TRUE(mgr.GetWnd("NoRefresh")->isShowing());
  EXPECT_EQ(mgr.backStack.size(), 1u);

  log.Clear();
  mgr.HideLayer("Ghost");
  mgr.DisShowWnd("Ghost");
  mgr.DisShowDialog("Ghost");
  // Closing an unknown name is harmless but logged: the three calls leave exactly two warnings,
  // and an error with the same text.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "没有找到:Ghost"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "没有找到:Ghost"));
}

TEST_F(PkgUIManagerTest, CachedLayersAndDialogsSayUseCache) {
  LogCapture log;
  mgr.ShowWnd("WinA");
  mgr.ShowLayer("Layer");
  mgr.ShowPopUp("SettingView");
  // The first request for each window builds it, so there is no cache hit to report yet.
  EXPECT_FALSE(log.Contains(LogLevel::Debug, "Use Cache"));
  mgr.ShowWnd("WinA");  // the back stack's own path says nothing
  EXPECT_FALSE(log.Contains(LogLevel::Debug, "Use Cache"));
  mgr.HideLayer("Layer");
  EXPECT_EQ(mgr.ShowLayer("WinA"), mgr.GetWnd("WinA"));  // made by ShowWnd, taken by ShowLayer
  mgr.ShowLayer("Layer");
  mgr.ShowPopUp("SettingView");
  int said = 0;
  for (auto& e : log.Entries()) said += e.message == "Use Cache";
  // The three are WinA and Layer taken as layers and the repeated dialog; the second ShowWnd of
  // WinA is not among them.
  EXPECT_EQ(said, 3);
  EXPECT_TRUE(mgr.GetWnd("Layer")->isShowing());
  // Two ShowWnd calls pushed WinA twice, even though it was already on top; ShowLayer pushed
  // nothing.
  EXPECT_EQ(StackNames(), "WinA WinA");
}

TEST_F(PkgUIManagerTest, RefreshDataRunsAfterTheShowOnlyForContent) {
  int masks = 0;
  mgr.hooks.showMaskLayer = [&] { ++masks; };
  // With empty content the refresh is skipped, and the callback and titles given here go unused.
  mgr.ShowWnd(
      "WinA", "", [] {}, "t", "b");
  EXPECT_TRUE(J().refreshes.empty());
  mgr.ShowWnd(
      "WinA", "msg", [] {}, "t", "b");
  mgr.ShowWnd("WinB", "first", {}, "", "");
  mgr.ShowWnd("WinC", std::nullopt);  // a missing content is not the empty text
  EXPECT_EQ(J().refreshes, (std::vector<std::string>{"WinA(msg,cb,t,b)", "WinB(first,-,,)", "WinC(,-,,)"}));
  EXPECT_TRUE(J().showingAtRefresh["WinB"]);

  // Dialogs: their own cache, three-argument RefreshData, hidden all at once.
  J().refreshes.clear();
  Window* dlg = mgr.ShowPopUp("SettingView", "", nullptr, "");
  EXPECT_TRUE(J().refreshes.empty());
  // The repeated request returns the same dialog and, now that there is content, refreshes it.
  EXPECT_EQ(mgr.ShowPopUp(
                "SettingView", "again", [] {}, "x"),
            dlg);
  EXPECT_EQ(J().refreshes, (std::vector<std::string>{"SettingView(again,cb,x)"}));
  // GetWnd searches the windows only, so an open dialog is not found there.
  EXPECT_EQ(mgr.GetWnd("SettingView"), nullptr);
  EXPECT_EQ(mgr.cacheDialogDict().size(), 1u);
  mgr.DisShowAllDialog();
  EXPECT_FALSE(dlg->isShowing());
  EXPECT_TRUE(mgr.GetWnd("WinA")->isShowing());
  // Four ShowWnd and two ShowPopUp calls, cached windows included.
  EXPECT_EQ(masks, 6);  // before every show
  int hides = 0;
  mgr.hooks.hideMaskLayer = [&] { ++hides; };
  mgr.HideCanvasMask();
  EXPECT_EQ(hides, 1);
}

TEST_F(PkgUIManagerTest, WindowShownFromInsideAnotherWindowsHook) {
  Window* foundInHook = nullptr;
  engine::ui::GComponent* pathInHook = nullptr;
  // The hooks capture this test's locals by reference, so they must not run after it ends; the
  // next fixture clears them along with the journal.
  J().onShown["WinA"] = [&] {
    // Its first OnShown already finds the window through the manager.
    foundInHook = mgr.GetWnd("WinA");
    pathInHook = mgr.GetCompByPath("WinA/Btn_20");
    mgr.ShowWnd("WinB");
  };
  J().onShown["WinB"] = [this] { mgr.ShowLayer("Layer"); };
  Window* a = mgr.ShowWnd("WinA");
  ASSERT_TRUE(a);
  EXPECT_EQ(foundInHook, a);
  EXPECT_NE(pathInHook, nullptr);
  // The opener is cached and pushed before its show: the window opened from its hook lands above.
  EXPECT_EQ(StackNames(), "WinA WinB");
  // The shows nest: WinA's hook opens WinB, whose hook opens Layer. Layer is on screen but not on
  // the stack.
  EXPECT_EQ(Showing(), "WinA WinB Layer");
  EXPECT_EQ(mgr.CurShowWnd()->name, "Layer");
  mgr.DisShowWnd("WinB");
  EXPECT_EQ(StackNames(), "WinA");
  EXPECT_EQ(Showing(), "WinA Layer");
  // Closing a window makes the new top of the stack current, even with a layer still showing.
  EXPECT_EQ(mgr.CurShowWnd(), a);

  // Closing the opener closes what it opened above itself.
  mgr.ShowWnd("WinB");
  mgr.DisShowWnd("WinA");
  EXPECT_EQ(StackNames(), "");
  // Only stack entries are closed with the opener; the layer stays.
  EXPECT_EQ(Showing(), "Layer");
}

TEST_F(PkgUIManagerTest, GetCompByPathWalksChildrenAndListIndexes) {
  LogCapture log;
  mgr.ShowWnd("WinA");
  mgr.ShowPopUp("SettingView");
  struct Case {
    const char* path;
    const char* found;  // name, or null for none
  };
  // A number after a list is a zero-based index: the list holds three items, so 2 is the last and
  // 3 finds nothing. A leading space is accepted, and a number too large for an int gives null
  // instead of throwing. A window name alone finds nothing, and neither does a path into a dialog.
  const Case cases[] = {
      {"WinA/Btn_20", "Btn_20"}, {"WinA/Btn_20/lockBtn", "lockBtn"}, {"WinA/list/2", "Item"},
      {"WinA/list/ 1/go", "go"}, {"WinA/list/3", nullptr},           {"WinA/label", nullptr},
      {"WinA", nullptr},         {"SettingView/x", nullptr},         {"WinA/Btn_20/99999999999", nullptr},
  };
  for (const Case& c : cases) {
    engine::ui::GComponent* comp = mgr.GetCompByPath(c.path);
    if (c.found) {
      ASSERT_NE(comp, nullptr) << c.path;
      EXPECT_EQ(comp->name, c.found) << c.path;
    } else {
      EXPECT_EQ(comp, nullptr) << c.path;
    }
  }
  // The names alone could match another item, so this confirms that index 2 gives that very child.
  EXPECT_EQ(mgr.GetCompByPath("WinA/list/2"),
            mgr.GetWnd("WinA")->contentPane()->GetChild("list")->asList()->GetChildAt(2));
}

TEST_F(PkgUIManagerTest, IdleAnimationEveryTenScaledSecondsOfAShowingIdleHome) {
  auto frame = [&](int n, double dt) {
    for (int i = 0; i < n; ++i) {
      app.Step(dt);
    }
  };
  // These five seconds count: with the five after the window opens they make exactly 10, and the
  // animation needs more than 10. The half-second frame brings 10.5 and starts it.
  frame(5, 1.0);  // the clock runs before the window exists
  auto* home = dynamic_cast<HomeWindow*>(mgr.ShowWnd("HomeWindow"));
  ASSERT_TRUE(home);
  frame(5, 1.0);
  EXPECT_TRUE(home->played.empty());  // exactly 10: not yet
  frame(1, 0.5);
  ASSERT_EQ(home->played.size(), 1u);
  EXPECT_NE(home->played[0], "never");
  // The count goes back to 0, not to the 0.5 left over.
  EXPECT_FLOAT_EQ(mgr.timeAdd, 0);

  frame(11, 1.0);  // playing: skipped, and the count restarts anyway
  EXPECT_EQ(home->played.size(), 1u);
  EXPECT_FLOAT_EQ(mgr.timeAdd, 0);
  home->isPlaying = false;
  engine::Time::SetTimeScale(0);  // scaled time: a paused game counts nothing
  frame(20, 1.0);
  EXPECT_EQ(home->played.size(), 1u);
  engine::Time::SetTimeScale(1);
  mgr.DisShowWnd("HomeWindow");
  frame(11, 1.0);
  EXPECT_EQ(home->played.size(), 1u);  // hidden
  mgr.ShowWnd("HomeWindow");
  std::map<std::string, int> seen;
  // Each round lasts 11 seconds, enough to pass the limit once, and clears the busy flag first.
  // Thirty picks make it very likely that each of the three allowed names appears.
  for (int i = 0; i < 30; ++i) {
    home->isPlaying = false;
    frame(11, 1.0);
  }
  for (auto& n : home->played) ++seen[n];
  EXPECT_EQ(seen.count("never"), 0u);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PkgUIManagerTest, AlertOpensFromTheShippedPackageAndRunsOnlyTheNewestAction) {
  UIPackage::SetResourceRoot(KV_RESOURCES_DIR);
  std::vector<std::string> ran;
  // Records whether a button was passed, so the journal tells "guide" from "guide(btn)".
  mgr.hooks.checkGuide = [&](engine::ui::GObject* btn) { ran.push_back(btn ? "guide(btn)" : "guide"); };
  Window* dlg = nullptr;
  {
    // A dialog open at the same time is closed by the alert's buttons.
    UIPackage::SetResourceRoot(KV_FIXTURES_DIR + "/ui");
    dlg = mgr.ShowPopUp("SettingView");
    UIPackage::SetResourceRoot(KV_RESOURCES_DIR);
  }
  auto* alert = dynamic_cast<AlertView*>(mgr.ShowWnd(
      "AlertView", "Locked ", [&] { ran.push_back("first"); }, "SORRY", "SURE"));
  ASSERT_TRUE(alert);
  auto* pane = alert->contentPane();
  EXPECT_EQ(pane->asLabel()->title(), "Locked ");
  EXPECT_EQ(pane->GetChild("titleText")->text(), "SORRY");
  EXPECT_FALSE(alert->bringToFontOnClick);

  EXPECT_EQ(mgr.ShowWnd(
                "AlertView", "Coming soon!～", [&] { ran.push_back("second"); }, "", ""),
            alert);  // one alert, made once and reused
  // An empty button text keeps the previous caption, while an empty title is replaced by "Buy".
  EXPECT_EQ(pane->GetChild("Btn_Yes")->asButton()->title(), "SURE");
  EXPECT_EQ(pane->GetChild("titleText")->text(), "Buy");
  EXPECT_EQ(pane->asLabel()->title(), "Coming soon!～");
  EXPECT_TRUE(UIHarness::Click(pane->GetChild("Btn_Yes")));
  // The second request replaced the first action instead of queueing behind it. The guide hook
  // runs after the action and gets no button.
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "guide"}));
  EXPECT_FALSE(alert->isShowing());
  EXPECT_FALSE(dlg->isShowing());

  EXPECT_EQ(mgr.ShowWnd("AlertView", "no?", {}, "", "OK"), alert);
  mgr.ShowPopUp("SettingView");
  EXPECT_EQ(pane->GetChild("Btn_Yes")->asButton()->title(), "OK");
  EXPECT_TRUE(UIHarness::Click(pane->GetChild("Btn_No")));
  EXPECT_FALSE(alert->isShowing());
  EXPECT_FALSE(dlg->isShowing());
  // Btn_No closes the alert and the dialog but runs neither an action nor the guide hook.
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(mgr.GetWnd("AlertView"), alert);
  // Three ShowWnd calls pushed three entries, and closing by button removes none of them.
  EXPECT_EQ(mgr.backStack, (std::vector<Window*>(3, alert)));  // its own hide leaves the stack alone
}

TEST(PkgUIViewTest, HooksRunTheToolkitsBehaviourThenLogTheirNames) {
  engine::App app;
  LogCapture log;
  // The view is used without a manager, so it needs its own content before it can be shown.
  PkgUIView view;
  EXPECT_EQ(view.getPkgName(), "");
  view.SetContentPane(std::make_unique<engine::ui::GComponent>());
  view.Show();
  view.Hide();
  view.Dispose();
  std::vector<std::string> lines;
  for (auto& e : log.Entries()) lines.push_back(e.message);
  // The whole log is compared, so an extra message or a changed order fails as well.
  EXPECT_EQ(lines, (std::vector<std::string>{"OnInit", "OnShown", "DoShowAnimation", "OnHide",
                                             "DoHideAnimation", "Dispose"}));
  EXPECT_TRUE(view.isDisposed());
}

}  // namespace kvtest

namespace kvtest {

// An empty component, needed only because a coroutine has to be started on a behaviour.
struct StepHost : engine::Behaviour {};

// Sets the flag only once `back()` has finished. It is a plain pointer, so the flag must outlive
// the coroutine.
engine::Step AwaitBack(BaseFramework::PkgUIManager* manager, bool* done) {
  co_await manager->back();
  *done = true;
}

TEST_F(PkgUIManagerTest, BackWaitsOneSecond) {
  auto* host = engine::GameObject::Create("host")->AddComponent<StepHost>();
  bool done = false;
  host->StartCoroutine(AwaitBack(&mgr, &done));
  // 50 frames of 0.02 s make 1.0 s, at which the wait is not over yet; three more reach 1.06 s.
  // The spare frames allow for the resume falling on a later frame.
  app.StepFrames(50, 0.02);
  EXPECT_FALSE(done);
  app.StepFrames(3, 0.02);
  EXPECT_TRUE(done);
}

}  // namespace kvtest
