// The "Home" package holds every child, controller (with its pages) and transition the home windows
// look up, and every picture their code names.
#include <gtest/gtest.h>

#include "config/CollectData.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIPackage.h"
#include "home/HomeTestSupport.h"

namespace kvtest {

using engine::ui::GComponent;
using engine::ui::UIPackage;

// Checks names against the package itself. Most tests build a bare pane from "PkgUI/Home", without
// the window class, and look up each name; a renamed or dropped child then fails here with its
// name. The visibility test opens the real tree house instead, since it depends on controllers
// changing what shows.
class HomePackageTest : public HomeTest {
 protected:
  // The page counts are minimums, so extra pages pass. A missing controller ends only this helper,
  // because ASSERT returns from the function it stands in: the remaining controllers of the
  // component go unchecked, but the calling test carries on.
  static void ExpectControllers(GComponent* c, const std::vector<std::pair<std::string, int>>& controllers) {
    for (const auto& [name, pages] : controllers) {
      auto* ctrl = c->FindController(name);
      ASSERT_NE(ctrl, nullptr) << c->name << " " << name;
      EXPECT_GE(ctrl->pageCount(), pages) << c->name << " " << name;
    }
  }
  // EXPECT lets the loop go on, so one run lists every missing child.
  static void ExpectChildren(GComponent* c, const std::vector<std::string>& names) {
    for (const auto& n : names) EXPECT_NE(c->FindChild(n), nullptr) << c->name << " " << n;
  }
};

TEST_F(HomePackageTest, TheTreeHouseHoldsEveryNameItsCodeUses) {
  // The package has to be loaded before a component can be created from it by name.
  ASSERT_NE(UIPackage::AddPackage("PkgUI/Home"), nullptr);
  auto pane = UIPackage::CreateComponent("Home", "HomeWindow");
  ASSERT_NE(pane, nullptr);
  std::vector<std::pair<std::string, int>> controllers = {{"Decoration", 3}, {"DePUSH", 2},     {"tip", 2},
                                                          {"AnTip", 2},      {"CollectTip", 2}, {"Enegry", 2},
                                                          {"mask", 2}};
  std::vector<std::string> children = {
      "list",      "homeMonkey",  "Btn_Yes",     "SureBtn",    "Btn_No",  "Btn_bgNO",
      "Btn_Play",  "Btn_Lottery", "Btn_Setting", "Btn_shua",   "bgClose", "Btn_home",
      "JuicyComp", "LifeComp",    "DiaComp",     "energyText", "tip",     "AnimaTip",
      "effect",    "guideSelect", "n120",        "n123"};
  // Names are put together from the slot number: slot 3 gives Btn_30, pos_30, Btn_330 and Btn_331,
  // then Item_3001 to Item_3004 and DecoraItem_3000. Slot 9 stops after the buttons and positions,
  // and slot 2 has no DecoraItem. The six pages of ItemCtrl are pages 0 to 5.
  for (int k = 1; k <= 9; ++k) {
    const std::string s = std::to_string(k);
    controllers.push_back({"ItemCtrl_" + s, 6});
    controllers.push_back({"push" + s, 3});
    for (const std::string& n :
         {"Btn_" + s + "0", "pos_" + s + "0", "Btn_" + s + s + "0", "Btn_" + s + s + "1"})
      children.push_back(n);
    if (k == 9) continue;
    for (int v = 1; v <= 4; ++v) children.push_back("Item_" + s + "00" + std::to_string(v));
    if (k != 2) children.push_back("DecoraItem_" + s + "000");
  }
  ExpectControllers(pane.get(), controllers);
  ExpectChildren(pane.get(), children);
  for (const char* t : {"t5", "anima"}) EXPECT_NE(pane->GetTransition(t), nullptr) << t;
  for (int k = 1; k <= 9; ++k) {
    auto* lock = pane->GetChild("Btn_" + std::to_string(k) + "0")->asCom();
    ExpectControllers(lock, {{"color", 2}, {"click", 2}});
    ExpectChildren(lock, {"name", "lockBtn"});
  }
  ExpectChildren(pane->GetChild("tip")->asCom(), {"title", "n8"});
  EXPECT_FALSE(pane->GetChild("guideSelect")->touchable)
      << "the tutorial's frame over the cards takes no tap";
  // The list is still empty in a bare pane, so one card is created from the list's default item to
  // look inside it.
  auto card = UIPackage::CreateObjectFromURL(pane->GetChild("list")->asList()->defaultItem);
  ASSERT_NE(card, nullptr);
  ExpectControllers(card->asCom(), {{"locked", 5}});
  ExpectChildren(card->asCom(), {"limit", "n6", "n13", "Btn_coin"});
  // The pictures the code names.
  std::vector<std::string> urls = {"ui://Home/Hicon_talklogo02"};
  // Slot and variant make the picture number, k * 1000 + v: slot 3, variant 2 gives 3002l and
  // 3002u. Variant 1 is not asked for, which leaves 9 * 3 * 2 = 54 pictures.
  for (int k = 1; k <= 9; ++k)
    for (int v = 2; v <= 4; ++v)
      for (const char* form : {"l", "u"}) urls.push_back("ui://Home/" + std::to_string(k * 1000 + v) + form);
  for (const auto& [id, animal] : CollectData::GetRoot()) urls.push_back("ui://Home/" + animal->name);
  for (int id = 101; id <= 103; ++id)
    for (const char* form : {"p", "item_"})
      urls.push_back("ui://Home/" + std::string(form) + std::to_string(id));
  for (const auto& url : urls) EXPECT_NE(UIPackage::GetItemByURL(url), nullptr) << url;
}

TEST_F(HomePackageTest, EachLockButtonShowsOnlyWhileItsSlotIsOffered) {
  HomeWindow* home = OpenHome();
  for (int k = 1; k <= 9; ++k) {
    const std::string s = std::to_string(k);
    for (int page = 0; page <= 5; ++page) {
      // Sets the page directly, so all six are tried for each slot whatever the saves say.
      home->contentPane()->GetController("ItemCtrl_" + s)->SetSelectedIndex(page);
      // The bed also shows on page 0: the tutorial offers it there.
      const bool shown = page == 1 || (k == 2 && page == 0);
      EXPECT_EQ(Find(home, "Btn_" + s + "0")->internalVisible(), shown) << k << " page " << page;
    }
  }
  // The loop left slot 2 on page 5, where Btn_20 itself is hidden, yet lockBtn is expected to be
  // visible on "click" page 1: internalVisible answers for the object alone and not for its
  // parents. Page 0 is set first so that the result does not hang on the starting page.
  auto* lock = Find(home, "Btn_20")->asCom();
  lock->GetController("click")->SetSelectedIndex(0);
  EXPECT_FALSE(lock->GetChild("lockBtn")->internalVisible());
  lock->GetController("click")->SetSelectedIndex(1);
  EXPECT_TRUE(lock->GetChild("lockBtn")->internalVisible());
}

TEST_F(HomePackageTest, ThePreLevelDialogHoldsEveryNameItsCodeUses) {
  ASSERT_NE(UIPackage::AddPackage("PkgUI/Home"), nullptr);
  auto pane = UIPackage::CreateComponent("Home", "StartGameWindow");
  ASSERT_NE(pane, nullptr);
  // Two pages are enough for the on and off controllers, while "type" needs four.
  ExpectControllers(pane.get(), {{"add", 2}, {"del", 2}, {"type", 4}, {"guideProp", 2}, {"moveLife", 2}});
  ExpectChildren(pane.get(),
                 {"list",     "TaskList", "TaskList1", "titleText", "titleText1", "DiaComp", "numText",
                  "price",    "des",      "text",      "iconBtn",   "n10",        "n11",     "n34",
                  "guideBtn", "add_Btn",  "del",       "buy",       "Btn_Yes",    "Btn_Yes1"});
  // As with the cards, the booster entry exists only as the list's default item until the list is
  // filled, so one is created here. The object must stay alive while its children are looked up.
  auto booster = UIPackage::CreateObjectFromURL(pane->GetChild("list")->asList()->defaultItem);
  ASSERT_NE(booster, nullptr);
  ExpectControllers(booster->asCom(), {{"locked", 2}, {"select", 2}});
  ExpectChildren(booster->asCom(), {"button_add"});
}

}  // namespace kvtest
