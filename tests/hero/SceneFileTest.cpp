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
#include "engine/render/Sprite.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/UtilPage.h"

namespace {

using namespace engine;
using namespace Qz;

class HeroSceneFile : public ::testing::Test {
 protected:
  void SetUp() override {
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
  // Ten digits a currency, digit d showing d, each with its natural size.
  auto* util = At<UtilPage>("UtilPage");
  ASSERT_NE(util, nullptr);
  EXPECT_EQ(util->topNumsPageObject.get(), top);
  for (const auto* digits : {&util->CoinNums, &util->FragNums, &util->DiamondNums}) {
    ASSERT_EQ(digits->size(), 10u);
    for (int d = 0; d < 10; ++d) {
      const auto& image = (*digits)[static_cast<size_t>(d)];
      ASSERT_TRUE(image && image->sprite);
      EXPECT_EQ(image->sprite->name.back(), static_cast<char>('0' + d));
      EXPECT_GT(image->sprite->rect.width, 0);
    }
  }
}

TEST_F(HeroSceneFile, SwitchedOnItHidesEveryPageAndShowsTheOneAChangeAsksFor) {
  root->SetActive(true);
  auto* pm = At<PageManager>("PageManager");
  for (int i = 0; i < kPageCount; ++i)
    EXPECT_EQ(pm->pageDict[i]->transform()->localPosition(), Vector3(10000, 10000, 0))
        << PageTypeName(static_cast<PageType>(i));
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
  EXPECT_EQ(pm->Page(PageType::SHOPPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(pm->Page(PageType::TOPNUMS)->transform()->localPosition(), Vector3(0, 0, 0));
}

}  // namespace
