// Every child, controller (with enough pages) and transition the map, the album and card, the tips,
// the wheel, the scene list, the settings, the game master, the tutorial layer and the lead-in
// look up, in the packages they are made from; and every picture their code names.
#include <gtest/gtest.h>

#include "config/CollectData.h"
#include "config/SceneInfo.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIPackage.h"
#include "home/HomeTestSupport.h"

namespace kvtest {

using engine::ui::UIPackage;

// Loads each package, builds its components without their window code and asks them for the names
// in a table, so a renamed or dropped layout part fails here and not as a null pointer inside a
// dialog. Missing children and transitions are EXPECT failures, so one run can list many of them.
// A missing package, component, parent or controller stops the test, as the lines after it need
// the object. The checks below the table loop build parts from packages that loop has loaded, so
// they must stay after it.
TEST_F(HomeTest, EveryDialogPackageHoldsTheNamesItsCodeUses) {
  struct Case {
    const char* package;
    const char* component;
    std::vector<std::string> children;
    std::vector<std::pair<std::string, int>> controllers;
    std::vector<std::string> transitions;
  };
  std::vector<std::string> mapChildren = {
      "BackHome",       "animaHome",        "homeBtn",       "GardenBtn",     "TerminalBtn", "JuiceBtn",
      "GardenBtnClose", "TerminalBtnClose", "JuiceBtnClose", "GardenBtnLock", "home",        "Garden",
      "GardenClose",    "Terminal",         "TerminalClose", "Juice",         "JuiceClose"};
  // The number is the least page count wanted. "Garden" needs three because the tutorial hand-over
  // selects page 2, and pages count from 0.
  std::vector<std::pair<std::string, int>> mapControllers = {
      {"Garden", 3}, {"Terminal", 2}, {"Juice", 2}, {"monkey", 2}, {"Mask", 2}};
  // Animal n has a button named by its number and a map controller named by its CollectData row,
  // so renaming a row means renaming that controller in the layout too.
  for (int n = 1; n <= 20; ++n) {
    mapChildren.push_back("Anima_" + std::to_string(n));
    mapControllers.push_back({CollectData::GetData(n)->name, 2});
  }
  std::vector<std::string> wheel = {"turn",           "Btn_Start",       "Btn_Close",     "reward",
                                    "reward/Title",   "reward/btnCtrl",  "reward/t4",     "reward/t2",
                                    "reward/Btn_Get", "reward/Btn_Quit", "reward/effect", "reward/icon"};
  // The wheel's labels count from 0, "turn/turnItem0" to "turn/turnItem5".
  for (int i = 0; i < 6; ++i) wheel.push_back("turn/turnItem" + std::to_string(i));
  const std::vector<Case> cases = {
      {"Home", "MapWindow", mapChildren, mapControllers, {}},
      {"Home", "LotteryWindow", wheel, {{"reward", 2}}, {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"Home", "TipGetWindow", {"text", "title", "SureBtn", "Get_btn"}, {}, {}},
      {"Home", "TipWindow", {"text", "title", "SureBtn", "btn_close"}, {}, {}},
      {"Home", "SceneWindow", {"list", "n4", "n10"}, {}, {}},
      {"Home",
       "GMWindow",
       {"n2", "n7", "n10", "n13", "n16", "n19", "n22", "n27", "n30", "n34", "n37", "guide", "n24",
        "replyRate"},
       {},
       {}},
      {"Public", "CollectWindow", {"list", "Btn_Close"}, {}, {}},
      {"Public",
       "SettingDialog",
       {"Btn_Confirm", "n26", "HandModeBtn", "MusicBtn", "SoundBtn"},
       {{"HandMode", 2}, {"Music", 2}, {"Sound", 2}, {"GmMode", 2}},
       {}},
      {"Public",
       "GuideLayer",
       {"guideText", "guideText/title", "guideText/n8", "n5", "n5/n3", "bg", "window", "top", "down", "left",
        "right", "select", "n18"},
       {{"GuideCompCtrl", 2}, {"GuideTextCtrl", 2}},
       {}},
      {"AnimaInfo", "AnimaWindow", {"Name", "Item", "E1", "backBtn"}, {}, {}},
      {"Guide",
       "LeadWindow",
       {"homeMonkey", "Talk", "Next", "tree_F", "Get", "tree_S", "effect"},
       {{"Step", 3}, {"TreeBtn", 3}, {"prop", 2}, {"skip", 2}, {"GetTree", 2}},
       {"t0", "t1", "t2"}},
  };
  for (const Case& c : cases) {
    // "Home" comes up in six cases, so a repeated AddPackage has to return the package again and
    // not null.
    ASSERT_NE(UIPackage::AddPackage(std::string("PkgUI/") + c.package), nullptr) << c.package;
    auto pane = UIPackage::CreateComponent(c.package, c.component);
    ASSERT_NE(pane, nullptr) << c.component;
    for (const auto& path : c.children) {
      // Both searches agree when the path has exactly one slash, but also when it has none, which
      // is why npos is ruled out first. For "reward/t4" the slash is at 6, giving the parent
      // "reward" and the name "t4".
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos && path.find('/') == slash) {
        // "child/name": a child, or a controller of the child.
        auto* parent = pane->GetChild(path.substr(0, slash));
        ASSERT_NE(parent, nullptr) << c.component << " " << path;
        auto* com = parent->asCom();
        const std::string name = path.substr(slash + 1);
        // Testing com first turns a parent that is no component into a failed check instead of a
        // crash.
        EXPECT_TRUE(com && (com->GetChild(name) || com->GetController(name))) << c.component << " " << path;
      } else {
        EXPECT_NE(pane->GetChild(path), nullptr) << c.component << " " << path;
      }
    }
    for (const auto& [name, pages] : c.controllers) {
      auto* ctrl = pane->GetController(name);
      ASSERT_NE(ctrl, nullptr) << c.component << " " << name;
      // A minimum, not an exact count: 3 means that pages 0 to 2 can be selected, and further
      // pages do no harm.
      EXPECT_GE(ctrl->pageCount(), pages) << c.component << " " << name;
    }
    for (const auto& t : c.transitions) EXPECT_NE(pane->GetTransition(t), nullptr) << c.component << " " << t;
  }
  // Parts of the lists' items and buttons.
  auto map = UIPackage::CreateComponent("Home", "MapWindow");
  // Page 1 of "locked" is how a button shows its animal as collected.
  EXPECT_NE(map->GetChild("Anima_1")->asCom()->GetController("locked"), nullptr);
  auto album = UIPackage::CreateComponent("Public", "CollectWindow");
  // A list makes its rows from the defaultItem URL, so building one object from it checks the card
  // without filling the album.
  auto card = UIPackage::CreateObjectFromURL(album->GetChild("list")->asList()->defaultItem);
  ASSERT_NE(card, nullptr);
  EXPECT_NE(card->asCom()->GetChild("lock"), nullptr);
  // "lock" names both a child, which carries the level text, and a controller, so both lookups
  // must succeed.
  EXPECT_NE(card->asCom()->GetController("lock"), nullptr);
  auto scenes = UIPackage::CreateComponent("Home", "SceneWindow");
  auto scene = UIPackage::CreateObjectFromURL(scenes->GetChild("list")->asList()->defaultItem);
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->asCom()->GetController("lock"), nullptr);
  EXPECT_NE(scene->asCom()->GetController("select"), nullptr);
  auto guide = UIPackage::CreateComponent("Public", "GuideLayer");
  EXPECT_NE(guide->GetChild("guideText")->asCom()->GetController("player"), nullptr);
  EXPECT_FALSE(guide->opaque) << "taps inside the cut-out reach what lies beneath";
  // Hit testing passes over parts that are not touchable. If one of these were touchable, it could
  // swallow the tap meant for the window beneath.
  for (const char* inert : {"window", "select", "n18", "guideText"})
    EXPECT_FALSE(guide->GetChild(inert)->touchable) << inert;
  auto lead = UIPackage::CreateComponent("Guide", "LeadWindow");
  // The sum takes t0 and t1 as played one after the other; t2 does not count towards the limit.
  EXPECT_LE(lead->GetTransition("t0")->totalDuration() + lead->GetTransition("t1")->totalDuration(), 3.f)
      << "the opening lasts at most 3 s";
  // The pictures the code names.
  std::vector<std::string> urls = {"ui://Home/icon_diamonds60", "ui://Home/juicy_white"};
  for (int n = 1; n <= 6; ++n) urls.push_back("ui://Home/dia" + std::to_string(n));
  for (int k = 1; k <= 9; ++k)
    for (int v = 2; v <= 4; ++v) urls.push_back("ui://Home/" + std::to_string(k * 1000 + v) + "g");
  // Each scene needs both forms, because the scene list picks one by whether the scene is locked.
  for (const auto& [id, row] : SceneInfo::GetRoot())
    for (const char* form : {"_normal", "_lock"}) urls.push_back("ui://Home/" + row->icon + form);
  for (const auto& url : urls) EXPECT_NE(UIPackage::GetItemByURL(url), nullptr) << url;
}

}  // namespace kvtest
