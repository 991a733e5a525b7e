// The base of the three home scene windows (tree house, garden, pier): decoration slots unlocked
// for juice along a chain, per-slot decoration lists with preview, purchase and confirmation, the
// slot drawer, the tip bubble, the animal hints, the counters, the mascot and the Play button. One
// template over the scene's decoration row type; what differs between the scenes is data
// (SceneParams) or one of the few virtual steps below.
//
// The scene's component must hold, for slot k of its slot count (v = 2..4, i = 1..4):
//   controllers "ItemCtrl_"k (pages 0 not offered, 1 offered, 2 just unlocked, 3..5 variant 2..4),
//   "push"k (3), "DePUSH" (2), "Decoration" (2 or 3), "tip", "AnTip", "CollectTip", "Enegry",
//   "mask" (2 each); transitions "t5" and "anima";
//   children "Btn_"k"0" (lock button: children "name", "lockBtn"; controllers "color", "click"),
//   "Item_"k"00"i, "pos_"k"0", "Btn_"kk"0", "Btn_"kk"1", "list" (cards: title, icon, controller
//   "locked" (5), text "limit", buttons "n6", "n13", "Btn_coin"), "effect" (graph), "homeMonkey"
//   (skeleton), "tip" (label with "title" and "n8"), "AnimaTip", "JuicyComp", "LifeComp",
//   "DiaComp", "energyText", "Btn_Play", "Btn_Yes", "Btn_No", "Btn_bgNO", "Btn_shua", "bgClose",
//   "SureBtn".
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/TypingEffect.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/ISetData.h"
#include "framework/ui/PkgUIManager.h"
#include "home/DecorationInit.h"
#include "player/PlayerInfo.h"

// What the other home windows call on whichever scene window is current.
class IHomeSceneWindow {
 public:
  virtual ~IHomeSceneWindow() = default;
  // The out-of-lives panel.
  virtual void ShowEnergyLow() = 0;
  virtual void refreshDecoration() = 0;
  virtual void SetGoodsType() = 0;
  // The scene's own way into the next level (match-3 for the tree house, a battle elsewhere).
  virtual void GotoNextLv() = 0;
};

// The scene's save keys, through the player state.
struct SceneSaves {
  std::function<Qz::IntMap()> getUsed;
  std::function<void(const Qz::IntMap&)> saveUsed;
  std::function<void(int32_t slot, int32_t id)> saveBought;
  std::function<std::vector<int32_t>(int32_t slot)> boughtByType;
  std::function<Qz::IntMap()> getUnlock;
  std::function<void(int32_t slot, int32_t value)> saveUnlock;
};

// How one scene differs from the others, as data.
struct SceneParams {
  std::string pkgName;
  std::string objName;
  int slotCount = 0;
  // Slot k's name and unlock price are the DecorationType row offset + k.
  int decorationTypeOffset = 0;
  SceneSaves saves;
  // (unlocked slot, next slot): the next one is offered once the first is unlocked.
  std::vector<std::pair<int, int>> unlockChain;
  // A slot offered by the player's level alone (0: none), from that level on.
  int levelOfferedSlot = 0;
  int levelOfferedAt = 0;
  // lockGoodList as created.
  std::vector<bool> lockGoodListInit;
  // The drawer entry of a slot neither offered nor unlocked reads 2, but this slot's reads 0.
  int drawerFreeSlot = 0;
  // Drawer buttons ("Btn_"kk"0|1") that play no click sound.
  std::vector<std::string> silentDrawerButtons;
  // Saved slot keys this scene has no controller for, skipped without a warning.
  std::vector<int> ignoredSlotKeys;
  // Slots whose pay click goes on to their lock button (after a successful payment).
  std::vector<int> bubblingPaySlots;
  // "t5" on those slots' pay: played this many times, then once reversed when asked.
  int t5Times = 1;
  bool t5Reverse = false;
  // Tutorial story lines during which a previewed card is not marked as in place, during which
  // the list background takes no taps, and the line that opens lists on page 2 (-1: none).
  std::vector<int> cardKeepLines;
  std::vector<int> bgNoBlockLines;
  int tutorialListLine = -1;
  // The preview button runs the tutorial check.
  bool previewChecksGuide = false;
  // A card's icon for a decoration that is available or not.
  std::function<std::string(int32_t itemId, bool available)> cardIcon;
  // The confirmation effect per slot (index slot - 1): offset from "pos_"k"0" and uniform scale.
  struct EffectPlace {
    float dy = 0;
    float scale = 1;
    float dx = 0;
  };
  std::vector<EffectPlace> effects;
  // The pulse of a confirmed slot's pictures: to `up` then `down` then back, 0.1 s each; from
  // scale 1 (relative: from the picture's scale when it was first pulsed, multiplied, a pulse still
  // running stopped first, so repeated pulses never drift); none for the listed slots.
  struct Pulse {
    float up = 1.15f;
    float down = 0.85f;
    bool relative = false;
    std::vector<int> skipSlots;
  };
  Pulse pulse;
};

template <class Row>
class DecorSceneWindow : public engine::ui::Window,
                         public BaseFramework::IPkgWindow,
                         public BaseFramework::ISetData,
                         public IHomeSceneWindow {
 public:
  using RowPtr = std::shared_ptr<const Row>;
  using SlotList = std::vector<RowPtr>;
  using Lists = std::vector<SlotList>;

  explicit DecorSceneWindow(SceneParams params);
  ~DecorSceneWindow() override;

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  using BaseFramework::IPkgWindow::RefreshData;

  // Takes the scene's decoration lists (shared, not copied).
  template <class Init>
  void SetData(Init& data) {
    decData = data.listDecorations;
  }
  // The same from the start object, which hands over its list component for this scene.
  void SetData(engine::Component* data) override;

  // ---- slots ----
  void refreshDecoration() override;
  void SetGoodsType() override;
  // Unlocks slot listType + 1 for `price` juice; false when the juice is short (nothing paid).
  bool PayJuice(int32_t price, int listType, engine::ui::GObject* gButton);
  void SetClickCor();
  void PushInit();
  void SetPushInfo();
  void SetPushInfoZero();

  // ---- the decoration list ----
  void refreshList(int listType);
  void RenderListItem(int index, engine::ui::GObject* obj);
  void BuyItem(engine::ui::GObject* button, int index, const std::function<void()>& callback,
               engine::ui::GObject* listButton);
  void changeItem(int32_t id);
  void Replace(engine::ui::GObject* button, int index, const std::function<void()>& callback);
  void settlement();
  void ClickYes(const std::function<void()>& callback);
  void ShowEffect();
  virtual void PlayAnimaScale(int currentType);

  // ---- counters, lives, tips, mascot ----
  void ShowEnergyLow() override;
  void SetTips(const std::string& text);
  void ShowAnimaTip(int32_t lv);
  void SetAnimaLockInfo(int32_t lv);
  void UpdateJuice(Qz::NoticeID noticeId, const Qz::NoticeArgs& inputObjs);
  void RefreshLife(Qz::NoticeID noticeId, const Qz::NoticeArgs& inputObjs);
  void RefreshDiaNum(Qz::NoticeID noticeId, const Qz::NoticeArgs& inputObjs);
  void playAnimation(const std::string& AnimationName);

  // The scene's level (game 1001's counter), 0 without a record.
  static int32_t CurrentLevel();

  std::string pkgName;
  std::string objName;
  SceneParams params;
  engine::ui::GList* list = nullptr;
  int pageType = 100;
  SlotList listData;
  std::shared_ptr<Lists> decData;
  std::map<std::string, float> animationTimeDic;
  std::vector<std::string> animationNameList;
  std::optional<Qz::PlayerInfo::GameLevelInfo> lvInfo;
  int currentType = 0;
  Qz::IntMap cacheDec;
  std::vector<bool> lockGoodList;
  engine::ui::GSkeletonLoader* gLoader3D = nullptr;
  engine::Ref<engine::GameObject> Effect;
  bool isPlaying = false;
  std::unique_ptr<engine::ui::TypingEffect> _te1;
  std::array<int32_t, 3> textArray{};

 protected:
  // ---- what a scene adds ----
  // Before the lock button of slot k is refreshed by a tap on it (default: the drawer closes).
  virtual void BeforeLockRefresh(int slot, engine::ui::GObject* button);
  // A tap on a decoration picture of slot k (default: click sound, its list opens).
  virtual void OnItemTapped(int slot);
  // "Btn_Yes" of the list (default: the confirmation with the effect).
  virtual void OnConfirm(engine::ui::GObject* button);
  // "Btn_No" / "Btn_bgNO", after the click sound and before the previews are dropped.
  virtual void BeforeDiscard() {}
  // The settlement's "Go" when the juice is short (default: the home closes and GotoNextLv).
  virtual void OnShortOfJuice();
  // The Play button (default: no lives, the out-of-lives panel; else the tutorial check and the
  // pre-level dialog).
  virtual void OnPlay();
  // After PayJuice saved slot listType + 1 as unlocked.
  virtual void OnSlotUnlocked(int listType) { (void)listType; }

  // ---- binding, for the scene's OnInit in its own order ----
  void BindLockButton(int slot);
  void BindPlaceholder(int slot);
  void BindItems(int slot);
  void BindPay(int slot);
  // "list", "homeMonkey", the mascot lengths, then DressSlots.
  void InitCommon();
  // Each slot's pieces "Item_"k"00"v get their card's picture and name (in the player's language),
  // its empty place "DecoraItem_"k"000" the slot's name; again at a refreshDecoration in another
  // language.
  void DressSlots();
  // "Btn_No", "Btn_bgNO", "Btn_shua", "bgClose", "SureBtn", "Btn_Play".
  void BindPanelButtons();

  // The counters' handlers on the event bus (UPDATEJUICE, UPDATEDIA, UPDATELIFE, ZOne); one
  // registration per event however often the window is shown.
  void RegisterCounters();
  void UnregisterCounters();
  void FillCounters();
  // One lives tick of the timer, when there is one.
  void TickLives();
  void NoticeTest(Qz::NoticeID, const Qz::NoticeArgs&) {}

  // The lock button refresh of slot k: price, name, colour, offer toggled.
  void RefreshLockButton(int slot);
  // The lock button's name, price and colour (short of juice or not); none when the slot has no lock.
  engine::ui::GComponent* FillLockButton(int slot);
  // Reloads the working map and the slot pages from the save, then the slot-state pass.
  void ReloadDecoration();
  engine::ui::GObject* Child(const std::string& name) const;
  engine::ui::GObject* FindChild(const std::string& name) const;
  bool IsRow(int32_t id) const;
  // Records every previewed id that is a row of the scene's table as bought, then the used map.
  void SavePreviewsAsBought();
  int StoryLine() const;
  bool OnLine(const std::vector<int>& lines) const;

 private:
  // What a pass of refreshList reads once for all its cards (nothing changes it meanwhile).
  struct RenderPass {
    Qz::IntMap used;
    int32_t level = 0;
    std::vector<int32_t> bought;  // the open slot's
    int32_t lang = 0;             // the names' language
  };
  std::optional<RenderPass> renderPass_;
  int32_t dressedLang_ = -1;  // the language the pieces were last named in
  // A relative pulse swings around the scale a picture had at its first pulse, and a pulse still
  // running is stopped first, so pulses in quick succession never ratchet the scale.
  std::map<const engine::ui::GObject*, std::pair<float, float>> pulseBase_;
  // Mascot timers fire after the window might be gone.
  std::shared_ptr<DecorSceneWindow*> alive_;
};

extern template class DecorSceneWindow<Decoration>;
extern template class DecorSceneWindow<DecorationGarden>;
extern template class DecorSceneWindow<DecorationPier>;
