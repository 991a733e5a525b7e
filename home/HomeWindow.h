// The tree house, the first home scene: nine decoration slots unlocked along a chain, their lists,
// the counters, the mascot and the Play button into the match-3 levels. Opened with
// ShowWnd("HomeWindow") by the start-up (which gives it its lists with SetData); package "Home",
// component "HomeWindow" (the children DecorSceneWindow.h lists, plus "Btn_home", "Btn_Lottery",
// "Btn_Setting", "n120", "n123" (slot 9's pictures) and "DecoraItem_k000" for k = 1, 3..8).
#pragma once

#include <string>
#include <vector>

#include "framework/ui/PkgUIManager.h"
#include "home/DecorSceneWindow.h"

class HomeWindow : public DecorSceneWindow<Decoration>, public BaseFramework::IHomeIdleWindow {
 public:
  HomeWindow();

  // The scene's way into the next level: the match-3 level min(level, 100) (1 without a record).
  void GotoNextLv() override;
  // The closing words of the tutorial once slot 7, the end of the chain, was unlocked and its
  // list confirmed or closed.
  void FinashHome();
  // Once per device, on the first showing at level 9: the rating window.
  void ShowRateWindow(int32_t lv);
  // Advances the home tutorial.
  static void CheckGuide(engine::ui::GObject* gButton);

  // The window manager's idle animation.
  const std::vector<std::string>& GetAnimationNameList() const override { return animationNameList; }
  bool IsPlaying() const override { return isPlaying; }
  void playAnimation(const std::string& AnimationName) override {
    DecorSceneWindow::playAnimation(AnimationName);
  }

  void Dispose() override;

  bool isHomeFinash = false;

  // The tree house's scene data.
  static SceneParams Params();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

  void BeforeLockRefresh(int slot, engine::ui::GObject* button) override;
  void OnConfirm(engine::ui::GObject* button) override;
  void BeforeDiscard() override { FinashHome(); }
  void OnShortOfJuice() override;
  void OnSlotUnlocked(int listType) override;

 private:
  void TellUnreadableCurrencies(BaseFramework::PkgUIManager* manager);
};
