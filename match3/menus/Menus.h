// The menus of a level: each is a window whose content is the component of the same name in the
// Match3 UI package ("PreFailed", "MenuComplete", "RealyQuit" ...), shown by MenuReference, with one
// AnimationEventManager that tells the menus apart by that name. A menu's open animation is its
// transition "open"; its end calls OnFinished.
//
// What a menu reaches above the match-3 layer (the home windows, the home's life timer, the animal
// dialog, the ad module) goes through Match3Hooks, which start-up fills; an empty hook is logged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/Window.h"
#include "match3/core/LevelPorts.h"

namespace Fernlace::Scripts::Core {

class BoostIcon;
class MenuReference;

struct Match3Hooks {
  // GameMain.ShowPkgUI: the home windows again.
  std::function<void()> showHomeWindows;
  // TimeCtrl.instance.recoverTime = max(0, recoverTime - INTERVAl): the life spent on a won level back.
  std::function<void()> giveBackLife;
  // CollectAnima.ShowAnimaInfo(level) into the animal menu.
  std::function<void(int level)> showAnimaInfo;
  // AdModule.CheckCanShowVideo and ShowRewardBasedVideo (the continue's video).
  std::function<bool()> canShowVideo;
  std::function<void()> showRewardedVideo;
  static Match3Hooks& Get();  // the current App's
};

class AnimationEventManager {
 public:
  AnimationEventManager(MenuReference& owner, std::string name, std::unique_ptr<engine::ui::GComponent> view);
  ~AnimationEventManager();

  const std::string& name() const { return name_; }
  engine::ui::GComponent* view() const { return window_->contentPane(); }
  engine::ui::GObject* Child(const std::string& path) const;
  bool shown() const { return window_->isShowing(); }
  // Shows the menu (its enable hooks, then the open animation) or hides it (its disable hook).
  void SetShown(bool shown);

  // ---- handlers ----
  void OnFinished();
  void CloseMenu();
  void BackToMap();
  void ShowAds();
  // False when the diamonds are short (nothing spent, the offer stays).
  bool BuyFailed();
  void GoOnFailed();
  void GiveUp();
  void WaitForGiveUp();
  void TargetCheck(bool check, int n);
  void Next();
  void GetProp();
  void GetAnima();
  bool JudgeAnimaLevel() const;
  void Again();
  void Play();
  void PlayTutorial();
  void OpneMenu(AnimationEventManager* menu);
  void ShowGameOver();
  void CloseSelf() { SetShown(false); }
  void GoRate();
  void SoundOff();
  void MusicOff();
  // The life shop: the price from the button's "Price" child; false when the diamonds are short.
  bool BuyLife();

  // ---- PreFailed (the offer menu's second component) ----
  void SetFailed();
  void SetBombFailed();
  // The continue offer's terms on its buttons: "FailedCount" ("+" and the moves or seconds it gives),
  // "FailedPrice" (its price in diamonds).
  void ShowContinueTerms();
  void Continue();
  // Give up: with time bombs at 0 they go off first, and the level ends when the chosen one has.
  void Close();
  // Five more moves on every time bomb.
  void ContinueBomb();
  bool IsFail() const;
  void AnimAction(std::function<void()> call);

  // The juice of the win being shown has been paid (once per win, whatever calls OnFinished).
  bool juicePaid = false;
  std::string scoreText;  // the win menu's count-up as it stands
  int starsShown = 0;

 private:
  void OnEnable();
  void OnDisable();
  void PayWin();
  void SetVideoButton(bool usable);
  void SetSoundIcons(const std::string& group, const std::string& pref);
  void ToggleSound(const std::string& group, const std::string& pref);

  MenuReference& owner_;
  std::string name_;
  std::unique_ptr<engine::ui::Window> window_;
};

// The holder of the level's menus; a component of the level scene (THIS, per App). Its steps run the
// menus' timed parts (stars, the score count-up, the banner's end), so they outlive a hidden menu.
class MenuReference : public engine::Behaviour {
 public:
  static MenuReference* THIS();
  static constexpr const char* kMenus[] = {
      "PrePlay",   "PreCompleteBanner", "MenuComplete", "MenuFailed", "PreFailed",
      "BoostShop", "GemsShop",          "Tutorials",    "Settings",   "GetProp",
      "RealyQuit", "GetAnima",          "MenuPause",    "MenuPlay",   "MenuPreGameOver",
      "LiveShop",  "BoostInfo",         "Reward",       "Rate",       "NoMoreMatches"};

  // The menu of that object name; none (logged) when the package has no such component.
  AnimationEventManager* Menu(const std::string& name) const;
  // Some menu is on the screen.
  bool AnyShown() const;
  AnimationEventManager* PrePlay() const { return Menu("PrePlay"); }
  AnimationEventManager* PreCompleteBanner() const { return Menu("PreCompleteBanner"); }
  AnimationEventManager* MenuComplete() const { return Menu("MenuComplete"); }
  AnimationEventManager* MenuFailed() const { return Menu("MenuFailed"); }
  AnimationEventManager* PreFailed() const { return Menu("PreFailed"); }
  AnimationEventManager* GemsShop() const { return Menu("GemsShop"); }
  AnimationEventManager* Settings() const { return Menu("Settings"); }
  AnimationEventManager* ReallyQuit() const { return Menu("RealyQuit"); }
  AnimationEventManager* GetProp() const { return Menu("GetProp"); }
  AnimationEventManager* GetAnima() const { return Menu("GetAnima"); }

  // The booster icons of the play menu ("Image/Boosters/Boost1" to 3: packages, stripes, colour bomb),
  // each on an object of its own and pressed through its button.
  std::vector<BoostIcon*> playMenuBoosts;
  // The length of the offer menu's "bannerFailed" clip, seconds.
  float bannerLength = 1;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class AnimationEventManager;
  std::map<std::string, std::unique_ptr<AnimationEventManager>> menus_;
  std::vector<std::pair<BoostIcon*, engine::ui::GObject*>> playBoostButtons_;
};

// The level manager's menus port over MenuReference.
class Match3Menus : public ILevelMenus {
 public:
  void ShowPrePlay() override;
  void ShowFailedWord() override;
  void ShowPreFailed(bool bomb) override;
  void ShowMenuFailed() override;
  void ShowMenuComplete() override;
  void ShowMenuPause() override;
  bool ReallyQuitShown() override;
  void ShowNoMoreMatches() override;
};

}  // namespace Fernlace::Scripts::Core
