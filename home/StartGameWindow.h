// The pre-level dialog between a home scene's Play button and a match-3 level: the level number,
// its targets with their counts, the three boosters with the player's stock (pick, buy with
// diamonds) and the start. Opened with ShowWnd("StartGameWindow") (or ShowLayer from the go-play
// dialog); package "Home", component "StartGameWindow": lists "list" (booster buttons with
// controllers "locked", "select" and a child "button_add"), "TaskList", "TaskList1"; texts
// "titleText", "titleText1", "numText", "price", "des", "text"; buttons "DiaComp", "iconBtn", "n10",
// "n11", "n34", "guideBtn", "add_Btn", "del", "buy", "Btn_Yes", "Btn_Yes1"; controllers "add",
// "del", "type", "guideProp", "moveLife".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"
#include "home/Match3Port.h"
#include "player/User.h"

class HomeWindow;

class StartGameWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  StartGameWindow();

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  using BaseFramework::IPkgWindow::RefreshData;

  // Fills the dialog; `ID` is a booster to preselect, 0 for none.
  void RefreshInfo(int ID);
  void SetTargets();
  void SetCount(const std::string& name, const std::vector<Qz::Match3SquareView>& squares, int Count);
  void SetCountMax(const std::string& name, const std::vector<Qz::Match3SquareView>& squares, int Count,
                   int lenth, int index);
  void ShowType(int lv, int type);
  void ShowAddPanel(bool isShow, int propID);
  void ConsumProp();
  static void SetBtnEnable(engine::ui::GObject* gObject);
  void PlayAnimaScale(bool isShow);
  void RenderListItem(int index, engine::ui::GObject* obj);
  void RenderTaskListItem(int index, engine::ui::GObject* obj);
  void RenderTaskListItem1(int index, engine::ui::GObject* obj);

  void Dispose() override;

  std::string pkgName;
  std::string objName;
  Qz::IntMap PropNumDic;
  engine::ui::GList* list = nullptr;
  engine::ui::GList* taskList = nullptr;
  engine::ui::GList* taskList1 = nullptr;
  std::vector<engine::ui::GObject*> renderBtnList;
  HomeWindow* home = nullptr;
  int32_t propNum = 1;
  static constexpr int32_t PROPPRICE = 5;
  engine::ui::GObject* numText = nullptr;
  engine::ui::GObject* price = nullptr;
  engine::ui::GObject* diaComp = nullptr;
  int32_t currentID = 101;
  std::vector<std::string> texName;
  std::vector<int32_t> texCount;
  int32_t game_item_f = 0;
  int32_t game_item_a_1 = 0;
  int32_t count = 0;
  int32_t game_item_c_1 = 0;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  // The tree house's level (1 without a record), as the title and the start event use it.
  int32_t Level() const;
  void Close();
  void Start(engine::ui::GObject* button, bool resetMoveLife);
};
