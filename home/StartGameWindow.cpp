/*
 * Lets the player prepare a level: shows its targets, lets boosters be picked or bought, and
 * starts the game. OnInit renders the booster list and wires the buttons; RefreshInfo then runs on
 * each showing, re-reading the stock and having SetTargets collect the targets before ShowType
 * sizes the task lists from them. A booster is known by its place: entry i of renderBtnList stands
 * for id 101 + i. A pick is held only in its button's "select" controller until Start, which
 * consumes the picks, charges a life through TimeCtrl and passes control to HomeWindow.
 */
#include "home/StartGameWindow.h"

#include <algorithm>

#include "config/PropData.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/GList.h"
#include "engine/ui/Widgets.h"
#include "framework/kernel/NoticeUI.h"
#include "home/HomeUI.h"
#include "home/HomeWindow.h"
#include "home/TimeCtrl.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

using engine::Log;
using engine::ui::GComponent;
using engine::ui::GObject;
using Qz::Match3Square;
using Qz::Match3SquareView;
using Qz::PlayerInfo;
using namespace Qz::HomeUI;

namespace {

std::string S(int64_t v) {
  return std::to_string(v);
}

// Reads an id that has no entry as 0, without adding one to the map.
int32_t Stock(const Qz::IntMap& props, int32_t id) {
  auto it = props.find(id);
  return it == props.end() ? 0 : it->second;
}

GComponent* Com(GObject* o) {
  return o ? o->asCom() : nullptr;
}

}  // namespace

StartGameWindow::StartGameWindow() : pkgName("Home"), objName("StartGameWindow") {}

void StartGameWindow::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}

void StartGameWindow::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  GComponent* pane = contentPane();
  // The stock is read before the list is sized, because its entry count is the number of booster
  // buttons and RenderListItem looks up each count in it.
  PropNumDic = PlayerInfo::GetPropInfo();
  diaComp = pane->GetChild("DiaComp");
  if (GObject* l = pane->GetChild("list")) list = l->asList();
  if (list) {
    list->itemRenderer = [this](int index, GObject* obj) { RenderListItem(index, obj); };
    list->SetNumItems(static_cast<int>(PropNumDic.size()));
  }
  if (GObject* l = pane->GetChild("TaskList")) taskList = l->asList();
  if (GObject* l = pane->GetChild("TaskList1")) taskList1 = l->asList();
  if (taskList) taskList->itemRenderer = [this](int index, GObject* obj) { RenderTaskListItem(index, obj); };
  if (taskList1)
    taskList1->itemRenderer = [this](int index, GObject* obj) { RenderTaskListItem1(index, obj); };
  numText = pane->GetChild("numText");
  price = pane->GetChild("price");

  backPaths = {"n10", "n11"};
  for (const char* name : {"n10", "n11"})
    if (GObject* close = pane->GetChild(name))
      close->onClick.Add([this] {
        PlayClick();
        Close();
      });
  if (GObject* b = pane->GetChild("n34"))
    b->onClick.Add([this] {
      PlayClick();
      ShowAddPanel(false, 101);
    });
  if (GObject* b = pane->GetChild("guideBtn"))
    b->onClick.Add([] {
      if (auto* manager = Manager()) manager->CheckGuide(nullptr);
    });
  if (GObject* b = pane->GetChild("del"))
    b->onClick.Add([this] {
      PlayClick();
      // Keeps propNum at 1 or more. Going from 2 to 1 also puts the "del" controller on page 0,
      // the page ShowAddPanel opens with; from 3 to 2 it stays where it is.
      if (propNum < 2) {
        propNum = 1;
      } else {
        if (propNum == 2) SetPage(contentPane(), "del", 0);
        --propNum;
      }
      if (numText) numText->SetText(S(propNum));
      if (price) price->SetText(S(int64_t{propNum} * PROPPRICE));
    });
  if (GObject* b = pane->GetChild("add_Btn"))
    b->onClick.Add([this] {
      PlayClick();
      SetPage(contentPane(), "del", 1);
      ++propNum;
      if (numText) numText->SetText(S(propNum));
      if (price) price->SetText(S(int64_t{propNum} * PROPPRICE));
    });
  if (GObject* b = pane->GetChild("buy"))
    b->onClick.Add([this] {
      PlayClick();
      // Widened to 64 bits before multiplying, so a large quantity cannot overflow; three boosters
      // at 5 cost 15. Once the check below passes, the cost is no more than the int32_t balance,
      // so the cast back loses nothing.
      const int64_t cost = int64_t{propNum} * PROPPRICE;
      const int32_t diamonds = PlayerInfo::GetDiamondNum();
      if (diamonds < cost) {
        Close();
        return;
      }
      PlayerInfo::SavePropInfo(currentID,
                               Qz::AddClamped(Stock(PlayerInfo::GetPropInfo(), currentID), propNum));
      PlayerInfo::SetDiamondNum(static_cast<int32_t>(diamonds - cost));
      Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEDIA);
      // Runs after the stock is saved, since it reloads PropNumDic. It clears the earlier picks
      // and selects only the booster just bought.
      RefreshInfo(currentID);
      ShowAddPanel(false, 101);
    });
  if (GObject* b = pane->GetChild("Btn_Yes")) b->onClick.Add([this, b] { Start(b, false); });
  if (GObject* b = pane->GetChild("Btn_Yes1")) b->onClick.Add([this, b] { Start(b, true); });
  bringToFontOnClick = false;
}

void StartGameWindow::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
  RefreshInfo(0);
}

void StartGameWindow::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void StartGameWindow::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  PlayAnimaScale(true);
  Window::DoShowAnimation();
}

void StartGameWindow::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  PlayAnimaScale(false);
  Window::DoHideAnimation();
}

void StartGameWindow::PlayAnimaScale(bool isShow) {
  Qz::HomeUI::PlayAnimaScale(contentPane(), isShow);
}

void StartGameWindow::SetBtnEnable(GObject* gObject) {
  // The qualified name is needed: a plain SetBtnEnable would find this member first and call
  // itself without end.
  Qz::HomeUI::SetBtnEnable(gObject);
}

void StartGameWindow::Close() {
  if (auto* manager = Manager()) manager->DisShowAllDialog();
  Hide();
}

int32_t StartGameWindow::Level() const {
  return home && home->lvInfo ? home->lvInfo->lv : 1;
}

void StartGameWindow::RefreshInfo(int ID) {
  GComponent* pane = contentPane();
  SetPage(pane, "add", 0);
  BaseFramework::PkgUIManager* manager = Manager();
  // Looked up again at each refresh, as Level and SetTargets read the record through this pointer.
  // If the window is absent or of another type, the dialog closes.
  home = manager ? dynamic_cast<HomeWindow*>(manager->GetWnd("HomeWindow")) : nullptr;
  if (!home) {
    Close();
    return;
  }
  PropNumDic = PlayerInfo::GetPropInfo();
  const int32_t lv = Level();
  // SetTargets must come first: ShowType takes the item count from texName, and the task renderers
  // index both texName and texCount.
  SetTargets();
  ShowType(lv, 0);
  SetPage(pane, "guideProp", 1);
  std::string title = "1";
  if (home->lvInfo) {
    const int32_t allLevel = Qz::Match3().allLevel();
    // Caps the shown number: with 100 levels, a counter of 105 shows 100. Without a record the
    // title stays "1".
    title = S(lv >= allLevel ? allLevel : lv);
  }
  for (const char* name : {"titleText", "titleText1"})
    if (GObject* t = pane->GetChild(name)) t->SetText(title);
  for (size_t i = 0; i < renderBtnList.size(); ++i) {
    GComponent* button = Com(renderBtnList[i]);
    if (!button) continue;
    const int32_t id = 101 + static_cast<int32_t>(i);
    SetPage(button, "select", 0);
    const int32_t stock = Stock(PropNumDic, id);
    // Page 1 of "locked" is the one that lets the click handler toggle the pick; a booster at 0
    // gets page 0 and the item_ picture instead.
    if (stock > 0) {
      button->SetText(S(stock));
      SetPage(button, "locked", 1);
      button->SetIcon("ui://Home/p" + S(id));
    } else {
      SetPage(button, "locked", 0);
      button->SetIcon("ui://Home/item_" + S(id));
    }
  }
  if (ID != 0) {
    // Id 102 gives index 1. An id outside the rendered buttons selects nothing.
    const int index = ID - 101;
    if (index >= 0 && static_cast<size_t>(index) < renderBtnList.size())
      SetPage(Com(renderBtnList[index]), "select", 1);
  }
}

void StartGameWindow::SetTargets() {
  // The sums are built up over squares and fields, so they restart at 0 here; otherwise reopening
  // the dialog would add to the old counts.
  texName.clear();
  texCount.clear();
  game_item_f = game_item_a_1 = count = game_item_c_1 = 0;
  // The level to load is the one the title names and the start opens: the shared counter, at most
  // 100, 1 without a record.
  const int32_t level = home && home->lvInfo ? std::min(home->lvInfo->lv, 100) : 1;
  // LoadLevel is given no level number, so the choice is stored before the call.
  engine::io::Prefs::Current().SetInt("OpenLevel", level);
  auto view = Qz::Match3().LoadLevel(true);
  if (!view) {
    Log::Error("StartGameWindow: level ", level, " has no level record; no targets");
    return;
  }
  if (view->fields.empty()) {
    Log::Error("StartGameWindow: level ", level, " has no field; no targets");
    return;
  }
  const int fields = static_cast<int>(view->fields.size());
  for (const Qz::Match3TargetView& target : view->TargetCounters) {
    // Targets that name no object, and those whose first object contains "Star", get no task
    // entry. Each of the others adds one name and one count, which keeps texName and texCount
    // aligned by index.
    if (target.extraObjects.empty() || target.extraObjects.front().find("Star") != std::string::npos)
      continue;
    const std::string& name = target.extraObjects.front();
    texName.push_back(name);
    if (fields >= 2) {
      for (int f = 0; f < fields; ++f)
        SetCountMax(name, view->fields[f].levelSquares, target.count, fields, f);
    } else {
      SetCount(name, view->fields[0].levelSquares, target.count);
    }
  }
}

namespace {

// The sums the dialog counts on a field itself.
void AddCounts(const std::string& name, const std::vector<Match3SquareView>& squares, int32_t& f, int32_t& a,
               int32_t& c) {
  // The references are the window's own counters, so the sums continue across calls. An empty
  // square counts as one, while sugar and solid squares count by layers: two sugar squares with 2
  // and 1 layers add 3.
  for (const Match3SquareView& sq : squares) {
    if (name == "game_item_f" && sq.block == static_cast<int32_t>(Match3Square::EmptySquare)) ++f;
    if (name == "game_item_a_1" && sq.block == static_cast<int32_t>(Match3Square::SugarSquare))
      a += sq.blockLayer;
    if (name == "game_item_c_1" && sq.obstacle == static_cast<int32_t>(Match3Square::SolidBlock))
      c += sq.obstacleLayer;
  }
}

}  // namespace

void StartGameWindow::SetCount(const std::string& name, const std::vector<Match3SquareView>& squares,
                               int Count) {
  AddCounts(name, squares, game_item_f, game_item_a_1, game_item_c_1);
  if (name == "game_item_f") {
    texCount.push_back(game_item_f);
  } else if (name == "game_item_a_1") {
    texCount.push_back(game_item_a_1);
  } else if (name == "extra-item-2x3") {
    // This count comes from the level number and not from the squares: levels 9 and 88 show 3, the
    // others 4.
    const int32_t level = Qz::Match3().currentLevel();
    count = level == 9 || level == 88 ? 3 : 4;
    texCount.push_back(count);
  } else if (name == "game_item_c_1") {
    texCount.push_back(game_item_c_1);
  } else {
    texCount.push_back(Count);
  }
}

void StartGameWindow::SetCountMax(const std::string& name, const std::vector<Match3SquareView>& squares,
                                  int Count, int lenth, int index) {
  AddCounts(name, squares, game_item_f, game_item_a_1, game_item_c_1);
  if (name == "extra-item-2x3")
    for (const Match3SquareView& sq : squares)
      if (sq.block == static_cast<int32_t>(Match3Square::BigBlock)) count = 3;
  // Only the last field appends, so a target gets one count for the whole level: with three
  // fields, indexes 0 and 1 only add to the sums and index 2 pushes the total.
  if (index != lenth - 1) return;
  if (name == "game_item_f")
    texCount.push_back(game_item_f);
  else if (name == "game_item_a_1")
    texCount.push_back(game_item_a_1);
  else if (name == "extra-item-2x3")
    texCount.push_back(count);
  else if (name == "game_item_c_1")
    texCount.push_back(game_item_c_1);
  else
    texCount.push_back(Count);
}

void StartGameWindow::ShowType(int, int) {
  SetPage(contentPane(), "type", 3);
  const int n = static_cast<int>(texName.size());
  if (taskList) taskList->SetNumItems(n);
  if (taskList1) taskList1->SetNumItems(n);
}

void StartGameWindow::ShowAddPanel(bool isShow, int propID) {
  GComponent* pane = contentPane();
  if (!isShow) {
    SetPage(pane, "add", 0);
    return;
  }
  if (diaComp) diaComp->SetText(S(PlayerInfo::GetDiamondNum()));
  // The buy handler works on these two values, so they are reset together with the texts and the
  // "del" page; the panel then opens at one booster for 5 diamonds.
  propNum = 1;
  currentID = propID;
  if (numText) numText->SetText("1");
  if (price) price->SetText(S(PROPPRICE));
  SetPage(pane, "del", 0);
  if (auto row = PropData::GetData(propID)) {
    if (GObject* des = pane->GetChild("des")) des->SetText(row->des);
    if (GObject* text = pane->GetChild("text")) text->SetText(row->name);
  }
  if (GObject* icon = pane->GetChild("iconBtn")) icon->SetIcon("ui://Home/p" + S(propID));
  SetPage(pane, "add", 1);
}

void StartGameWindow::RenderListItem(int index, GObject* obj) {
  GComponent* button = Com(obj);
  if (!button) return;
  const int32_t id = 101 + index;
  // Position is the only link from a button back to its id, so the buttons have to be appended in
  // index order: RefreshInfo and ConsumProp both compute 101 + i.
  renderBtnList.push_back(obj);
  button->SetIcon("ui://Home/p" + S(id));
  // The booster's name under its picture, so a player tells the three apart before choosing.
  if (GObject* name = button->GetChild("name")) {
    auto row = PropData::GetData(id);
    name->SetText(row ? row->name : "");
  }
  const int32_t stock = Stock(PropNumDic, id);
  if (stock > 0) {
    button->SetText(S(stock));
    SetPage(button, "locked", 1);
  }
  button->onClick.Set([button] {
    // A booster without stock cannot be picked: RefreshInfo has put its button on page 0, so the
    // click is ignored, without a sound.
    if (Page(button, "locked") != 1) return;
    PlayClick();
    SetPage(button, "select", Page(button, "select") == 0 ? 1 : 0);
    if (auto* manager = Manager()) manager->CheckGuide(button);
  });
  if (GObject* add = button->GetChild("button_add"))
    add->onClick.Add([this, id] {
      PlayClick();
      BaseFramework::PkgUIManager* manager = Manager();
      engine::ui::Window* guide = manager ? manager->GetWnd("GuideView") : nullptr;
      if (guide && guide->isShowing()) return;
      ShowAddPanel(true, id);
    });
}

void StartGameWindow::RenderTaskListItem(int index, GObject* obj) {
  if (!obj || index < 0 || static_cast<size_t>(index) >= texName.size()) return;
  obj->SetIcon("ui://Home/" + texName[index]);
  if (!texCount.empty() && static_cast<size_t>(index) < texCount.size()) obj->SetText(S(texCount[index]));
}

void StartGameWindow::RenderTaskListItem1(int index, GObject* obj) {
  RenderTaskListItem(index, obj);
}

void StartGameWindow::ConsumProp() {
  std::vector<int32_t> props;
  for (size_t i = 0; i < renderBtnList.size(); ++i) {
    if (Page(Com(renderBtnList[i]), "select") != 1) continue;
    const int32_t id = 101 + static_cast<int32_t>(i);
    PlayerInfo::SavePropInfo(id, Stock(PlayerInfo::GetPropInfo(), id) - 1);
    // The booster enum is cast straight from the id, so its values have to match ids 101 to 103.
    if (id >= 101 && id <= 103) Qz::Match3().SetBoostFlag(static_cast<Qz::Match3Booster>(id), 1);
    props.push_back(id);
  }
  // Sent even when nothing was picked, with an empty list.
  if (Qz::StatsModule* stats = Qz::StatsModule::Instance()) stats->OnGameStartEvent(Level(), props);
}

void StartGameWindow::Start(GObject* button, bool resetMoveLife) {
  PlayClick();
  BaseFramework::PkgUIManager* manager = Manager();
  // Checked before anything is consumed, so a start without lives costs no booster and adds no
  // owed time. Close comes first, and the energy panel is asked for only after its
  // DisShowAllDialog.
  if (PlayerInfo::GetLifeNum() < 1) {
    Close();
    // The panel of the scene the player stands in; the tree house's when that one is not open.
    engine::ui::Window* scene = manager ? manager->GetWnd(PlayerInfo::GetCurrentMapName()) : nullptr;
    auto* sceneWindow = dynamic_cast<IHomeSceneWindow*>(scene);
    if (!sceneWindow && manager) sceneWindow = dynamic_cast<IHomeSceneWindow*>(manager->GetWnd("HomeWindow"));
    if (sceneWindow) sceneWindow->ShowEnergyLow();
    return;
  }
  if (resetMoveLife) SetPage(contentPane(), "moveLife", 0);
  if (manager) manager->CheckGuide(nullptr);
  ConsumProp();
  SetBtnEnable(button);
  if (manager) {
    manager->DisShowWnd("HomeWindow");
    manager->HideCanvasMask();
    manager->DisShowAllDialog();
  }
  Hide();
  Qz::IMatch3Port& match3 = Qz::Match3();
  if (!match3.SettingsButtonActive()) match3.SetSettingsButtonActive(true);
  match3.SetMainCameraDepth(1);
  // The life is charged as time: 1 adds one life's worth, 600 seconds by default, to what TimeCtrl
  // has to recover.
  if (TimeCtrl* timer = TimeCtrl::instance())
    timer->SetRecoverTime(1);
  else
    Log::Error("StartGameWindow: no life timer; the life is not charged");
  if (!home && manager) home = dynamic_cast<HomeWindow*>(manager->GetWnd("HomeWindow"));
  if (home) home->GotoNextLv();
}
