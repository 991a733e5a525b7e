/*
 * Runs a room-decorating window, built once for each decoration table and shaped by the
 * SceneParams it is given. Saved choices are loaded into cacheDec and shown as controller pages on
 * the pane; previews change only cacheDec and the pages until a purchase, placement or confirm
 * writes them back, while a discard reloads the save. Slots count from 1, but list types,
 * lockGoodList and decData count from 0, so code crossing between them adds or subtracts one. A
 * decoration id is slot * 1000 + variant, and child names are built from the same digits. Juice,
 * diamond and life counters follow notices, and delayed work reaches the window through the shared
 * alive_ cell.
 */
#include "home/DecorSceneWindow.h"

#include <algorithm>

#include "config/CollectData.h"
#include "config/DecorationType.h"
#include "engine/core/Log.h"
#include "engine/pool/Templates.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "home/HomeUI.h"
#include "home/Match3Port.h"
#include "home/TimeCtrl.h"
#include "player/User.h"

using engine::Log;
using engine::ui::EventContext;
using engine::ui::GComponent;
using engine::ui::GObject;
using Qz::PlayerInfo;
using namespace Qz::HomeUI;

namespace {

std::string S(int64_t v) {
  return std::to_string(v);
}

bool Has(const std::vector<int>& values, int v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// The page that shows a decoration: its variant + 1 (the remainder keeps the id's sign, so -1
// gives 0).
int PageOf(int32_t id) {
  return id % 1000 + 1;
}

}  // namespace

// The names are copied out before sceneParams is moved into params, and lockGoodList reads from
// params, not from the moved argument. This relies on the members being declared in that same
// order. The alive_ cell holds a pointer to this window; timers copy the shared cell instead of
// capturing the window itself.
template <class Row>
DecorSceneWindow<Row>::DecorSceneWindow(SceneParams sceneParams)
    : pkgName(sceneParams.pkgName),
      objName(sceneParams.objName),
      params(std::move(sceneParams)),
      lockGoodList(params.lockGoodListInit),
      alive_(std::make_shared<DecorSceneWindow*>(this)) {
  // Brings the flags to exactly one per slot, whatever length the initial list had, because
  // SetGoodsType later writes lockGoodList[k - 1] for each slot without a bounds check.
  lockGoodList.resize(static_cast<size_t>(params.slotCount), false);
}

// Emptying the cell first makes timers that are still pending find null and do nothing. The notice
// registrations name this object, so they have to go before it does.
template <class Row>
DecorSceneWindow<Row>::~DecorSceneWindow() {
  *alive_ = nullptr;
  UnregisterCounters();
}

template <class Row>
GObject* DecorSceneWindow<Row>::Child(const std::string& childName) const {
  return contentPane() ? contentPane()->GetChild(childName) : nullptr;
}

template <class Row>
GObject* DecorSceneWindow<Row>::FindChild(const std::string& childName) const {
  return contentPane() ? contentPane()->FindChild(childName) : nullptr;
}

template <class Row>
bool DecorSceneWindow<Row>::IsRow(int32_t id) const {
  return Row::GetRoot().contains(id);
}

// The current story step, which the scene's line lists are compared with. With no manager it is 0,
// so a list that contains 0 would match then too.
template <class Row>
int DecorSceneWindow<Row>::StoryLine() const {
  BaseFramework::PkgUIManager* manager = Manager();
  return manager ? manager->stepNowForListBtn : 0;
}

template <class Row>
bool DecorSceneWindow<Row>::OnLine(const std::vector<int>& lines) const {
  return Has(lines, StoryLine());
}

// Level of record 1001, the one SetGoodsType reads as well. A player without that record counts as
// level 0.
template <class Row>
int32_t DecorSceneWindow<Row>::CurrentLevel() {
  auto record = PlayerInfo::GetGameLv(1001);
  return record ? record->lv : 0;
}

// ---- set-up -------------------------------------------------------------------------------

template <class Row>
void DecorSceneWindow<Row>::InitCommon() {
  animationTimeDic = {
      {"jump", 1.25f}, {"stand", 1.29f}, {"scroll", 1.5f}, {"drinkjuice", 2.46f}, {"stand2", 0.92f}};
  // Each name here also has a length in animationTimeDic, which playAnimation needs to time the
  // return to "stand". Keep that true when adding a name.
  animationNameList = {"scroll", "drinkjuice", "stand2"};
  if (GObject* l = Child("list")) list = l->asList();
  if (list) list->itemRenderer = [this](int index, GObject* obj) { RenderListItem(index, obj); };
  if (GObject* m = Child("homeMonkey")) gLoader3D = m->asSkeleton();
  DressSlots();
}

template <class Row>
void DecorSceneWindow<Row>::DressSlots() {
  const auto& rows = Row::GetRoot();
  // The language is remembered so that refreshDecoration can tell when these texts have gone stale
  // and dress the slots again.
  const int32_t lang = dressedLang_ = Language();
  for (int k = 1; k <= params.slotCount; ++k) {
    // Each piece shows its own card's picture and name, so the three of a slot differ in every slot.
    for (int v = 2; v <= 4; ++v) {
      // Not every slot has pieces or a place drawn in the room: those are skipped silently.
      GObject* piece = FindChild("Item_" + S(k) + "00" + S(v));
      if (!piece) continue;
      // The id has the digits of the child name: slot 3, variant 2 is "Item_3002" and row 3002. A
      // piece without a row still gets its picture, but an empty name.
      const int32_t id = k * 1000 + v;
      piece->SetIcon(params.cardIcon(id, true));
      auto row = rows.find(id);
      piece->SetText(row != rows.end() ? DecorationName(row->second->name, lang) : "");
    }
    // An empty place says what goes there.
    auto type = DecorationType::GetData(k + params.decorationTypeOffset);
    if (GObject* spot = FindChild("DecoraItem_" + S(k) + "000")) spot->SetText(type ? type->name : "");
  }
}

// A tap first runs the BeforeLockRefresh hook, which by default closes the drawer, and then opens
// or closes the slot's offer. Handlers are added, not replaced, so binding a slot twice would
// toggle the offer twice per tap and appear to do nothing.
template <class Row>
void DecorSceneWindow<Row>::BindLockButton(int slot) {
  GObject* button = Child("Btn_" + S(slot) + "0");
  if (!button) return;
  button->onClick.Add([this, slot, button] {
    BeforeLockRefresh(slot, button);
    RefreshLockButton(slot);
  });
}

// Tapping the empty place toggles the same offer as the lock button, but without the
// BeforeLockRefresh hook, so the drawer is left as it is.
template <class Row>
void DecorSceneWindow<Row>::BindPlaceholder(int slot) {
  if (GObject* placeholder = Child("DecoraItem_" + S(slot) + "000"))
    placeholder->onClick.Add([this, slot] { RefreshLockButton(slot); });
}

template <class Row>
void DecorSceneWindow<Row>::BindItems(int slot) {
  for (int v = 2; v <= 4; ++v)
    if (GObject* item = Child("Item_" + S(slot) + "00" + S(v)))
      item->onClick.Add([this, slot] { OnItemTapped(slot); });
}

// The pay button is a child of the slot's lock button, so its click would normally travel up to
// the handler that toggles the offer. Slots in bubblingPaySlots let a successful payment do so;
// for the others the click ends here.
template <class Row>
void DecorSceneWindow<Row>::BindPay(int slot) {
  GObject* button = Child("Btn_" + S(slot) + "0");
  GComponent* lock = button ? button->asCom() : nullptr;
  GObject* pay = lock ? lock->GetChild("lockBtn") : nullptr;
  if (!pay) return;
  pay->onClick.Add([this, slot, button](EventContext& context) {
    // Only the clicked child is meant here, so the selected state of the surrounding lock button
    // is undone.
    if (auto* b = button->asButton()) b->SetSelected(false);
    const bool bubbles = Has(params.bubblingPaySlots, slot);
    if (bubbles) {
      if (engine::ui::Transition* t5 = contentPane()->GetTransition("t5")) {
        if (params.t5Reverse) {
          // The end of the transition comes later, so the callback holds a UIRef and asks it for
          // the pane again instead of keeping a raw pointer.
          engine::ui::UIRef<GComponent> pane(contentPane());
          t5->Play(params.t5Times, 0, [pane] {
            if (GComponent* p = pane.get())
              if (engine::ui::Transition* t = p->GetTransition("t5")) t->PlayReverse();
          });
        } else {
          t5->Play(params.t5Times);
        }
      }
    }
    SetBtnEnable(button);
    if (!bubbles) context.StopPropagation();
    auto row = DecorationType::GetData(slot + params.decorationTypeOffset);
    // A pay that did not happen goes no further: the offer stays closed and no tutorial step runs.
    if (!row || !PayJuice(row->Price, slot - 1, button)) context.StopPropagation();
  });
}

// Wires the panel's discard, drawer, notice and play buttons. Each is looked up on its own, so a
// scene that lacks one still gets the others.
template <class Row>
void DecorSceneWindow<Row>::BindPanelButtons() {
  // Drops the previews: closing the panel alone would leave them on screen, so refreshDecoration
  // then replaces cacheDec and the pages with what is saved.
  auto discard = [this] {
    PlayClick();
    BeforeDiscard();
    SetPage(contentPane(), "Decoration", 0);
    refreshDecoration();
  };
  if (GObject* no = Child("Btn_No")) no->onClick.Add(discard);
  if (GObject* bg = Child("Btn_bgNO"))
    bg->onClick.Add([this, discard] {
      // On these story lines a tap on the background must not close the panel; the explicit
      // "Btn_No" still does.
      if (OnLine(params.bgNoBlockLines)) return;
      discard();
    });
  if (GObject* shua = Child("Btn_shua"))
    shua->onClick.Add([this] {
      // Open offers are closed whether the drawer is about to open or close, so an offer and the
      // drawer do not stand open together.
      SetClickCor();
      PlayClick();
      if (Page(contentPane(), "DePUSH") != 0) {
        SetPage(contentPane(), "DePUSH", 0);
      } else {
        SetPage(contentPane(), "DePUSH", 1);
        // The drawer rows are worked out on each opening, because slots may have been offered or
        // unlocked since the last one.
        SetPushInfo();
      }
    });
  // The energy notice, then a decoration on trial, then the drawer; with none open the key leaves the game.
  backPaths = {"SureBtn", "Btn_No", "bgClose"};
  if (GObject* close = Child("bgClose"))
    close->onClick.Add([this] {
      // The rows go back to page 0 before the drawer closes; SetPushInfo sets them anew at the
      // next opening.
      SetPushInfoZero();
      SetPage(contentPane(), "DePUSH", 0);
    });
  if (GObject* sure = Child("SureBtn"))
    sure->onClick.Add([this] {
      PlayClick();
      SetPage(contentPane(), "Enegry", 0);
    });
  if (GObject* play = Child("Btn_Play")) play->onClick.Add([this] { OnPlay(); });
}

// ---- the slots ----------------------------------------------------------------------------

template <class Row>
void DecorSceneWindow<Row>::BeforeLockRefresh(int, GObject*) {
  SetPage(contentPane(), "DePUSH", 0);
}

template <class Row>
void DecorSceneWindow<Row>::OnItemTapped(int slot) {
  PlayClick();
  refreshList(slot - 1);
}

// Toggles the offer between page 0 and 1. The lock is refilled first, so its price and color match
// the juice held now; without a lock component or a type row nothing is toggled.
template <class Row>
void DecorSceneWindow<Row>::RefreshLockButton(int slot) {
  PlayClick();
  if (GComponent* lock = FillLockButton(slot)) SetPage(lock, "click", Page(lock, "click") == 0 ? 1 : 0);
}

template <class Row>
GComponent* DecorSceneWindow<Row>::FillLockButton(int slot) {
  GObject* button = Child("Btn_" + S(slot) + "0");
  GComponent* lock = button ? button->asCom() : nullptr;
  auto row = DecorationType::GetData(slot + params.decorationTypeOffset);
  if (!lock || !row) return nullptr;
  lock->SetText(S(row->Price));
  if (GObject* label = lock->GetChild("name")) label->SetText(row->name);
  // Page 1 marks a price the player can't pay: 90 juice against a price of 100 gives 1, while
  // exactly 100 gives 0. PayJuice uses the same comparison.
  SetPage(lock, "color", PlayerInfo::GetFragmentNum() < row->Price ? 1 : 0);
  return lock;
}

// Unlocks a slot for juice and returns whether it did. Too little juice opens "GotoGameWindow",
// closes the offer and leaves the saves untouched. Otherwise all three variants become owned and
// the first is placed: for slot 2, 2002 to 2004 are bought and 2002 is in use.
template <class Row>
bool DecorSceneWindow<Row>::PayJuice(int32_t price, int listType, GObject* gButton) {
  const int slot = listType + 1;
  if (PlayerInfo::GetFragmentNum() < price) {
    if (BaseFramework::PkgUIManager* manager = Manager()) manager->ShowWnd("GotoGameWindow", "", {}, "", "");
    SetPage(gButton ? gButton->asCom() : nullptr, "click", 0);
    return false;
  }
  // The goods are saved before the juice is taken: a run cut short in between never loses juice.
  for (int v = 2; v <= 4; ++v) params.saves.saveBought(slot, slot * 1000 + v);
  cacheDec[slot] = slot * 1000 + 2;
  // Must come before refreshList below, which reads the saved choice to decide which card is
  // marked as in place.
  params.saves.saveUsed(cacheDec);
  // A page above 1 already counts as unlocked. The final page comes from refreshDecoration at the
  // end: 2002 gives 2002 % 1000 + 1 = 3.
  SetPage(contentPane(), "ItemCtrl_" + S(slot), 2);
  refreshList(listType);
  // Stored before refreshDecoration runs, since SetGoodsType reads the unlock map to offer the
  // next slot in the chain.
  params.saves.saveUnlock(slot, 1);
  OnSlotUnlocked(listType);
  if (listType >= 0 && static_cast<size_t>(listType) < lockGoodList.size()) lockGoodList[listType] = true;
  const int32_t juice = std::max(0, PlayerInfo::GetFragmentNum() - price);
  PlayerInfo::SetFragmentNum(juice);
  if (GObject* counter = Child("JuicyComp")) counter->SetText(S(juice));
  Log::Debug(objName, ": slot ", slot, " unlocked for ", price, " juice");
  refreshDecoration();
  return true;
}

template <class Row>
void DecorSceneWindow<Row>::refreshDecoration() {
  if (Language() != dressedLang_) DressSlots();  // the names follow a language chosen since
  ReloadDecoration();
}

// Takes the saved choices as the new cacheDec, which discards any preview, and turns each valid id
// into a page. Entries that fail a check are skipped one by one, so a bad entry leaves only its
// own slot's page unchanged.
template <class Row>
void DecorSceneWindow<Row>::ReloadDecoration() {
  cacheDec = params.saves.getUsed();
  for (const auto& [slot, id] : cacheDec) {
    engine::ui::Controller* ctrl = contentPane()->FindController("ItemCtrl_" + S(slot));
    if (!ctrl) {
      // Slots listed in ignoredSlotKeys are expected to have no controller in this scene, so they
      // are passed over without a warning.
      if (!Has(params.ignoredSlotKeys, slot))
        Log::Warning(objName, ": saved slot ", slot, " has no controller ItemCtrl_", slot, "; skipped");
      continue;
    }
    if (id != -1 && !IsRow(id)) {
      Log::Warning(objName, ": saved decoration ", id, " of slot ", slot, " is no row of ", Row::kTableName,
                   "; skipped");
      continue;
    }
    // An id names its own slot (id / 1000); shown in another slot it would set a page of the wrong
    // piece, so it is left out like an unknown id and the save stays as it is.
    if (id != -1 && id / 1000 != slot) {
      Log::Warning(objName, ": saved decoration ", id, " of slot ", slot, " belongs to slot ", id / 1000,
                   "; skipped");
      continue;
    }
    ctrl->SetSelectedIndex(PageOf(id));
  }
  // Comes last because offers and unlocked flags are derived from the pages set above.
  SetGoodsType();
}

// Brings everything that depends on level or unlocks up to date: hints, play label, offers, lock
// flags and lock texts. Offers only raise a slot from page 0 to 1, so a slot that already shows a
// piece is never overwritten.
template <class Row>
void DecorSceneWindow<Row>::SetGoodsType() {
  GComponent* pane = contentPane();
  lvInfo = PlayerInfo::GetGameLv(1001);
  const int32_t lv = lvInfo ? lvInfo->lv : 0;
  ShowAnimaTip(lv);
  SetAnimaLockInfo(lv);
  if (GObject* play = Child("Btn_Play"))
    play->SetText(lv < 2 ? "Go" : S(std::min(lv, Qz::Match3().allLevel())));
  if (params.levelOfferedSlot > 0 && lv >= params.levelOfferedAt &&
      Page(pane, "ItemCtrl_" + S(params.levelOfferedSlot)) == 0)
    SetPage(pane, "ItemCtrl_" + S(params.levelOfferedSlot), 1);
  const Qz::IntMap unlock = params.saves.getUnlock();
  // Each pair says that once the first slot is unlocked the second is offered. The saved unlock
  // map decides this, not the page the first slot happens to show.
  for (const auto& [unlocked, next] : params.unlockChain) {
    auto it = unlock.find(unlocked);
    if (it != unlock.end() && it->second == 1 && Page(pane, "ItemCtrl_" + S(next)) == 0)
      SetPage(pane, "ItemCtrl_" + S(next), 1);
  }
  // Page 0 is not offered and 1 is offered, so only pages above 1 mean an unlocked slot.
  // SetPushInfo relies on these flags, and this line has to follow the offers above.
  for (int k = 1; k <= params.slotCount; ++k) lockGoodList[k - 1] = Page(pane, "ItemCtrl_" + S(k)) > 1;
  // A lock shows what it is and what it costs before it is tapped, not blank until then.
  for (int k = 1; k <= params.slotCount; ++k) FillLockButton(k);
}

template <class Row>
void DecorSceneWindow<Row>::SetClickCor() {
  for (int k = 1; k <= params.slotCount; ++k)
    if (GObject* button = Child("Btn_" + S(k) + "0")) SetPage(button->asCom(), "click", 0);
}

// Drawer buttons carry the slot number twice and then 0 or 1: slot 3 has "Btn_330", which opens
// its decoration list, and "Btn_331", which only shows the "Locked" tip. Both close the drawer.
// Names in silentDrawerButtons skip the click sound.
template <class Row>
void DecorSceneWindow<Row>::PushInit() {
  for (int k = 1; k <= params.slotCount; ++k) {
    const std::string kk = S(k) + S(k);
    const std::string open = "Btn_" + kk + "0", locked = "Btn_" + kk + "1";
    const auto& silent = params.silentDrawerButtons;
    const bool openSounds = std::find(silent.begin(), silent.end(), open) == silent.end();
    const bool lockedSounds = std::find(silent.begin(), silent.end(), locked) == silent.end();
    if (GObject* b = Child(open))
      b->onClick.Add([this, k, openSounds] {
        if (openSounds) PlayClick();
        refreshList(k - 1);
        SetPage(contentPane(), "DePUSH", 0);
      });
    if (GObject* b = Child(locked))
      b->onClick.Add([this, lockedSounds] {
        if (lockedSounds) PlayClick();
        SetTips("Locked");
        SetPage(contentPane(), "DePUSH", 0);
      });
  }
}

// Chooses each drawer row's page: 0 for an offered slot, 1 for an unlocked one and 2 for a locked
// one. The slot named by drawerFreeSlot gets 0 instead of 2, so it never appears locked here.
template <class Row>
void DecorSceneWindow<Row>::SetPushInfo() {
  for (int k = 1; k <= static_cast<int>(lockGoodList.size()); ++k) {
    int page = 0;
    if (Page(contentPane(), "ItemCtrl_" + S(k)) == 1)
      page = 0;
    else if (lockGoodList[k - 1])
      page = 1;
    else
      page = k == params.drawerFreeSlot ? 0 : 2;
    SetPage(contentPane(), "push" + S(k), page);
    // One row stands for an offered slot (page 0) and a locked one (page 2): it says which, and
    // what the offer costs, rather than "(locked)" for both.
    GObject* open = Child("Btn_" + S(k) + S(k) + "0");
    GObject* row = Child("Btn_" + S(k) + S(k) + "1");
    auto type = DecorationType::GetData(k + params.decorationTypeOffset);
    // The open button's own text serves as the slot's name, so this gives for example "Lamp:
    // unlock for 500" or "Lamp (locked)".
    if (open && row && type)
      row->SetText(page == 0 ? open->text() + ": unlock for " + S(type->Price) : open->text() + " (locked)");
  }
}

template <class Row>
void DecorSceneWindow<Row>::SetPushInfoZero() {
  for (int k = 1; k <= params.slotCount; ++k) SetPage(contentPane(), "push" + S(k), 0);
}

// ---- the decoration list ------------------------------------------------------------------

template <class Row>
void DecorSceneWindow<Row>::refreshList(int listType) {
  currentType = listType;
  // Page 2 is the tutorial form of the panel, shown only on the configured story line; a negative
  // tutorialListLine turns it off.
  SetPage(contentPane(), "Decoration",
          params.tutorialListLine >= 0 && StoryLine() == params.tutorialListLine ? 2 : 1);
  pageType = listType;
  if (!list) return;
  // Empties the list before listData changes, so no card is left standing for a row of the
  // previous slot.
  list->SetNumItems(0);
  if (!decData || listType < 0 || static_cast<size_t>(listType) >= decData->size()) {
    Log::Error(objName, ": no decoration list for slot ", listType + 1);
    listData.clear();
    return;
  }
  listData = (*decData)[listType];
  // One snapshot of saves, level and language serves the whole pass, which spares reading them
  // again for each card. It must be set before the item count, which starts the rendering, and
  // cleared after it so that later renders don't see old values.
  renderPass_ =
      RenderPass{params.saves.getUsed(), CurrentLevel(), params.saves.boughtByType(listType + 1), Language()};
  list->SetNumItems(static_cast<int>(listData.size()));
  renderPass_.reset();
}

// Draws one card and binds its buttons. Inside a refreshList pass it uses the snapshot; if the
// list asks for a card at another time, it reads the saves afresh.
template <class Row>
void DecorSceneWindow<Row>::RenderListItem(int index, GObject* obj) {
  GComponent* card = obj ? obj->asCom() : nullptr;
  if (!card || index < 0 || static_cast<size_t>(index) >= listData.size()) return;
  const RowPtr row = listData[index];
  const int32_t itemId = row->itemId;
  const int slot = currentType + 1;
  Qz::IntMap freshUsed;
  std::vector<int32_t> freshBought;
  if (!renderPass_) {
    freshUsed = params.saves.getUsed();
    freshBought = params.saves.boughtByType(slot);
  }
  const Qz::IntMap& used = renderPass_ ? renderPass_->used : freshUsed;
  const std::vector<int32_t>& bought = renderPass_ ? renderPass_->bought : freshBought;
  auto placed = used.find(slot);
  const bool inPlace = placed != used.end() && placed->second == itemId;
  // A piece in use counts as owned even if the bought list lacks it, so it is never offered for
  // sale again.
  const bool owned = inPlace || Has(bought, itemId);
  // The title says what "n6" would take now: an owned piece costs nothing more, and a free one
  // (unlockType 0, its unlockPrice being a level) never costs juice.
  card->SetText(inPlace ? "In place" : owned ? "Owned" : row->unlockType == 1 ? S(row->unlockPrice) : "Free");
  card->SetIcon(params.cardIcon(itemId, true));
  if (GObject* name = card->GetChild("name"))
    name->SetText(DecorationName(row->name, renderPass_ ? renderPass_->lang : Language()));
  if (row->unlockType != 0) {
    // Once the slot has a piece placed its cards show in full on page 3, and the one held in
    // cacheDec goes to page 0. With nothing placed, or -1, they get page 1 and the other picture.
    if (placed != used.end() && placed->second != -1) {
      SetPage(card, "locked", 3);
      card->SetIcon(params.cardIcon(itemId, true));
      for (const auto& [slot, id] : cacheDec) {
        if (id != itemId) continue;
        // On these story lines the chosen card keeps page 3 instead.
        if (!OnLine(params.cardKeepLines)) SetPage(card, "locked", 0);
        break;
      }
    } else {
      SetPage(card, "locked", 1);
      card->SetIcon(params.cardIcon(itemId, false));
    }
    card->SetEnabled(true);
  } else {
    // The comparison is strict: an unlockPrice of 5 opens the card at level 6, while at level 5 it
    // is still disabled.
    if (row->unlockPrice < (renderPass_ ? renderPass_->level : CurrentLevel())) {
      SetPage(card, "locked", 3);
      card->SetIcon(params.cardIcon(itemId, true));
      card->SetEnabled(true);
    } else {
      if (GObject* limit = card->GetChild("limit")) limit->SetText("Need level" + S(row->unlockPrice));
      card->SetIcon(params.cardIcon(itemId, false));
      SetPage(card, "locked", 2);
      card->SetEnabled(false);
    }
  }
  // Cards are reused by the list: each button gets exactly this card's action.
  GObject* buy = card->GetChild("n6");
  GObject* place = card->GetChild("n13");
  GObject* preview = card->GetChild("Btn_coin");
  // Visibility is set both ways, because a reused card may still carry the state of its previous
  // row.
  if (buy) buy->visible = !owned;
  if (buy)
    buy->onClick.Set([this, buy, index, card] {
      BuyItem(
          buy, index, [this] { settlement(); }, card);
    });
  if (place)
    place->onClick.Set([this, place, index, card] {
      SetPage(card, "locked", 4);
      Replace(place, index, [this] { SavePreviewsAsBought(); });
    });
  if (preview)
    preview->onClick.Set([this, preview, card, itemId] {
      PlayClick();
      SetBtnEnable(preview);
      SetPage(contentPane(), "Decoration", 1);
      SetPage(card, "locked", 0);
      // Only a preview: the page and cacheDec change, nothing is saved. The list is then drawn
      // again so the cards follow the new choice.
      changeItem(itemId);
      if (params.previewChecksGuide)
        if (BaseFramework::PkgUIManager* manager = Manager()) manager->CheckGuide(nullptr);
      refreshList(currentType);
    });
}

// Previews the card's piece and then hands over to the callback, here settlement, which prices all
// open previews and not just this one. The index is checked again because listData may have
// changed since the card was drawn.
template <class Row>
void DecorSceneWindow<Row>::BuyItem(GObject*, int index, const std::function<void()>& callback, GObject*) {
  if (index < 0 || static_cast<size_t>(index) >= listData.size()) return;
  changeItem(listData[index]->itemId);
  if (callback) callback();
}

// The id alone tells slot and page: 3004 belongs to slot 3 and shows page 4 + 1 = 5. Nothing is
// written to the saves here.
template <class Row>
void DecorSceneWindow<Row>::changeItem(int32_t id) {
  SetPage(contentPane(), "ItemCtrl_" + S(id / 1000), PageOf(id));
  cacheDec[id / 1000] = id;
}

template <class Row>
void DecorSceneWindow<Row>::Replace(GObject*, int index, const std::function<void()>& callback) {
  if (index < 0 || static_cast<size_t>(index) >= listData.size()) return;
  changeItem(listData[index]->itemId);
  refreshList(currentType);
  if (callback) callback();
}

// Makes the current choice permanent: each real piece is entered as bought in its slot, then the
// whole of cacheDec becomes the saved layout. No juice is taken here; settlement does that after
// this call.
template <class Row>
void DecorSceneWindow<Row>::SavePreviewsAsBought() {
  // Only real decorations become owned: a slot's -1 (nothing placed) or an id the table does not
  // know stays out of the bought lists.
  for (const auto& [slot, id] : cacheDec)
    if (IsRow(id)) params.saves.saveBought(slot, id);
  params.saves.saveUsed(cacheDec);
}

// Adds up what the previews cost and asks before charging. A piece costs nothing if it is already
// in use, already bought, or not of unlockType 1. With 1002 saved and 1003 previewed at 300 juice,
// unbought, the cost is 300; another slot left unchanged adds nothing.
template <class Row>
void DecorSceneWindow<Row>::settlement() {
  // The sum is 64-bit, so several 32-bit prices can't overflow it.
  int64_t cost = 0;
  const Qz::IntMap saved = params.saves.getUsed();
  for (const auto& [slot, id] : cacheDec) {
    auto placed = saved.find(slot);
    if (placed != saved.end() && placed->second == id) continue;
    if (id == -1) continue;
    auto row = Row::GetRoot().find(id);
    if (row == Row::GetRoot().end()) {
      Log::Warning(objName, ": previewed decoration ", id, " of slot ", slot, " is no row of ",
                   Row::kTableName, "; not charged");
      continue;
    }
    if (row->second->unlockType != 1) continue;
    // Each preview is tested against its own slot's bought list.
    const std::vector<int32_t> bought = params.saves.boughtByType(slot);
    if (std::find(bought.begin(), bought.end(), id) != bought.end()) continue;
    cost += row->second->unlockPrice;
  }
  BaseFramework::PkgUIManager* manager = Manager();
  if (!manager) return;
  if (PlayerInfo::GetFragmentNum() < cost) {
    manager->ShowWnd(
        "AlertView", "You don't have enough juice", [this] { OnShortOfJuice(); }, "", "Go");
    return;
  }
  manager->ShowWnd(
      "AlertView", "Buy items using " + S(cost) + " juice",
      [this, cost] {
        // The juice is read again at the confirm: it may have changed while the dialog stood.
        const int64_t juice = PlayerInfo::GetFragmentNum();
        if (juice < cost) {
          Log::Warning(objName, ": ", juice, " juice no longer pays ", cost, "; nothing bought");
          return;
        }
        // Goods are stored before the juice is reduced, the same order as in PayJuice.
        SavePreviewsAsBought();
        const int32_t left = static_cast<int32_t>(std::max<int64_t>(0, PlayerInfo::GetFragmentNum() - cost));
        PlayerInfo::SetFragmentNum(left);
        if (GObject* counter = Child("JuicyComp")) counter->SetText(S(left));
        SetPage(contentPane(), "Decoration", 0);
      },
      "", "");
}

template <class Row>
void DecorSceneWindow<Row>::OnShortOfJuice() {
  if (BaseFramework::PkgUIManager* manager = Manager()) {
    manager->DisShowWnd("HomeWindow");
    manager->HideCanvasMask();
  }
  SetPage(contentPane(), "Decoration", 0);
  GotoNextLv();
}

// Saves come before SyncData, so the sync starts with the confirmed pieces already stored. The
// callback runs last and carries the visible part of the confirmation.
template <class Row>
void DecorSceneWindow<Row>::ClickYes(const std::function<void()>& callback) {
  refreshList(currentType);
  SavePreviewsAsBought();
  Qz::User::GetInstance().SyncData();
  if (callback) callback();
}

template <class Row>
void DecorSceneWindow<Row>::OnConfirm(GObject* button) {
  SetBtnEnable(button);
  ClickYes([this] {
    // The argument travels in a std::any, so a receiver has to cast it to exactly int32_t; the
    // explicit type here is part of the contract.
    Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEAUDIO, {std::any(int32_t{87})});
    playAnimation("jump");
    ShowEffect();
    SetPage(contentPane(), "Decoration", 0);
  });
}

// Shows the change effect over the slot just confirmed and pulses its pieces. The effect object is
// created on the first use and reused afterwards; if it could not be loaded, the next confirmation
// tries again.
template <class Row>
void DecorSceneWindow<Row>::ShowEffect() {
  const int slot = currentType + 1;
  engine::ui::GGraph* holder = nullptr;
  if (GObject* e = Child("effect")) holder = e->asGraph();
  if (!Effect) {
    // The effect is optional dressing: without its resource the confirmation goes on without it.
    if (engine::GameObject* original = engine::pool::Templates::Load("ChangeItem"))
      Effect = engine::Ref<engine::GameObject>(engine::GameObject::Instantiate(original));
    else
      Log::Warning(objName, ": no effect \"ChangeItem\"; skipped");
    if (Effect && holder) holder->SetNativeObject(Effect);
  }
  // Slot 3 takes effects[2] and the marker "pos_30". A slot beyond the configured list keeps the
  // default placement.
  SceneParams::EffectPlace place;
  if (slot >= 1 && static_cast<size_t>(slot) <= params.effects.size()) place = params.effects[slot - 1];
  if (engine::GameObject* effect = Effect.get()) {
    if (holder) holder->SetNativeObject(Effect);
    effect->SetActive(true);
  }
  if (holder)
    if (GObject* pos = FindChild("pos_" + S(slot) + "0")) holder->SetXY(pos->x + place.dx, pos->y + place.dy);
  PlayAnimaScale(currentType);
  if (engine::GameObject* effect = Effect.get())
    effect->transform()->SetLocalScale(engine::Vector3(place.scale, place.scale, place.scale));
  Log::Debug("currentType==", currentType);
}

// Scales each piece of the slot up, down and back in three steps of 0.1 seconds. With a base of
// 0.8, up 1.2 and down 0.9 it passes 0.96 and 0.72 and ends at 0.8.
template <class Row>
void DecorSceneWindow<Row>::PlayAnimaScale(int type) {
  const int slot = type + 1;
  if (Has(params.pulse.skipSlots, slot)) return;
  using engine::ui::ObjectProperty;
  using engine::ui::TweenParams;
  for (int i = 1; i <= 4; ++i) {
    GObject* item = FindChild("Item_" + S(slot) + "00" + S(i));
    if (!item) continue;
    float sx = 1, sy = 1;
    if (params.pulse.relative) {
      // try_emplace keeps the first scale measured for a piece. Measuring again while a pulse is
      // running would take a half-grown size as the base, and the piece would drift with repeated
      // taps.
      auto base = pulseBase_.try_emplace(item, item->scaleX, item->scaleY).first->second;
      sx = base.first;
      sy = base.second;
      // The running tween is stopped before the scale is reset, or it would go on writing over the
      // new pulse.
      engine::ui::Tweens::Kill(item);
      item->SetScale(sx, sy);
    } else {
      item->SetScale(1, 1);
    }
    auto step = [item](float x, float y) {
      TweenParams t;
      t.target = item;
      t.property = ObjectProperty::Scale;
      t.to.v[0] = x;
      t.to.v[1] = y;
      t.duration = 0.1f;
      t.ease = engine::ui::Ease::Linear;
      return t;
    };
    engine::ui::Tweens::Sequence({step(sx * params.pulse.up, sy * params.pulse.up),
                                  step(sx * params.pulse.down, sy * params.pulse.down), step(sx, sy)});
  }
}

// ---- counters, lives, tips, mascot --------------------------------------------------------

template <class Row>
void DecorSceneWindow<Row>::OnPlay() {
  SetBtnEnable(Child("Btn_Play"));
  if (PlayerInfo::GetLifeNum() < 1) {
    TimeCtrl* timer = TimeCtrl::instance();
    Log::Debug(timer ? timer->GetRecoverTime() : 0, "<<<<< recovertime ");
    ShowEnergyLow();
    return;
  }
  BaseFramework::PkgUIManager* manager = Manager();
  if (!manager) return;
  manager->CheckGuide(nullptr);
  manager->ShowWnd("StartGameWindow", "", {}, "", "");
}

template <class Row>
void DecorSceneWindow<Row>::ShowEnergyLow() {
  TimeCtrl* timer = TimeCtrl::instance();
  // Whole minutes, rounded down: 119 seconds show as 1. Without a timer it shows 0.
  const int64_t minutes = (timer ? timer->GetRecoverTime() : 0) / 60;
  if (GObject* text = Child("energyText"))
    text->SetText("Sorry,Your energy is low,restore in\n" + S(minutes) + " minutes");
  SetPage(contentPane(), "Enegry", 1);
}

// Shows a tip that types itself out and is hidden one second later. The bubble is sized from the
// measurements IsHanZi returns for the text.
template <class Row>
void DecorSceneWindow<Row>::SetTips(const std::string& text) {
  SetPage(contentPane(), "tip", 1);
  GObject* tipObj = Child("tip");
  GComponent* tip = tipObj ? tipObj->asCom() : nullptr;
  if (!tip) return;
  tip->SetText(text);
  tip->SetIcon("ui://Home/Hicon_talklogo02");
  if (GObject* title = tip->GetChild("title"); title && title->asTextField()) {
    // Kept in a member because the typing goes on after this method returns; a new tip replaces
    // the previous effect.
    _te1 = std::make_unique<engine::ui::TypingEffect>(title->asTextField());
    _te1->Start();
    _te1->PrintAll(0.03f);
  }
  textArray = IsHanZi(text);
  if (GObject* bubble = tip->GetChild("n8")) {
    // A first value of 2 gives a height of 2 * 25 + 100 = 150. The width is either the fixed 607
    // or the product of the other two values plus 100, so 10 and 20 give 300.
    const float height = static_cast<float>(textArray[0] * 25 + 100);
    if (isLenth(text))
      bubble->SetSize(607, height);
    else
      bubble->SetSize(static_cast<float>(textArray[1] * textArray[2] + 100), height);
  }
  // The timer may fire after the window is gone, so it holds the cell, not this, and looks inside
  // before touching the pane.
  auto alive = alive_;
  engine::ui::Timers::Add(1.0f, [alive] {
    if (DecorSceneWindow* self = *alive) SetPage(self->contentPane(), "tip", 0);
  });
}

// Hints at the next animal: the first in key order whose level is not below the player's. At level
// 12 with animals at 5, 10 and 20 it shows "lv20 locked". If that row has no name, or no row
// qualifies, the hint stays hidden.
template <class Row>
void DecorSceneWindow<Row>::ShowAnimaTip(int32_t lv) {
  SetPage(contentPane(), "AnTip", 0);
  const auto& animals = CollectData::GetRoot();
  const int count = CollectData::GetNum();
  for (int key = 1; key <= count; ++key) {
    auto it = animals.find(key);
    if (it == animals.end() || it->second->locked < lv) continue;
    if (it->second->name.empty()) return;
    SetPage(contentPane(), "AnTip", 1);
    if (GObject* hint = Child("AnimaTip")) {
      hint->SetIcon("ui://Home/" + it->second->name);
      hint->SetText("lv" + S(it->second->locked) + " locked");
    }
    if (engine::ui::Transition* anima = contentPane()->GetTransition("anima")) anima->Play();
    return;
  }
}

// Turns on the collection mark when an animal below the player's level still has a 0 in the
// collected list. Key 1 is entry 0 there; keys past the end of the list don't count. The loop
// stops at the first hit.
template <class Row>
void DecorSceneWindow<Row>::SetAnimaLockInfo(int32_t lv) {
  const auto& animals = CollectData::GetRoot();
  const std::vector<int32_t> collected = PlayerInfo::GetUnlockAnima();
  const int count = CollectData::GetNum();
  int page = 0;
  for (int key = 1; key <= count && page == 0; ++key) {
    auto it = animals.find(key);
    if (it == animals.end() || it->second->locked >= lv) continue;
    if (static_cast<size_t>(key - 1) < collected.size() && collected[key - 1] == 0) page = 1;
  }
  SetPage(contentPane(), "CollectTip", page);
}

// Keep this list and the one in UnregisterCounters in step: a notice left registered would still
// name this object after its destruction.
template <class Row>
void DecorSceneWindow<Row>::RegisterCounters() {
  using Qz::NoticeCall;
  using Qz::NoticeID;
  using Qz::NoticeUI;
  NoticeUI::RegisterNotice(NoticeID::UPDATEJUICE, NoticeCall(this, &DecorSceneWindow::UpdateJuice));
  NoticeUI::RegisterNotice(NoticeID::UPDATEDIA, NoticeCall(this, &DecorSceneWindow::RefreshDiaNum));
  NoticeUI::RegisterNotice(NoticeID::UPDATELIFE, NoticeCall(this, &DecorSceneWindow::RefreshLife));
  NoticeUI::RegisterNotice(NoticeID::ZOne, NoticeCall(this, &DecorSceneWindow::NoticeTest));
}

template <class Row>
void DecorSceneWindow<Row>::UnregisterCounters() {
  using Qz::NoticeCall;
  using Qz::NoticeID;
  using Qz::NoticeUI;
  // The window may be destroyed when no App is current any more, and then the notices are not
  // touched.
  if (!engine::App::HasCurrent()) return;
  NoticeUI::UnRegisterNotice(NoticeID::UPDATEJUICE, NoticeCall(this, &DecorSceneWindow::UpdateJuice));
  NoticeUI::UnRegisterNotice(NoticeID::UPDATEDIA, NoticeCall(this, &DecorSceneWindow::RefreshDiaNum));
  NoticeUI::UnRegisterNotice(NoticeID::UPDATELIFE, NoticeCall(this, &DecorSceneWindow::RefreshLife));
  NoticeUI::UnRegisterNotice(NoticeID::ZOne, NoticeCall(this, &DecorSceneWindow::NoticeTest));
}

template <class Row>
void DecorSceneWindow<Row>::FillCounters() {
  if (GObject* c = Child("JuicyComp")) c->SetText(S(PlayerInfo::GetFragmentNum()));
  if (GObject* c = Child("LifeComp")) c->SetText(S(PlayerInfo::GetLifeNum()));
  if (GObject* c = Child("DiaComp")) c->SetText(S(PlayerInfo::GetDiamondNum()));
}

// Lets the timer bring the stored lives up to date; this method does not redraw the life counter
// itself.
template <class Row>
void DecorSceneWindow<Row>::TickLives() {
  if (TimeCtrl* timer = TimeCtrl::instance())
    timer->recoverLife();
  else
    Log::Warning(objName, ": no life timer; the lives are shown as stored");
}

template <class Row>
void DecorSceneWindow<Row>::UpdateJuice(Qz::NoticeID, const Qz::NoticeArgs&) {
  const int32_t juice = PlayerInfo::GetFragmentNum();
  Log::Debug(juice, "<<<Get Frag");
  if (GObject* c = Child("JuicyComp")) c->SetText(S(juice));
}

template <class Row>
void DecorSceneWindow<Row>::RefreshLife(Qz::NoticeID, const Qz::NoticeArgs&) {
  if (GObject* c = Child("LifeComp")) c->SetText(S(PlayerInfo::GetLifeNum()));
}

template <class Row>
void DecorSceneWindow<Row>::RefreshDiaNum(Qz::NoticeID, const Qz::NoticeArgs&) {
  if (GObject* c = Child("DiaComp")) c->SetText(S(PlayerInfo::GetDiamondNum()));
}

// Plays a mascot animation once and goes back to a looping "stand" when its time is up. The time
// comes from animationTimeDic, not from the skeleton, so each name played needs an entry there.
// isPlaying marks everything but "stand" as busy until then.
template <class Row>
void DecorSceneWindow<Row>::playAnimation(const std::string& AnimationName) {
  if (AnimationName != "stand") isPlaying = true;
  if (gLoader3D) {
    gLoader3D->animationTimeScale = 1;
    gLoader3D->timeScale = 1;
    gLoader3D->Play(AnimationName, false);
  }
  auto length = animationTimeDic.find(AnimationName);
  if (length == animationTimeDic.end()) {
    Log::Error(objName, ": no mascot animation \"", AnimationName, "\"");
    return;
  }
  auto alive = alive_;
  engine::ui::Timers::Add(length->second, [alive] {
    DecorSceneWindow* self = *alive;
    if (!self) return;
    self->isPlaying = false;
    if (self->gLoader3D) self->gLoader3D->Play("stand", true);
  });
}

namespace {
// Maps a row type to the component that carries its lists. The general template has no body, so a
// new row type without its own entry fails to compile in SetData.
template <class Row>
struct ListsOf;
template <>
struct ListsOf<Decoration> {
  using type = Qz::DecorationInit;
};
template <>
struct ListsOf<DecorationGarden> {
  using type = Qz::DecorationInitGarden;
};
template <>
struct ListsOf<DecorationPier> {
  using type = Qz::DecorationInitpier;
};
}  // namespace

template <class Row>
void DecorSceneWindow<Row>::SetData(engine::Component* data) {
  // The cast gives null for a null pointer as well as for another scene's component, and both end
  // in the error. On success the overload taking the concrete list type does the work.
  if (auto* lists = dynamic_cast<typename ListsOf<Row>::type*>(data))
    SetData(*lists);
  else
    engine::Log::Error(objName, ": SetData wants this scene's decoration lists");
}

// The template bodies are in this source file, so other files can link only against the row types
// instantiated here. A new scene needs a line here and a ListsOf entry above.
template class DecorSceneWindow<Decoration>;
template class DecorSceneWindow<DecorationGarden>;
template class DecorSceneWindow<DecorationPier>;
