// The hero scene as the binary builds it: at the logo's end a player whose record is still pending
// gets the tutorial's first step over the hub's game button; that button, with the record made first
// or not, takes the index to 8, and step 8 lights the stage page's play button that the player then
// sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/HeroScene.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/StagePage.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;
using namespace Qz;

class HeroTutorialApp : public ::testing::Test {
 protected:
  void Start(bool recordMade) {
    dir = std::filesystem::temp_directory_path() /
          ("kv-herotutorialapp-" + std::to_string(::getpid()) + (recordMade ? "-made" : "-pending"));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    if (recordMade) PlayerInfo::InitNewPlayer();
    pm = kelvarrow::BuildHeroScene();
    ASSERT_NE(pm, nullptr);
    GameObject* scene = pm->transform()->root()->gameObject();
    scene->SetActive(true);
    mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    hub = Of<SellPage>(PageType::SELLPAGE);
    stage = Of<StagePage>(PageType::STAGEPAGE);
    roster = Of<AllHeroPage>(PageType::ALLHEROPAGE);
    ASSERT_TRUE(mask && hub && stage && roster);
    Frames(180);  // the logo's 0.5 s, the sequence's 2 s, then the hole's easing
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  template <class T>
  T* Of(PageType type) {
    return pm->Page(type)->gameObject()->GetComponent<T>();
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }
  // A tap where the button is drawn, then the press's 0.2 s delay and a step's two short waits.
  void Tap(GameObject* button) {
    render::DrawList list;
    render::Renderer::Get().Build(list);
    const auto* image = button->GetComponent<canvas::Image>();
    auto drawn = std::find_if(list.commands.begin(), list.commands.end(),
                              [&](const auto& c) { return image && c.owner == image; });
    ASSERT_NE(drawn, list.commands.end()) << button->name() << " is not drawn";
    const ui::Rect b = drawn->Bounds();
    const ui::Vec2 at{b.x + b.width / 2, b.y + b.height / 2};
    render::InputState::Get().PointerDown(at);
    render::InputState::Get().PointerUp(at);
    Frames(15);
  }
  bool Lifted(GameObject* b) { return b->transform()->parent() == mask->gameObject()->transform(); }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
  HideButton* mask = nullptr;
  SellPage* hub = nullptr;
  StagePage* stage = nullptr;
  AllHeroPage* roster = nullptr;
};

TEST_F(HeroTutorialApp, APendingRecordGetsStepZeroAndTheGameButtonTakesEitherPlayerToStepEight) {
  for (bool recordMade : {false, true}) {
    SCOPED_TRACE(recordMade ? "record made" : "record pending");
    Start(recordMade);
    GameObject* game = hub->gameButton.get();
    GameObject* cover = mask->gameObject();
    if (!recordMade) {
      // Hand and cover over the first instruct button, lifted where it was; the hole eases onto it.
      EXPECT_TRUE(cover->activeSelf());
      EXPECT_TRUE(Lifted(game));
      EXPECT_EQ(mask->handButton->transform()->parent(), game->transform());
      EXPECT_TRUE(mask->handButton->activeSelf());
      const auto size = game->GetComponent<canvas::RectTransform>()->sizeDelta;
      EXPECT_FLOAT_EQ(mask->offsetX, size.x / 2);
      EXPECT_FLOAT_EQ(mask->offsetY, size.y / 2);
      EXPECT_NEAR(mask->currentX, size.x / 2, 2);
      EXPECT_NEAR(mask->currentY, size.y / 2, 2);
      EXPECT_FALSE(hub->heroButton->activeSelf());  // the other targets are off while it shows
      EXPECT_EQ(SavedIndex(), 1);
      Tap(hub->shopButton.get());  // outside the hole: swallowed
      EXPECT_NE(pm->Page(PageType::SHOPPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
      EXPECT_TRUE(Lifted(game));
    } else {
      EXPECT_FALSE(cover->activeSelf());
      EXPECT_FALSE(Lifted(game));
    }
    int32_t atStageInit = -1;
    auto listener = NoticeCall::Of(this, 1, [&](NoticeID, const NoticeArgs&) {
      atStageInit = RootModule::Instance()->GetModule<InstructModule>()->instructIndex;
    });
    NoticeUI::RegisterNotice(NoticeID::INITSTAGEPAGE, listener);
    Tap(game);
    NoticeUI::UnRegisterNotice(NoticeID::INITSTAGEPAGE, listener);
    EXPECT_EQ(atStageInit, 8);  // set as the stage page opens
    EXPECT_FALSE(Lifted(game));
    // Step 8 lights a button of the page now showing: the stage page's play button, not the roster's.
    EXPECT_TRUE(Lifted(stage->playButton.get()));
    EXPECT_FALSE(Lifted(roster->battleButton.get()));
    EXPECT_EQ(roster->battleButton->transform()->parent(), roster->transform());
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_EQ(SavedIndex(), 9);
    TearDown();
  }
}

}  // namespace
