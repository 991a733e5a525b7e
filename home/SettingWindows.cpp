/*
 * Runs three dialogs: the scene list, the sound and control settings, and a form that sets player
 * values by hand. In the settings a tap only flips a controller page, and the page's change
 * handler stores the choice and, for music and sound, sets the mixer level. The form reads its
 * text fields through two strict number parsers and applies those that pass, telling the home
 * window, the life timer or the match-3 port where they are concerned.
 */
#include "home/SettingWindows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "config/SceneInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Widgets.h"
#include "framework/kernel/NoticeUI.h"
#include "home/DecorSceneWindow.h"
#include "home/HomeUI.h"
#include "home/Match3Port.h"
#include "home/TimeCtrl.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GObject;
using Qz::PlayerInfo;
namespace HomeUI = Qz::HomeUI;

// ---- scene list ----

void SceneWindow::Init() {
  if (GObject* l = Child("list")) list = l->asList();
  if (list) {
    // The renderer goes in before the count, so that rows made by SetNumItems find it.
    list->itemRenderer = [this](int index, GObject* obj) { RenderListItem(index, obj); };
    list->SetNumItems(SceneInfo::GetNum());
  }
  backPaths = {"n4"};
  if (GObject* back = Child("n4"))
    back->onClick.Add([this] {
      PlayAuido(kBackButtonSound);
      CloseAll();
    });
}

void SceneWindow::refreshList() {
  if (!list) return;
  // The count passes through 0, so the second call starts from an empty list even when the number
  // of scenes has not changed.
  list->SetNumItems(0);
  list->SetNumItems(SceneInfo::GetNum());
  Log::Debug("this.list.numItems=", list->numItems());
}

void SceneWindow::BGChanged() {
  if (GObject* bg = Child("n10")) bg->blurSize = 1;
}

// List positions count from 0 and scene rows from 1. With GetSceneNum() at 2, positions 0 and 1
// are drawn open and position 2 locked.
void SceneWindow::RenderListItem(int index, GObject* obj) {
  auto row = SceneInfo::GetData(index + 1);
  if (!row || !obj) return;
  const bool open = PlayerInfo::GetSceneNum() >= index + 1;
  obj->SetText(row->name);
  HomeUI::SetPage(obj->asCom(), "lock", open ? 0 : 1);
  obj->SetIcon("ui://Home/" + row->icon + (open ? "_normal" : "_lock"));
  if (index == 0) HomeUI::SetPage(obj->asCom(), "select", 1);
  // A row can be rendered more than once. Without the clearing, each rendering would add a handler
  // and one tap would run them all.
  obj->onClick.Clear();
  obj->onClick.Add([this, index, obj] {
    PlayAuido(kBackButtonSound);
    // Asked again at the tap instead of reusing `open`, since the number may have changed after
    // the row was drawn.
    if (PlayerInfo::GetSceneNum() >= index + 1) {
      HomeUI::SetPage(obj->asCom(), "select", 1);
      CloseAll();
      return;
    }
    if (auto* manager = HomeUI::Manager())
      manager->ShowWnd(
          "AlertView", "Coming soon!～", [] {}, "SORRY", "SURE");
  });
}

// ---- settings ----

namespace {

// Mixer levels in dB. With the port's default mixer they are stored as the whole numbers 1 and
// -80, and StoredOff reads -80 or lower as off.
constexpr float kOn = 1;
constexpr float kOff = -80;

}  // namespace

bool SettingView::StoredOff(const std::string& key) {
  return engine::io::Prefs::Current().GetInt(key, 0) <= static_cast<int>(kOff);
}

void SettingView::Init() {
  backPaths = {"Btn_Confirm"};
  if (GObject* confirm = Child("Btn_Confirm"))
    confirm->onClick.Add([] {
      HomeUI::PlayClick();
      if (auto* manager = HomeUI::Manager()) manager->DisShowAllDialog();
    });
  HomeUI::SetPage(contentPane(), "GmMode", 1);
  if (auto* hand = HomeUI::Ctrl(contentPane(), "HandMode"))
    hand->onChanged.Add([](engine::ui::Controller& c) { PlayerInfo::SetControlMode(c.selectedIndex()); });
  if (auto* music = HomeUI::Ctrl(contentPane(), "Music"))
    music->onChanged.Add([this](engine::ui::Controller& c) {
      HomeUI::PlayClick();
      MusicOff(c.selectedIndex());
    });
  if (auto* sound = HomeUI::Ctrl(contentPane(), "Sound"))
    sound->onChanged.Add([this](engine::ui::Controller& c) {
      HomeUI::PlayClick();
      SoundOff(c.selectedIndex());
    });
  // The toggles flip their switch as the toolkit's page buttons would.
  for (const char* name : {"HandMode", "Music", "Sound"})
    if (GObject* toggle = Child(std::string(name) + "Btn"))
      toggle->onClick.Add([this, name] {
        // Only the page is flipped here; storing is left to the onChanged handlers, so any page
        // change takes the same path. `name` points to a string literal and so stays valid after
        // the loop.
        if (auto* c = HomeUI::Ctrl(contentPane(), name)) c->SetSelectedIndex(c->selectedIndex() == 0 ? 1 : 0);
      });
  if (GObject* gm = Child("n26"))
    gm->onClick.Add([] {
      HomeUI::PlayClick();
      if (auto* manager = HomeUI::Manager()) {
        manager->ShowWnd("GMWindow", "", {}, "", "");
        manager->DisShowAllDialog();
      }
    });
}

void SettingView::initStatus() {
  if (PlayerInfo::GetSoundLevel() == 2) PlayerInfo::SetSoundLevel(1);
  if (PlayerInfo::GetBGM() > 1) PlayerInfo::SetBGM(0);
  HomeUI::SetPage(contentPane(), "HandMode", PlayerInfo::GetControlMode());
  // Nothing stored yet (or 0, full level) is on: a first opening changes nothing.
  HomeUI::SetPage(contentPane(), "Music", StoredOff("Music") ? 1 : 0);
  HomeUI::SetPage(contentPane(), "Sound", StoredOff("Sound") ? 1 : 0);
}

namespace {

// The level is read back from the port before it is stored, so the preference holds what the port
// reports, not what was asked for. With the default mixer, index 1 stores -80, which initStatus
// later shows as page 1.
void ApplyLevel(const char* parameter, const char* key, int selectedIndex) {
  Qz::IMatch3Port& match3 = Qz::Match3();
  match3.SetMixerFloat(parameter, selectedIndex != 0 ? kOff : kOn);
  auto& prefs = engine::io::Prefs::Current();
  prefs.SetInt(key, static_cast<int>(match3.GetMixerFloat(parameter)));
  prefs.Save();
}

}  // namespace

void SettingView::MusicOff(int selectedIndex) {
  ApplyLevel("MusicVolume", "Music", selectedIndex);
}

void SettingView::SoundOff(int selectedIndex) {
  ApplyLevel("SoundVolume", "Sound", selectedIndex);
}

// ---- game master ----

namespace {

std::string Trim(const std::string& text) {
  const char* ws = " \t\r\n\v\f";
  size_t b = text.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

}  // namespace

// std::from_chars takes neither leading blanks nor a plus sign, so both are removed first: " +12 "
// gives 12. The end check refuses "12a", and 3000000000 fails with a range error instead of
// wrapping.
std::optional<int32_t> GMWindow::WholeNumber(const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The characters are checked before std::strtod sees them, because it would also accept "1e5",
// "0x10", "inf" and "nan". "5." and ".5" pass, while a lone "." or "-" fails for lack of a digit.
std::optional<double> GMWindow::DecimalNumber(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  // Plain decimal notation only: digits, one point, an optional sign in front.
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  bool digits = false, point = false;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] >= '0' && t[k] <= '9')
      digits = true;
    else if (t[k] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digits) return std::nullopt;
  double value = std::strtod(t.c_str(), nullptr);
  // The scan sets no limit on length, and a 1 followed by 400 zeros overflows to infinity.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A missing child reads as an empty field, which Apply() skips without a log line.
std::string GMWindow::Text(const char* field) const {
  GObject* f = Child(field);
  return f ? f->text() : std::string();
}

void GMWindow::Init() {
  if (GObject* apply = Child("n24")) apply->onClick.Add([this] { Apply(); });
  if (GObject* rate = Child("replyRate")) rate->onClick.Add([this] { Rate(); });
}

void GMWindow::ShowRefresh() {
  for (const char* field : {"n2", "n7", "n10", "n13", "n16", "n19", "n22", "n27"})
    if (GObject* f = Child(field)) f->SetText("");
  auto* manager = HomeUI::Manager();
  // Shows the manager's present flag, which Apply() writes back from the button; an untouched
  // button therefore leaves the guide as it was.
  if (GObject* toggle = Child("guide"))
    if (auto* button = toggle->asButton()) button->SetSelected(manager && manager->isGuide);
}

void GMWindow::RefreshHomeWindow() {
  auto* manager = HomeUI::Manager();
  // The cast of a null pointer is null, so a missing manager, a missing window and a window of
  // another type all end in doing nothing.
  if (auto* home = dynamic_cast<IHomeSceneWindow*>(manager ? manager->GetWnd("HomeWindow") : nullptr))
    home->SetGoodsType();
}

void GMWindow::Apply() {
  auto* manager = HomeUI::Manager();
  auto& statics = PlayerInfo::S();
  // Fields are judged one by one, so an unusable entry does not stop the others. An empty field is
  // passed over silently; one that is unreadable or below `min`, such as "0" with a minimum of 1,
  // is logged.
  auto whole = [this](const char* field, int32_t min) -> std::optional<int32_t> {
    auto n = WholeNumber(Text(field));
    if (n && *n >= min) return n;
    if (!Text(field).empty()) Log::Debug("GMWindow: \"", field, "\" = \"", Text(field), "\" ignored");
    return std::nullopt;
  };
  // The upper bound is tested outside the helper, so a level above allLevel() is skipped without a
  // log line.
  if (auto n = whole("n2", 1); n && *n <= Qz::Match3().allLevel()) {
    PlayerInfo::SetGameLv(gameCurLevel, *n);
    engine::io::Prefs::Current().SetInt("OpenLevel", *n);
    if (manager) manager->CheckGuide(nullptr);
    RefreshHomeWindow();
  }
  if (auto n = whole("n7", 1)) {
    PlayerInfo::SetFragmentNum(*n);
    // Sent after the amount is stored, so a listener that reads it back gets the new one.
    Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEJUICE);
  }
  if (auto n = whole("n10", 1)) statics.heroMaxSpeed = *n;
  if (auto n = whole("n13", 1)) statics.fireInterval = *n;
  if (auto n = whole("n16", 1)) statics.firePower = *n;
  if (auto x = DecimalNumber(Text("n19")); x && *x >= 1) statics.fireMoveDistance = static_cast<float>(*x);
  if (auto n = whole("n22", 1)) statics.health = *n;
  if (auto n = whole("n27", 1)) {
    // More than full lives owes nothing (never a negative debt).
    const int32_t lives = std::clamp(*n, 1, PlayerInfo::LIFENUM);
    if (TimeCtrl* timer = TimeCtrl::instance()) {
      // Lives are set through the time still owed: two below LIFENUM make it twice INTERVAl, and
      // full lives make it 0. The cast comes first so that the product is computed in 64 bits. The
      // debt has to be in place before recoverLife() runs.
      timer->recoverTime = static_cast<int64_t>(timer->INTERVAl) * (PlayerInfo::LIFENUM - lives);
      timer->recoverLife();
    } else {
      Log::Warning("GMWindow: no life timer; the lives are left as they are");
    }
  }
  if (auto n = whole("n30", 1)) {
    PlayerInfo::SetDiamondNum(*n);
    // The match-3 port keeps a gem count of its own, so it is given the same number.
    Qz::Match3().SetGems(*n);
    Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEDIA);
  }
  if (auto n = whole("n34", 10)) PlayerInfo::SetMatchSpeed(*n);
  // Unlike the whole-number fields, 0 is accepted here; a negative value is skipped without a log
  // line.
  if (auto x = DecimalNumber(Text("n37")); x && *x >= 0)
    Qz::Match3().SetTimeScaleItems(static_cast<float>(*x));
  if (manager) {
    // Comes after the level field was handled, so CheckGuide() above ran before the form's choice
    // reached the manager.
    if (GObject* toggle = Child("guide"))
      if (auto* button = toggle->asButton()) manager->isGuide = button->selected;
  }
  CloseAll();
}

// Leaves without Apply(), so nothing typed into the fields takes effect.
void GMWindow::Rate() {
  if (auto* manager = HomeUI::Manager()) manager->ShowWnd("RateWindow", "", {}, "", "");
  CloseAll();
}
