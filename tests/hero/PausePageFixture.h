// The shipped hero scene with its battle page attached, switched on, with the bus events the pause and
// result pages send written down; fixed 1/45 s frames and a temporary preference store.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/net/Reachability.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIHarness.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/SceneFile.h"
#include "player/PlayerInfo.h"

namespace kvtest {

// Builds a fresh app and the hero scene for a test, attaches the battle page, and only then
// switches the scene on. Notices of three kinds land in changes, options_ and starts, in the order
// they are broadcast. Tests drive the pages with Touch and Frames and read these lists, clearing
// them between steps, because nothing here empties them.
class HeroPageScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of one
    // another's store.
    dir = std::filesystem::temp_directory_path() /
          ("kv-heroend-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    engine::AppOptions options;
    options.dataDir = dir.string();
    options.resourcesDir = KV_RESOURCES_DIR;
    app = std::make_unique<engine::App>(options);
    engine::io::Prefs::Current().DeleteAll();
    engine::net::Reachability::Set(engine::net::NetworkReachability::ViaLocalAreaNetwork);
    engine::GameObject* scene = Qz::BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<Qz::PageManager>();
    battle = Qz::AttachBattleScene(scene->transform()->Find("Canvas/GAMEPAGE/GamePage")->gameObject());
    ASSERT_NE(battle, nullptr);
    scene->SetActive(true);
    // Recording starts after the switch-on, so notices sent by SetActive itself are not kept,
    // while those of the first frame are.
    Record(Qz::NoticeID::CHANGEPAGE, changes);
    Record(Qz::NoticeID::DIEOPTION, options_);
    Record(Qz::NoticeID::INITGAMEPAGE, starts);
    Frames(1);
  }
  void TearDown() override {
    // The app goes before its data directory, so nothing it does while closing meets a deleted
    // folder.
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // The callback holds a reference to the list, which must therefore outlive any later broadcast
  // of that id.
  void Record(Qz::NoticeID id, std::vector<Qz::NoticeArgs>& into) {
    Qz::NoticeUI::RegisterNotice(
        id, Qz::NoticeCall::From([&into](Qz::NoticeID, const Qz::NoticeArgs& a) { into.push_back(a); }));
  }
  template <class T>
  T* PageOf(Qz::PageType type) {
    return pm->Page(type)->gameObject()->GetComponent<T>();
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }
  // A finger on the middle of the object, through the UI root's hit test (what lies on top gets it).
  static bool Touch(engine::ui::GObject* object) {
    // True means that something was hit at the centre, not that it was this object; a covering
    // object takes the press and still yields true.
    if (!object) return false;
    auto centre = object->LocalToGlobal({object->width / 2, object->height / 2});
    auto& root = engine::ui::GRoot::inst();
    if (root.HitTest(centre) == nullptr) return false;
    root.PointerDown(0, centre);
    root.PointerUp(0, centre);
    return true;
  }
  Qz::GamePage& core() { return battle->page(); }

  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  Qz::PageManager* pm = nullptr;
  Qz::GamePageScene* battle = nullptr;
  std::vector<Qz::NoticeArgs> changes, options_, starts;
};

}  // namespace kvtest
