/*
 * Keeps lives as a debt of time: the fewer seconds are owed, the more lives the player has. Awake
 * publishes the timer and hooks it into PlayerServices, Start loads the debt less the time since
 * the stamp, and Update then pays it off in ticks through recoverLife. The running debt is
 * recoverTime; the ticks and both setters write it back to Prefs.
 */
#include "home/TimeCtrl.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"

using engine::Log;
using Qz::PlayerInfo;

namespace {

struct TimerSlot {
  engine::Ref<TimeCtrl> timer;
};

// The stored owed seconds; empty text is 0, and so is text that is no decimal integer (logged).
int64_t ReadOwed() {
  std::string text = engine::io::Prefs::Current().GetString("recoverTime", "");
  if (text.empty()) return 0;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) {
    Log::Error("recoverTime \"", text, "\" is no decimal integer; it reads 0");
    return 0;
  }
  return value;
}

int64_t Capped(int64_t owed) {
  return std::min(owed, TimeCtrl::kMaxOwed);
}

}  // namespace

TimeCtrl* TimeCtrl::instance() {
  return engine::App::Current().Singleton<TimerSlot>().timer.get();
}

void TimeCtrl::Awake() {
  engine::App::Current().Singleton<TimerSlot>().timer = engine::Ref<TimeCtrl>(this);
  // Storing 0 lives elsewhere (a spend) restarts a full recovery through this timer.
  Qz::PlayerServices::Get().setBugRecoverTime = [](int64_t seconds) {
    TimeCtrl* timer = TimeCtrl::instance();
    if (!timer) {
      Log::Error("TimeCtrl: no life timer to restart");
      return;
    }
    // A tick storing the lives it derived is not a spend: its owed seconds stand.
    if (timer->ticking_) return;
    timer->SetBugRecoverTime(seconds);
  };
  Qz::PlayerServices::Get().lifeRecoverInterval = INTERVAl;
}

void TimeCtrl::OnDestroy() {
  auto& slot = engine::App::Current().Singleton<TimerSlot>();
  // Only the registered timer clears the slot and the hook; an older one destroyed later leaves
  // its successor in place.
  if (slot.timer.get() == this) {
    slot.timer = {};
    Qz::PlayerServices::Get().setBugRecoverTime = nullptr;
  }
}

void TimeCtrl::Start() {
  recoverTime = GetRecoverTime();
  Log::Debug("体力恢复时间==", recoverTime);
}

void TimeCtrl::Update() {
  COUNT += 1;
  if (COUNT > kFramesPerTick) {
    COUNT = 0;
    recoverLife();
  }
}

int64_t TimeCtrl::GetRecoverTime() {
  if (engine::io::Prefs::Current().GetString("recoverTime", "").empty()) return 0;
  int64_t owed = ReadOwed() - PlayerInfo::GetMixTimeStamp();
  return owed <= 0 ? 0 : Capped(owed);
}

void TimeCtrl::recoverLife() {
  int64_t lives = PlayerInfo::LIFENUM;
  if (recoverTime > 0) {
    recoverTime -= kSecondsPerTick;
    // The stamp moves with the stored debt, because GetRecoverTime subtracts the time since the
    // stamp; with an old stamp the seconds paid here would be taken off twice.
    PlayerInfo::SetStampTime(PlayerInfo::GetCurTimeStamp());
    StoreOwed();
    // A started interval costs a whole life: 1250 owed drops to 1220, two full intervals and a
    // part, which gives LIFENUM - 1 - 2.
    lives =
        recoverTime < INTERVAl ? PlayerInfo::LIFENUM - 1 : PlayerInfo::LIFENUM - 1 - recoverTime / INTERVAl;
  }
  lives = std::clamp<int64_t>(lives, 0, PlayerInfo::LIFENUM);
  ticking_ = true;
  PlayerInfo::SetLifeNum(static_cast<int32_t>(lives));
  ticking_ = false;
  Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATELIFE, {});
}

void TimeCtrl::SetRecoverTime(int life) {
  int64_t d = static_cast<int64_t>(life) * INTERVAl;
  int64_t sum = recoverTime + d;
  // With 5700 owed, adding one life gives 6300 and is cut to 6000; with 300 owed, returning one
  // gives -300 and becomes 0.
  recoverTime = sum > 0 ? Capped(sum) : 0;
  StoreOwed();
}

void TimeCtrl::SetBugRecoverTime(int64_t seconds) {
  recoverTime = Capped(seconds);
  StoreOwed();
}

void TimeCtrl::StoreOwed() {
  engine::io::Prefs::Current().SetString("recoverTime", std::to_string(recoverTime));
}
