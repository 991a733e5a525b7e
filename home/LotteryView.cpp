/*
 * Runs one prize from draw to payment. The wheel's labels and odds are read from the prize table
 * once; a spin then picks the prize, turns the wheel and opens the popup, but pays nothing.
 * Payment waits for the platform's notice that the rewarded video was earned, while the notice
 * that it was closed drops the prize. The drawn prize, its wheel slot and pending_ carry the state
 * between these steps, and the notices are listened to only while the window is shown.
 */
#include "home/LotteryView.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/Templates.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "framework/util/Util.h"
#include "home/DecorationInit.h"
#include "home/HomeUI.h"
#include "home/PlatformPort.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GComponent;
using engine::ui::GObject;
using Qz::NoticeCall;
using Qz::NoticeID;
using Qz::NoticeUI;
using Qz::PlayerInfo;
namespace HomeUI = Qz::HomeUI;

namespace {
std::string S(int32_t v) {
  return std::to_string(v);
}
}  // namespace

LotteryView::~LotteryView() {
  // The registered notices point at this object, so they are removed here too, in case the window
  // is destroyed without being hidden first.
  Unregister();
}

int LotteryView::PrizeRow(int index) {
  // Indexes 0 to 5 give rows 1, 2, 3, 4, 4 and 6. Row 4 is therefore drawn with the odds of
  // entries 3 and 4 together.
  return index == RANDOWGET ? 4 : index + 1;
}

GComponent* LotteryView::Popup() const {
  GObject* popup = Child("reward");
  return popup ? popup->asCom() : nullptr;
}

void LotteryView::Init() {
  GObject* turn = Child("turn");
  for (int i = 0; i < 6; ++i) {
    auto row = LotteryItems::GetData(i + 1);
    rewardNum[static_cast<size_t>(i)] = row ? row->count : 0;
    if (GObject* label = turn && turn->asCom() ? turn->asCom()->GetChild("turnItem" + S(i)) : nullptr)
      label->SetText(S(rewardNum[static_cast<size_t>(i)]));
  }
  // The wheel's own decoration lists, grouped now: a first spin may already draw from its pool.
  engine::GameObject* holder = engine::GameObject::Create("LotteryView");
  // holder_ keeps the object that carries the component; decorationInit is a plain pointer into it
  // and must not be used after holder_ lets go.
  holder_ = engine::Ref<engine::GameObject>(holder);
  decorationInit = holder->AddComponent<Qz::DecorationInit>();
  decorationInit->generateList();
  for (int id = 1; id <= LotteryItems::GetNum(); ++id) {
    auto row = LotteryItems::GetData(id);
    // A probability of 25 becomes 0.25. A missing row still adds a 0, because entry i has to stay
    // the odds of row i + 1 for PrizeRow to hold.
    probList.push_back(row ? static_cast<float>(row->probability) / 100.f : 0.f);
  }
  if (GObject* start = Child("Btn_Start")) start->onClick.Add([this] { Spin(); });
  backPaths = {"reward/Btn_Quit", "Btn_Close"};
  if (GObject* close = Child("Btn_Close")) close->onClick.Add([this] { Leave(); });
  if (GComponent* popup = Popup()) {
    if (GObject* get = popup->GetChild("Btn_Get")) get->onClick.Add([this] { Claim(); });
    if (GObject* quit = popup->GetChild("Btn_Quit")) quit->onClick.Add([this] { Leave(); });
  }
}

// Returns the wheel to its start, with the popup closed and the rotation at 0, before listening
// for the video's notices. Hidden undoes the registration, so the two stay paired over repeated
// showings.
void LotteryView::Shown() {
  HomeUI::SetPage(contentPane(), "reward", 0);
  if (GObject* turn = Child("turn")) turn->rotation = 0;
  checkAD();
  NoticeUI::RegisterNotice(NoticeID::CLOSEREWARDAD, NoticeCall(this, &LotteryView::CloseRewardHandler));
  NoticeUI::RegisterNotice(NoticeID::GETADREWARD, NoticeCall(this, &LotteryView::GetRewardHandler));
}

void LotteryView::Hidden() {
  Unregister();
}

void LotteryView::Unregister() {
  // The destructor also comes here, possibly when the application is already gone; there is then
  // no notice centre to unregister from.
  if (!engine::App::HasCurrent()) return;
  NoticeUI::UnRegisterNotice(NoticeID::CLOSEREWARDAD, NoticeCall(this, &LotteryView::CloseRewardHandler));
  NoticeUI::UnRegisterNotice(NoticeID::GETADREWARD, NoticeCall(this, &LotteryView::GetRewardHandler));
}

void LotteryView::checkAD() {
  // Page 1 of "btnCtrl" stands for a video that can be shown now, page 0 for none.
  HomeUI::SetPage(Popup(), "btnCtrl", Qz::Platform().CheckCanShowVideo() ? 1 : 0);
}

// Draws the prize first and then works out which slot the wheel must stop at, so the animation
// only displays a result that is already fixed.
void LotteryView::Spin() {
  HomeUI::PlayClick();
  const int index = BaseFramework::Util::GetProbIdxFromArray(probList);
  rad = 0;
  item = LotteryItems::GetData(PrizeRow(index));
  if (!item) return;  // the table reader logged the missing row
  if (item->type == 0 || item->type == 2) {
    // The slot is found by its amount: with labels 5, 10, 20 a prize of 20 gives rad = 2. The loop
    // does not stop at a match, so among equal amounts the last slot is taken.
    for (int i = 0; i < 6; ++i)
      if (rewardNum[static_cast<size_t>(i)] == item->count) rad = i;
  } else if (item->type == 1) {
    rad = RANDOWGET;
    // Cleared first so that an earlier spin's decoration cannot stand in for this one. If the pool
    // yields nothing, the prize becomes row 1 and the wheel stops at slot 0.
    decItem = nullptr;
    if (decorationInit) {
      decorationInit->GenerateLotteryPool();
      decItem = decorationInit->GetLotteryItem();
    }
    if (!decItem) {
      rad = 0;
      item = LotteryItems::GetData(1);
    }
  }
  // Stays false if the fallback row 1 is missing too; GetRewardHandler then refuses to pay.
  pending_ = item != nullptr;
  // Asked again at every spin, because the last award set "btnCtrl" to 0 and a video may have
  // become available since.
  checkAD();
  engine::ui::Transition* turn = contentPane()->GetTransition("t" + S(rad));
  if (!turn) {
    Log::Warning("LotteryView: no transition t", rad, "; the prize shows at once");
    ShowPrize();
    return;
  }
  turn->Play([this] { ShowPrize(); });
}

// Fills the popup for the prize kind. A decoration uses title page 1 and the text "t2"; juice and
// diamonds use page 0 and "t4", with the amount taken from the wheel's label.
void LotteryView::ShowPrize() {
  HomeUI::SetPage(contentPane(), "reward", 1);
  GComponent* popup = Popup();
  if (!popup || !item) return;
  auto text = [popup](const char* name, const std::string& value) {
    if (GObject* t = popup->GetChild(name)) t->SetText(value);
  };
  const std::string shown = S(rewardNum[static_cast<size_t>(rad)]);
  if (rad == RANDOWGET && decItem) {
    HomeUI::SetPage(popup, "Title", 1);
    auto row = Decoration::GetData(decItem->itemId);
    text("t2", "Congratulations to you! Got" + (row ? row->name : decItem->name) + "～");
    popup->SetText("");
    popup->SetIcon("ui://Home/" + S(decItem->itemId) + "g");
    Log::Debug("decItem.itemId==", decItem->itemId);
  } else if (item->type == 0) {
    HomeUI::SetPage(popup, "Title", 0);
    text("t4", "Congratulations to you! Got " + shown + " juice～");
    popup->SetText(shown);
    popup->SetIcon("ui://Home/juicy_white");
  } else if (item->type == 2) {
    HomeUI::SetPage(popup, "Title", 0);
    text("t4", "Congratulations to you! Got " + shown + " diamonds～");
    popup->SetText(shown);
    popup->SetIcon("ui://Home/dia" + shown);
    Log::Debug("dia!!!!", shown);
  }
}

void LotteryView::Claim() {
  HomeUI::PlayClick();
  // Names the place that asks before the video is requested. Nothing is paid here; the outcome
  // comes back as a notice to GetRewardHandler or CloseRewardHandler.
  Qz::Platform().OnGetADVideo("LotteryView", 0);
  Qz::Platform().ShowFreeActionVideo();
}

void LotteryView::GetRewardHandler(NoticeID, const Qz::NoticeArgs&) {
  // A spin pays once: a second paid video, or one with no spin behind it, pays nothing.
  if (!pending_ || !item) {
    Log::Warning("LotteryView: a paid video with no prize pending; nothing paid");
    return;
  }
  // Cleared before anything is paid, so a repeated notice stops at the check above.
  pending_ = false;
  Log::Debug(item->type, "<<<GetRewardHandler");
  std::string message;
  std::string titleImg;
  if (item->type == 0) {
    // AddClamped keeps a large balance from overflowing when the prize is added.
    PlayerInfo::SetFragmentNum(Qz::AddClamped(PlayerInfo::GetFragmentNum(), item->count));
    NoticeUI::Broadcast(NoticeID::UPDATEJUICE);
    message = "You get a reward: Juice x" + S(item->count);
  } else if (item->type == 1 && decItem) {
    bool owned = false;
    for (const auto& [slot, ids] : PlayerInfo::GetBuyedDecoraItem())
      for (int32_t id : ids) owned = owned || id == decItem->itemId;
    if (!owned) {
      // The slot is the id's thousands: 3002 / 1000 = 3, so the item is stored in the list of slot
      // 3. An item already owned in some slot is paid out as its sellPrice in juice instead.
      PlayerInfo::SaveBuyedDecoraItem(decItem->itemId / 1000, decItem->itemId);
      message = "You get a reward: " + HomeUI::DecorationName(decItem->name, HomeUI::Language());
    } else {
      PlayerInfo::SetFragmentNum(Qz::AddClamped(PlayerInfo::GetFragmentNum(), decItem->sellPrice));
      NoticeUI::Broadcast(NoticeID::UPDATEJUICE);
      message = "You already has it,convert Juice x" + S(decItem->sellPrice);
    }
  } else if (item->type == 2) {
    PlayerInfo::SetDiamondNum(Qz::AddClamped(PlayerInfo::GetDiamondNum(), item->count));
    NoticeUI::Broadcast(NoticeID::UPDATEDIA);
    message = "You get a reward: diamonds x" + S(item->count);
    titleImg = "Great";
  }
  // The message is empty when no branch above paid, and then no alert opens. Confirming the alert
  // hides the wheel.
  if (!message.empty())
    if (auto* manager = HomeUI::Manager())
      manager->ShowWnd(
          "AlertView", message, [this] { Hide(); }, titleImg, "");
  // No claim until the next spin.
  HomeUI::SetPage(Popup(), "btnCtrl", 0);
}

// Closing the video forfeits a prize that is still pending. If the award came first, pending_ is
// already false and only the hiding is left.
void LotteryView::CloseRewardHandler(NoticeID, const Qz::NoticeArgs&) {
  Log::Debug("CloseRewardHandler");
  pending_ = false;
  Hide();
}

void LotteryView::Leave() {
  HomeUI::PlayClick();
  CloseAll();
}

void LotteryView::ShowEffect() {
  GComponent* popup = Popup();
  if (!popup) return;
  // The effect is created once and reused. It is placed relative to the icon: an icon at (300,
  // 400) puts the holder at (250, 200).
  if (!Effect) {
    if (engine::GameObject* original = engine::pool::Templates::Load("lotteryEffect"))
      Effect = engine::Ref<engine::GameObject>(engine::GameObject::Instantiate(original));
    else
      Log::Warning("LotteryView: no effect \"lotteryEffect\"; skipped");
  }
  GObject* holder = popup->GetChild("effect");
  if (engine::ui::GGraph* graph = holder ? holder->asGraph() : nullptr; graph && Effect)
    graph->SetNativeObject(Effect);
  if (engine::GameObject* effect = Effect.get()) effect->SetActive(true);
  if (GObject* icon = popup->GetChild("icon"); icon && holder) holder->SetXY(icon->x - 50, icon->y - 200);
}

std::string LotteryView::setGoodsName(int32_t itemID) {
  static const char* const kNames[] = {"一个座椅", "一张床",   "一个钟表", "一个柜子", "一个落地灯",
                                       "一张地毯", "一扇窗户", "一个装饰", "一个壁纸"};
  // Item 3002 gives slot 3 and so the third name; ids whose slot falls outside 1 to 9 give an
  // empty string.
  const int32_t slot = itemID / 1000;
  return slot >= 1 && slot <= 9 ? kNames[slot - 1] : "";
}
