// The page switcher on 21 bare pages: each page object carries its PageAnimation and a probe.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "framework/kernel/BugReportModule.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/storage/StorageModule.h"
#include "framework/widgets/QzScaleRoot.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "player/AdModule.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;
using namespace Qz;

// The pages given a cat object in SetUp. The other slots of catBackDict stay null, which is why
// DecorationsOn tests each entry first.
constexpr PageType kDecorated[] = {
    PageType::ALLHEROPAGE, PageType::HEROPAGE,        PageType::HEROLEVELUP,      PageType::HEROSTARUP,
    PageType::SHOPPAGE,    PageType::GAMEENDPAGELOSE, PageType::HOUSELEVELUPPAGE, PageType::LOTTERYPAGE};

// Builds a PageManager by hand on empty pages, so a test sees the switching alone. Changes go in
// as CHANGEPAGE notices; what comes out is read from the pages' state, the log and the runs
// announced by INITGAMEPAGE.
class Switcher : public ::testing::Test {
 protected:
  // Process id and test name together keep tests running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kv-pages-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
  std::vector<std::vector<int>> runs;  // INITGAMEPAGE arguments received
  // Being a member, it is constructed before SetUp runs and so also catches what the start-up
  // logs.
  LogCapture log;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = (dir / "data").string();
    // Runs after the old folder is gone and before the app is built from the options, so an
    // override can write files there and point the app at them.
    Configure(options);
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    // With the first play still ahead, a run starts without the loading picture; the test for that
    // picture turns this off.
    PlayerInfo::SetFirstGamePlay(true);
    auto* root = GameObject::Create("Canvas");
    auto* go = GameObject::Create("PageManager");
    // The manager stays off until its pages and decorations are wired. Switching it on below
    // starts it, and it hides the pages it finds in pageDict.
    go->SetActive(false);
    pm = go->AddComponent<PageManager>();
    for (int i = 0; i < kPageCount; ++i) {
      auto* page = GameObject::Create(PageTypeName(static_cast<PageType>(i)));
      page->transform()->SetParent(root->transform(), false);
      // The index is the PageType value, which is how the tests find a page again.
      pm->pageDict[i] = page->AddComponent<PageAnimation>();
    }
    for (PageType p : kDecorated)
      pm->catBackDict[static_cast<int>(p)] = GameObject::Create(std::string("cat") + PageTypeName(p));
    pm->ColorBall = GameObject::Create("ColorBall");
    pm->LotteryBall = GameObject::Create("LotteryBall");
    pm->GuidePage = GameObject::Create("GuidePage");
    go->SetActive(true);
    NoticeUI::RegisterNotice(NoticeID::INITGAMEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               runs.push_back({NoticeArg<int>(a, 0), NoticeArg<int>(a, 1)});
                             }));
  }
  virtual void Configure(AppOptions&) {}
  void TearDown() override {
    // The app goes before its data folder is deleted.
    app.reset();
    std::filesystem::remove_all(dir);
  }
  static void Change(NoticeArgs args) { NoticeUI::Broadcast(NoticeID::CHANGEPAGE, args); }
  PageAnimation* Page(PageType p) const { return pm->Page(p); }
  // An active page may still be parked far away, so being on screen takes three things: switched
  // on, marked as shown and placed at the origin.
  bool OnScreen(PageType p) const {
    auto* page = Page(p);
    return page->gameObject()->activeSelf() && page->isShow &&
           page->transform()->localPosition() == Vector3(0, 0, 0);
  }
  // Names come out in PageType order and not in the order of showing, so expected lists must
  // follow the enum.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (int i = 0; i < kPageCount; ++i)
      if (OnScreen(static_cast<PageType>(i))) out.push_back(PageTypeName(static_cast<PageType>(i)));
    return out;
  }
  // Cats come first in PageType order, then ColorBall, then LotteryBall; expected lists must keep
  // that order.
  std::vector<std::string> DecorationsOn() const {
    std::vector<std::string> out;
    for (auto& d : pm->catBackDict)
      if (d && d->activeSelf()) out.push_back(d->name());
    if (pm->ColorBall->activeSelf()) out.push_back("ColorBall");
    if (pm->LotteryBall->activeSelf()) out.push_back("LotteryBall");
    return out;
  }
};

TEST_F(Switcher, SetUpHidesEveryPageKeepsThemOnAndRunsAt45Frames) {
  EXPECT_EQ(app->time().targetFrameRate, 45);
  EXPECT_TRUE(Shown().empty());
  // Hidden here means moved away, not switched off: the pages are active but parked at 10000,
  // 10000.
  for (auto& page : pm->pageDict) {
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_EQ(page->transform()->localPosition(), Vector3(10000, 10000, 0));
  }
  EXPECT_TRUE(DecorationsOn().empty());
  // The window layer as the start object makes it; the ad and bug-report modules exist.
  auto& root = ui::GRoot::inst();
  EXPECT_EQ(root.defaultFont, "TitleRound");
  EXPECT_NE(ui::UIPackage::GetByName("Public"), nullptr);
  EXPECT_NE(Object::FindObjectOfType<AdModule>(), nullptr);
  EXPECT_NE(Object::FindObjectOfType<BugReportModule>(), nullptr);
}

// Each page from the hub: its time scale, what is on screen, which decorations are on.
TEST_F(Switcher, EveryPageHasItsTimeScaleTopBarAndDecoration) {
  struct Row {
    PageType page;
    float scale;
    std::vector<std::string> shown;
    std::vector<std::string> decorations;
  };
  const Row rows[] = {
      {PageType::GAMEPAGE, 1.5f, {"GAMEPAGE"}, {}},
      {PageType::STAGEPAGE, 2, {"STAGEPAGE", "TOPNUMS"}, {}},
      {PageType::SELLPAGE, 2, {"SELLPAGE", "TOPNUMS"}, {}},
      {PageType::ALLHEROPAGE, 2, {"ALLHEROPAGE", "TOPNUMS"}, {"catALLHEROPAGE"}},
      {PageType::HEROPAGE, 2, {"HEROPAGE", "TOPNUMS"}, {"catHEROPAGE"}},
      {PageType::SHOPPAGE, 2, {"SHOPPAGE", "TOPNUMS"}, {"catSHOPPAGE"}},
      {PageType::GAMEENDPAGE, 2, {"GAMEENDPAGE"}, {"ColorBall"}},
      {PageType::GAMEENDPAGELOSE, 2, {"GAMEENDPAGELOSE"}, {"catGAMEENDPAGELOSE"}},
      {PageType::SETTINGPAGE, 2, {"SELLPAGE", "SETTINGPAGE"}, {}},
      {PageType::GMSETTINGPAGE, 2, {"GMSETTINGPAGE"}, {}},
      {PageType::ACHIVPAGE, 2, {"ACHIVPAGE"}, {}},
      {PageType::LANGPAGE, 2, {"LANGPAGE"}, {}},
      {PageType::ABOUTPAGE, 2, {"ABOUTPAGE"}, {}},
      {PageType::LOTTERYPAGE, 3, {"LOTTERYPAGE"}, {"catLOTTERYPAGE", "LotteryBall"}},
      {PageType::HOUSELEVELUPPAGE, 2, {"HOUSELEVELUPPAGE", "TOPNUMS"}, {"catHOUSELEVELUPPAGE"}},
      {PageType::HEROLEVELUP, 2, {"HEROLEVELUP", "TOPNUMS"}, {"catHEROLEVELUP"}},
      {PageType::HEROSTARUP, 2, {"HEROSTARUP", "TOPNUMS"}, {"catHEROSTARUP"}},
      {PageType::TOPNUMS, 2, {"TOPNUMS"}, {}},
      {PageType::PAUSEPAGE, 0, {"GAMEPAGE", "PAUSEPAGE"}, {}},
      {PageType::LOADINGPAGE, 2, {"LOADINGPAGE"}, {}},
      {PageType::LOGOPAGE, 2, {"LOGOPAGE"}, {}},
  };
  // A page type added without a row fails here, so the table cannot silently fall behind the enum.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kPageCount));
  for (const Row& r : rows) {
    // Passing through the hub gives each row the same starting point, whatever page the previous
    // row left open.
    Change({PageType::SELLPAGE});
    Change({r.page});
    const char* name = PageTypeName(r.page);
    EXPECT_EQ(Time::timeScale(), r.scale) << name;
    EXPECT_EQ(Shown(), r.shown) << name;
    EXPECT_EQ(DecorationsOn(), r.decorations) << name;
    EXPECT_EQ(pm->lastPageType, static_cast<int>(r.page)) << name;
    // Checked for each row, since hiding the hub must move it away and not deactivate it.
    EXPECT_TRUE(Page(PageType::SELLPAGE)->gameObject()->activeSelf())
        << name << ": the hub is never switched off";
    EXPECT_TRUE(log.Contains(std::string("change to ") + name));
    EXPECT_TRUE(log.Contains(std::string(name) + "<<<change real page"));
  }
  // Under the result page the battle page stays on (off screen: it is not shown again).
  Change({PageType::GAMEPAGE});
  Change({PageType::GAMEENDPAGE});
  EXPECT_TRUE(Page(PageType::GAMEPAGE)->gameObject()->activeSelf());
  // Leaving the result page for an ordinary page is what finally switches the battle page off.
  Change({PageType::SHOPPAGE});
  EXPECT_FALSE(Page(PageType::GAMEPAGE)->gameObject()->activeSelf());
}

TEST_F(Switcher, ANewRunStartsAtTheFrameEndButNotOnAReturnFromThePauseOrGameMasterPage) {
  Change({PageType::GAMEPAGE, 1001, 1});
  EXPECT_TRUE(runs.empty()) << "sent at the end of the frame";
  // Until the frame ends the battle page is not even active, so nothing on it can run before the
  // new run is announced.
  EXPECT_FALSE(Page(PageType::GAMEPAGE)->gameObject()->activeSelf());
  app->Step(1.0 / 45);
  EXPECT_EQ(runs, (std::vector<std::vector<int>>{{1001, 1}}));
  EXPECT_TRUE(OnScreen(PageType::GAMEPAGE));
  EXPECT_FALSE(pm->GuidePage->activeSelf());

  // Each overlay is left twice, once without a game id and once with a different one, 1002.
  // Neither return may start a run, so the count stays at the one from above.
  for (PageType overlay : {PageType::PAUSEPAGE, PageType::GMSETTINGPAGE}) {
    Change({overlay});
    Change({PageType::GAMEPAGE});
    Change({overlay});
    Change({PageType::GAMEPAGE, 1002});
    app->Step(1.0 / 45);
    EXPECT_EQ(runs.size(), 1u) << PageTypeName(overlay);
    // The pause page had set the scale to 0, so coming back has to restore the battle's own 1.5.
    EXPECT_EQ(Time::timeScale(), 1.5f);
  }
  Change({PageType::SELLPAGE});
  Change({PageType::GAMEPAGE, 1002});  // the level of the last change is kept
  app->Step(1.0 / 45);
  // After the hub the same notice does start a run. It carried no level, so the 1 from the first
  // change is used again.
  EXPECT_EQ(runs.back(), (std::vector<int>{1002, 1}));
}

// A bad argument is logged once and changes nothing: no page hidden, no time scale set.
TEST_F(Switcher, ABadArgumentChangesNoPage) {
  Change({PageType::SHOPPAGE});
  auto before = Shown();
  // Bad in turn: a string as the page, a string after a valid page number, no arguments, a number
  // beyond the 21 pages, and a fraction as the level of an otherwise good run.
  for (NoticeArgs args : {NoticeArgs{std::string("x")}, NoticeArgs{2, std::string("y")}, NoticeArgs{},
                          NoticeArgs{99}, NoticeArgs{PageType::GAMEPAGE, 1001, 1.5}}) {
    Time::SetTimeScale(2);
    // Cleared for each case, so the count of one error belongs to this notice alone.
    log.Clear();
    Change(args);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Time::timeScale(), 2.0f);
  }
  // A run is sent at the frame's end, so a frame has to pass before an empty list proves that the
  // last bad notice queued none.
  app->Step(1.0 / 45);
  EXPECT_TRUE(runs.empty());
}

// Every change re-applies the screen fit of the root (a page may have resized it meanwhile).
TEST_F(Switcher, APageChangeRecoversTheRootsScreenFit) {
  auto* rootGo = GameObject::Create("ScaleRoot");
  rootGo->AddComponent<canvas::RectTransform>()->sizeDelta = {720, 1280};
  // Taller than the 720 by 1280 the root starts with, so the fitted size, 720 by 1600, differs
  // from the initial one.
  canvas::Screen::SetSize(720, 1600);
  pm->scaleRoot = rootGo->AddComponent<QzScaleRoot>();
  auto* rect = rootGo->GetComponent<canvas::RectTransform>();
  // A size no fit would give. Finding 720 by 1600 afterwards proves that the change applied the
  // fit anew.
  rect->sizeDelta = {1, 1};
  Change({PageType::SHOPPAGE});
  EXPECT_EQ(rect->sizeDelta, Vector2(720, 1600));
  rect->sizeDelta = {1, 1};
  Change({PageType::SHOPPAGE, std::string("bad")});
  EXPECT_EQ(rect->sizeDelta, Vector2(1, 1));  // nothing changes on a bad change
}

TEST_F(Switcher, APageChangeRemovesEffectsWhoseDestructionIsPending) {
  auto* pending = GameObject::Create("smoke")->AddComponent<SelfDestroy>();
  auto* idle = GameObject::Create("star")->AddComponent<SelfDestroy>();
  // These references turn empty once their object is destroyed, where plain pointers would be left
  // dangling.
  Ref<GameObject> rp = pending->gameObject(), ri = idle->gameObject();
  // Just this effect is asked to go. The page change must finish its removal early and leave the
  // idle one alone.
  pending->StartDestroy();
  app->Step(1.0 / 45);
  Change({PageType::STAGEPAGE});
  EXPECT_FALSE(rp);
  EXPECT_TRUE(ri);
}

TEST_F(Switcher, AfterTheFirstPlayARunShowsTheLoadingPictureAndTheCameraEffectsGoOff) {
  PlayerInfo::SetFirstGamePlay(false);
  auto* camera = GameObject::Create("Main Camera")->AddComponent<render::Camera>();
  camera->colorFringe = camera->vignette = true;
  pm->battleCamera = camera;
  int pictures = 0;
  // The right id adds 100 and any other adds 1, so a total of exactly 100 means one call, with
  // 1004.
  pm->showLoadingPicture = [&](int gameId) { pictures += gameId == 1004 ? 100 : 1; };
  Change({PageType::GAMEPAGE, 1004, 2});
  EXPECT_EQ(pictures, 100);
  EXPECT_FALSE(camera->colorFringe || camera->vignette);
  // The loading page covers the frame between the change and the run, and is gone after the single
  // step below.
  EXPECT_TRUE(OnScreen(PageType::LOADINGPAGE)) << "shown for the frame in which the run is built";
  app->Step(1.0 / 45);
  EXPECT_FALSE(OnScreen(PageType::LOADINGPAGE));
  EXPECT_EQ(runs, (std::vector<std::vector<int>>{{1004, 2}}));
  // The game id picks the battle music: 1004 gives stage 4's and 1003 stage 3's. An id of -1 falls
  // back to the hub's music, and the pause page names none.
  EXPECT_EQ(pm->PlayBGM(static_cast<int>(PageType::GAMEPAGE), 1004), AudioType::STAGE4BGM);
  EXPECT_EQ(pm->PlayBGM(static_cast<int>(PageType::GAMEPAGE), 1003), AudioType::STAGE3BGM);
  EXPECT_EQ(pm->PlayBGM(static_cast<int>(PageType::GAMEPAGE), -1), AudioType::SELLPAGEBGM);
  EXPECT_EQ(pm->PlayBGM(static_cast<int>(PageType::PAUSEPAGE), 1001), AudioType::NAN_);
}

}  // namespace

namespace {

// The shipped table files, one of them cut short.
// The logo sequence shows the hub as a page change would leave it: the other pages are switched off,
// so parked under the home none of them runs a frame.
TEST_F(Switcher, TheLogoSequenceLeavesOnlyTheHubSwitchedOn) {
  pm->OnLogoEnd();
  // 92 frames of 1/45 s, a little over two seconds, carry the sequence through to the hub.
  for (int i = 0; i < 2 * 45 + 2; ++i) app->Step(1.0 / 45);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"SELLPAGE"}));
  for (int p = 0; p < kPageCount; ++p)
    EXPECT_EQ(pm->pageDict[p]->gameObject()->activeSelf(), p == static_cast<int>(PageType::SELLPAGE))
        << PageTypeName(static_cast<PageType>(p));
}

// Runs the same bare pages on a private copy of the settings and table files with one table
// damaged, so the shipped files stay as they are.
class LogoEnd : public Switcher {
 protected:
  void Configure(AppOptions& options) override {
    namespace fs = std::filesystem;
    fs::path res = dir / "resources";
    fs::create_directories(res / "Config");
    fs::copy_file(fs::path(KV_RESOURCES_DIR) / "settings.json", res / "settings.json");
    for (const auto& e : fs::directory_iterator(fs::path(KV_RESOURCES_DIR) / "Config"))
      if (e.path().extension() == ".node") fs::copy_file(e.path(), res / "Config" / e.path().filename());
    // Half the file remains: it exists and opens, but its content breaks off in the middle.
    fs::resize_file(res / "Config" / "GameMonsterInfo.node",
                    fs::file_size(res / "Config" / "GameMonsterInfo.node") / 2);
    // The app is built from these options after this returns, so it loads the damaged copy from
    // the start.
    options.resourcesDir = res.string();
  }
};

TEST_F(LogoEnd, ABadTableFileMidLoadKeepsItsRowsAndTheLogoStillLeadsToTheHub) {
  int hubInits = 0;
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE,
                           NoticeCall::From([&](NoticeID, const NoticeArgs&) { ++hubInits; }));
  std::vector<int> tutorial;
  pm->firstShowInstruct = [&](int step) { tutorial.push_back(step); };
  // A page change to the hub would set 2, so starting from 1 lets the later check tell whether the
  // scale was touched.
  Time::SetTimeScale(1);
  pm->OnLogoEnd();
  // The refusal is logged before any frame is stepped, so the tables are read inside OnLogoEnd
  // itself while the logo page is up.
  EXPECT_TRUE(log.Contains("Config/GameMonsterInfo.node refused"));
  EXPECT_TRUE(OnScreen(PageType::LOGOPAGE));
  for (int i = 0; i < 2 * 45 + 2; ++i) app->Step(1.0 / 45);
  EXPECT_EQ(hubInits, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"SELLPAGE"})) << "the hub, and no top bar";
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the first hub keeps the start-up time scale";
  EXPECT_EQ(pm->lastPageType, 0);
  EXPECT_EQ(tutorial, std::vector<int>{0});
  // The default of -1 tells a saved step 0 from an index that was not written at all.
  EXPECT_EQ(StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1), 0);
}

}  // namespace
