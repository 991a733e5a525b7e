// The shipped hero scene file against what the program looks up in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;
using namespace Qz;

// Builds the shipped hero scene in a new app with emptied preferences and leaves it switched off,
// so a test can inspect the file as stored or call SetActive to set it running. Objects are
// reached by their path below root through At. Tests that need running behaviour then broadcast
// notices or step frames of 1/45 s and look at positions, texts, logs and active flags.
class HeroSceneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path carries only the process id, so tests in one process share it; this works because
    // they run one after another and the folder is cleared on both sides.
    dir = std::filesystem::temp_directory_path() / ("kv-herofile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    root = BuildHeroSceneFile();
    ASSERT_NE(root, nullptr) << "the shipped hero scene builds";
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // Null stands for a missing path as well as for an object without the component, so callers
  // check the result before relying on it.
  template <class T>
  T* At(const std::string& path) const {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  std::filesystem::path dir;
  std::unique_ptr<App> app;
  GameObject* root = nullptr;
};

TEST_F(HeroSceneFile, HoldsEveryNameTheProgramLooksUp) {
  for (const std::string& name : HeroSceneLookups())
    EXPECT_NE(root->transform()->Find(name), nullptr) << name;
  auto* pm = At<PageManager>("PageManager");
  ASSERT_NE(pm, nullptr);
  // Page slots are indexed by the enum value, so a page wired to the wrong slot shows up as a name
  // mismatch.
  for (int i = 0; i < kPageCount; ++i) {
    const char* name = PageTypeName(static_cast<PageType>(i));
    ASSERT_TRUE(pm->pageDict[i]) << name;
    EXPECT_EQ(pm->pageDict[i]->gameObject()->name(), name);
  }
  EXPECT_EQ(pm->battleCamera.get(), At<render::Camera>("HeroCamera"));
  EXPECT_TRUE(At<render::Camera>("HeroCamera")->gameObject()->CompareTag("MainCamera"));
  // The top bar: three counters whose animators have the entry state, the juice figure.
  auto* top = At<TopNumsPage>("Canvas/TOPNUMS");
  ASSERT_NE(top, nullptr);
  for (const auto* counter : {top->fragment.get(), top->diamond.get(), top->coin.get()}) {
    ASSERT_NE(counter, nullptr);
    auto* animator = counter->GetComponent<anim::Animator>();
    ASSERT_NE(animator, nullptr) << counter->name();
    ASSERT_TRUE(animator->controller());
    EXPECT_NE(animator->controller()->Find("PM_toptapbuttionbase_start"), nullptr) << counter->name();
  }
  EXPECT_TRUE(top->JuiceNum);
  EXPECT_TRUE(top->DiamondNum && top->CoinNum);
  // Each figure reads beside its own emblem: 200 juice, no diamonds, 150 coins for a new player.
  Qz::PlayerInfo::SetFragmentNum(200);
  Qz::PlayerInfo::SetDiamondNum(0);
  Qz::PlayerInfo::SetCoinNum(150);
  // The texts are read after this call, which comes once all three amounts are set.
  top->InitInfo();
  const std::pair<const char*, const char*> shown[] = {
      {"fragment", "200"}, {"diamond", "0"}, {"coin", "150"}};
  for (const auto& [counter, figure] : shown) {
    EXPECT_EQ(At<canvas::Text>(std::string("Canvas/TOPNUMS/") + counter + "/num")->text(), figure) << counter;
    auto* icon = At<canvas::Image>(std::string("Canvas/TOPNUMS/") + counter + "/icon");
    ASSERT_NE(icon, nullptr) << counter;
    EXPECT_TRUE(icon->sprite) << counter;
  }
  // Ten digits a currency, digit d showing d, each with its natural size.
  auto* util = At<UtilPage>("UtilPage");
  ASSERT_NE(util, nullptr);
  EXPECT_EQ(util->topNumsPageObject.get(), top);
  for (const auto* digits : {&util->CoinNums, &util->FragNums, &util->DiamondNums}) {
    ASSERT_EQ(digits->size(), 10u);
    for (int d = 0; d < 10; ++d) {
      const auto& image = (*digits)[static_cast<size_t>(d)];
      ASSERT_TRUE(image && image->sprite);
      // The digit is the last character of the sprite name; DigitRow reads shown numbers back by
      // the same rule.
      EXPECT_EQ(image->sprite->name.back(), static_cast<char>('0' + d));
      EXPECT_GT(image->sprite->rect.width, 0);
    }
  }
}

TEST_F(HeroSceneFile, SwitchedOnItHidesEveryPageAndShowsTheOneAChangeAsksFor) {
  root->SetActive(true);
  auto* pm = At<PageManager>("PageManager");
  // A hidden page is recognised by its parking position far off the canvas, and a shown one by the
  // origin.
  for (int i = 0; i < kPageCount; ++i)
    EXPECT_EQ(pm->pageDict[i]->transform()->localPosition(), Vector3(10000, 10000, 0))
        << PageTypeName(static_cast<PageType>(i));
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
  EXPECT_EQ(pm->Page(PageType::SHOPPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
  // The top bar comes in along with the shop, although the notice names only the shop.
  EXPECT_EQ(pm->Page(PageType::TOPNUMS)->transform()->localPosition(), Vector3(0, 0, 0));
}

}  // namespace

namespace {

// Four digit images of the scene's own, 30 apart, the rightmost at x 100.
class DigitRow : public HeroSceneFile {
 protected:
  // The base set-up must run first, since it creates the app and the scene that holds UtilPage.
  // The images start at x 10, 40, 70 and 100, with y 7 to show that only x is changed.
  void SetUp() override {
    HeroSceneFile::SetUp();
    util = At<UtilPage>("UtilPage");
    for (int i = 0; i < 4; ++i) {
      auto* go = GameObject::Create("d" + std::to_string(i));
      go->transform()->SetLocalPosition({10.0f + 30 * i, 7, 0});
      go->AddComponent<canvas::RectTransform>();
      row.emplace_back(go->AddComponent<canvas::Image>());
    }
  }
  // Reads left to right, and needs a sprite on each image, so it is called only after
  // GenerateNums.
  std::string Shown() const {
    std::string s;
    for (const auto& image : row) s += image->sprite->name.back();
    return s;
  }
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (const auto& image : row) xs.push_back(image->transform()->localPosition().x);
    return xs;
  }
  UtilPage* util = nullptr;
  std::vector<Ref<canvas::Image>> row;
};

// Neighbours sit 6 apart, less 1 for each of the two that is a 1. For 1101 the gaps from the left
// are 4 (1 and 1), 5 (1 and 0) and 5 (0 and 1), which counted back from 100 gives 95, 90 and 86. A
// leading 1 that is cut off, as in 12345, has no effect, and a negative number shows as zero.
TEST_F(DigitRow, ANumberShowsItsLastFourDigitsZeroPaddedAndA1SitsCloser) {
  struct Case {
    int num;
    const char* shown;
    std::vector<float> xs;  // the rightmost stays at 100
  };
  const Case cases[] = {
      {7, "0007", {82, 88, 94, 100}},     {12345, "2345", {82, 88, 94, 100}},
      {10000, "0000", {82, 88, 94, 100}}, {0, "0000", {82, 88, 94, 100}},
      {-5, "0000", {82, 88, 94, 100}},    {11, "0011", {85, 91, 96, 100}},
      {1011, "1011", {86, 91, 96, 100}},  {1101, "1101", {86, 90, 95, 100}},
      {10001, "0001", {83, 89, 95, 100}},
  };
  for (const Case& c : cases) {
    // GenerateNums moves the images, so the wide starting row is restored to keep one case from
    // leaning on the positions left by the one before.
    for (int i = 0; i < 4; ++i)
      row[static_cast<size_t>(i)]->transform()->SetLocalPosition({10.0f + 30 * i, 7, 0});
    util->GenerateNums(NumType::COIN, row, c.num);
    EXPECT_EQ(Shown(), c.shown) << c.num;
    EXPECT_EQ(Xs(), c.xs) << c.num;
    EXPECT_EQ(row[0]->transform()->localPosition().y, 7);
    EXPECT_EQ(row[0]->GetComponent<canvas::RectTransform>()->sizeDelta, Vector2(22, 30));  // natural size
  }
  util->GenerateNums(NumType::DIAMOND, row, 5);
  // The currency picks the sprite set, seen here in the name of the rightmost digit.
  EXPECT_NE(row[3]->sprite->name.find("diamond"), std::string::npos);
  LogCapture log;
  // A row that is too short is reported in the log instead of being filled.
  util->GenerateNums(NumType::FRAG, {row[0], row[1]}, 5);
  EXPECT_TRUE(log.Contains("fewer than four images"));
}

TEST_F(HeroSceneFile, TheStarEffectComesFromItsPoolAndGoesBackWhenDone) {
  root->SetActive(true);
  auto* util = At<UtilPage>("UtilPage");
  util->ShowStarEffect(nullptr);
  auto* pool = root->transform()->Find("Canvas/WholeObjPool");
  ASSERT_NE(pool, nullptr);
  auto stars = pool->gameObject()->GetComponentsInChildren<SelfDestroy>();
  // Finding exactly one star after a request shows that the pool's existing object was used and no
  // second one was made.
  ASSERT_EQ(stars.size(), 1u);  // the prewarmed one, handed out
  GameObject* star = stars[0]->gameObject();
  EXPECT_EQ(star->transform()->position(), Vector3(0, 0, 0));
  app->StepFrames(45, 1.0 / 45);  // 1 s at scale 1
  EXPECT_TRUE(star->activeSelf());
  // This brings the total to 105 frames, about 2.33 s, which leaves a margin past the 2 s life;
  // the earlier check at 1 s shows it does not vanish too soon.
  app->StepFrames(60, 1.0 / 45);
  EXPECT_FALSE(star->activeSelf());  // 2 s after the request
  // The pointer from the first request is checked again, so a newly made star would fail here.
  util->ShowStarEffect(nullptr);
  EXPECT_TRUE(star->activeSelf());  // the same one again
}

}  // namespace

namespace {

// The switcher's start beside a start object ("GameMain" hosts the framework's managers): the
// framework starts, the game manager's road runs, the analytics check answers; the logo animation's
// end runs the logo sequence into the hub.
TEST_F(HeroSceneFile, SwitchedOnItStartsTheFrameworkAndItsLogoEndsInTheHub) {
  struct Case {
    const char* dependencies;
    // The value expected in the page manager's app field: 1 when the dependencies are available, 0
    // when they are not.
    int64_t app;
  };
  for (const Case c : {Case{"Available", 1}, Case{"UnavailableMissing", 0}}) {
    SCOPED_TRACE(c.dependencies);
    // The first case has already switched its scene on and used up its start, so the second needs
    // a new scene. The fixture calls are paired by hand here, and the framework's own TearDown
    // closes the second app.
    if (c.app == 0) {  // a fresh App for the second case
      TearDown();
      SetUp();
    }
    ::setenv("KELVARROW_ANALYTICS_DEPENDENCIES", c.dependencies, 1);
    LogCapture log;
    GameObject::Create("GameMain");
    int hub = 0;
    // Registered before the switch-on, so a hub opened too early or twice would also be counted.
    NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE,
                             NoticeCall::From([&](NoticeID, const NoticeArgs&) { ++hub; }));
    root->SetActive(true);
    auto* pm = At<PageManager>("PageManager");
    app->StepFrames(1, 1.0 / 45);
    EXPECT_TRUE(pm->mGameManager);
    EXPECT_TRUE(log.Contains("game init"));
    // The check is answered on a worker thread; waiting for it and then stepping one frame makes
    // the result independent of thread timing.
    platform::WaitForAnalyticsWorker();
    app->StepFrames(1, 1.0 / 45);
    EXPECT_EQ(pm->app, c.app);
    // Comparing both sides checks two things at once: the error appears when dependencies are
    // missing and stays away when they are available.
    EXPECT_EQ(
        log.Contains(LogLevel::Error, "could not resolve all analytics dependencies: UnavailableMissing"),
        c.app == 0);
    // 130 frames are about 2.89 s, enough for the 2.5 s the logo and its sequence take together.
    app->StepFrames(130, 1.0 / 45);  // the logo's 0.5 s, then the sequence's 2 s
    EXPECT_EQ(hub, 1);
    EXPECT_EQ(pm->Page(PageType::SELLPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_FALSE(pm->Page(PageType::LOGOPAGE)->isShow);
    ::unsetenv("KELVARROW_ANALYTICS_DEPENDENCIES");
  }
}

}  // namespace
