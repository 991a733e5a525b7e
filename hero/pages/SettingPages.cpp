/*
 * Runs the settings page, the language page and the two plain pages that only lead back to
 * settings. Choices live in PlayerInfo: an action saves the new value there and redraws the icon,
 * mark or button colours it affects, and an init notice redraws them from what is saved. Moving
 * between pages takes two notices, first CHANGEPAGE and then the target page's own init notice.
 * The settings page binds its buttons at each init, the others once in Start.
 */
#include "hero/pages/SettingPages.h"

#include "config/texts/TextManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

// The order matters: a page registers for its init notice in OnEnable, so an init sent before the
// page change would not reach a page that is still disabled.
void Go(PageType page, NoticeID init) {
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {page});
  NoticeUI::Broadcast(init);
}

// The icon a button shows: its own image, else the first one below it.
engine::canvas::Image* IconOf(engine::GameObject* button) {
  if (!button) return nullptr;
  if (auto* own = button->GetComponent<engine::canvas::Image>()) return own;
  return button->GetComponentInChildren<engine::canvas::Image>();
}

void ShowIcon(engine::GameObject* button, const std::vector<engine::Ref<engine::canvas::Image>>& icons,
              int value) {
  // Only the sprite is copied, so the button keeps its own colour and size. A value with no icon
  // leaves the present one in place: with two music icons, a saved 2 changes nothing.
  auto* icon = IconOf(button);
  if (!icon || value < 0 || value >= static_cast<int>(icons.size()) || !icons[value]) return;
  icon->sprite = icons[value]->sprite;
}

void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

}  // namespace

// ---- Settings ----

void SettingPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITSETTINGPAGE, NoticeCall(this, &SettingPage::InitHandler));
}

void SettingPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITSETTINGPAGE, NoticeCall(this, &SettingPage::InitHandler));
}

void SettingPage::InitHandler(NoticeID, const NoticeArgs&) {
  InitButton();
  InitInfo();
}

void SettingPage::InitInfo() {
  ShowIcon(BGMButton.get(), BGMImages, PlayerInfo::GetBGM());
  ShowIcon(soundButton.get(), soundImages, PlayerInfo::GetSoundLevel());
  ShowHand(PlayerInfo::GetControlMode());
}

// Mode 0 marks the single-hand button and every other value the two-hand one, so an odd saved
// value still shows one mark.
void SettingPage::ShowHand(int mode) {
  SetShown(singleSel, mode == 0);
  SetShown(twoSel, mode != 0);
}

void SettingPage::InitButton() {
  Util::BindDelayedButton(this, BGMButton.get(), [this] { ToggleMusic(); });
  Util::BindDelayedButton(this, soundButton.get(), [this] { NextSoundLevel(); });
  Util::BindDelayedButton(this, achievementButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    Go(PageType::ACHIVPAGE, NoticeID::INITACHIVPAGE);
  });
  Util::BindDelayedButton(this, langButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    Go(PageType::LANGPAGE, NoticeID::INITLANGPAGE);
  });
  Util::BindDelayedButton(this, aboutButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    Go(PageType::ABOUTPAGE, NoticeID::INITABOUTPAGE);
  });
  SetShown(recoverButton, false);
  Util::BindDelayedButton(this, recoverButton.get(), [] { AudioManager::Play(AudioType::NOR_SET_BTN); });
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    Go(PageType::SELLPAGE, NoticeID::INITSELLPAGE);
  });
  // The chosen mode's own button does nothing at all, not even its sound.
  for (auto [button, mode] : {std::pair{singleHandButton.get(), 0}, std::pair{twoHandButton.get(), 1}}) {
    // The page is held through a Ref because it may be gone by the touch or by the end of the
    // delay; both lambdas test it. The mode is compared at the touch, before the delay: with 0
    // saved, a touch on the two-hand button passes and ApplyHandMode(1) follows.
    engine::Ref<SettingPage> self(this);
    Util::BindPointerDown(button, [self, mode] {
      if (self && self->TouchHandMode(mode))
        self->StartCoroutine(Util::buttonDelay([self, mode] {
          if (self) self->ApplyHandMode(mode);
        }));
    });
  }
}

// Any value but 0 counts as on and goes to 0, while 0 goes to 1, so the result fits the two music
// icons.
void SettingPage::ToggleMusic() {
  AudioManager::Play(AudioType::NOR_SET_BTN);
  int next = PlayerInfo::GetBGM() != 0 ? 0 : 1;
  PlayerInfo::SetBGM(next);
  ShowIcon(BGMButton.get(), BGMImages, next);
}

void SettingPage::NextSoundLevel() {
  AudioManager::Play(AudioType::NOR_SET_BTN);
  int level = PlayerInfo::GetSoundLevel();
  // Levels 0 and 1 both go to 2, and 2 goes to 0. A saved 1 gets its icon at init, but tapping
  // never leads back to it.
  int next = level == 0 || level == 1 ? 2 : 0;
  ShowIcon(soundButton.get(), soundImages, next);
  PlayerInfo::SetSoundLevel(next);
}

bool SettingPage::TouchHandMode(int mode) {
  return PlayerInfo::GetControlMode() != mode;
}

void SettingPage::ApplyHandMode(int mode) {
  AudioManager::Play(AudioType::NOR_SET_BTN);
  // Saved before the broadcast, so a listener that reads the mode from PlayerInfo already finds
  // the new one.
  PlayerInfo::SetControlMode(mode);
  NoticeUI::Broadcast(NoticeID::CHANGECONTROLMODE, {mode});
  ShowHand(mode);
}

// ---- Language ----

void LangPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITLANGPAGE, NoticeCall(this, &LangPage::InitHandler));
}

void LangPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITLANGPAGE, NoticeCall(this, &LangPage::InitHandler));
}

void LangPage::Start() {
  InitButton();
}

void LangPage::InitHandler(NoticeID, const NoticeArgs&) {
  UpdateLangButton();
}

// The position in this list is the language number: InitButton saves it and UpdateLangButton looks
// a button up by it. Moving an entry would make a tap save another language; the third button, for
// example, stands for 2.
std::vector<engine::GameObject*> LangPage::LangButtons() const {
  return {ChineseBtn.get(),  EnglishBtn.get(), ChineseTaiWanBtn.get(),
          JapaneseBtn.get(), RussianBtn.get(), SpanishBtn.get()};
}

void LangPage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    Go(PageType::SETTINGPAGE, NoticeID::INITSETTINGPAGE);
  });
  auto buttons = LangButtons();
  for (int lang = 0; lang < static_cast<int>(buttons.size()); ++lang)
    Util::BindDelayedButton(this, buttons[lang], [this, lang] { ApplyLang(lang); });
}

void LangPage::ApplyLang(int lang) {
  AudioManager::Play(AudioType::NOR_SET_BTN);
  // Has to come before UpdateLangButton, which reads the language back from PlayerInfo to choose
  // the grey button.
  PlayerInfo::SetLangType(lang);
  if (textManager) textManager->UpdateGlobalText(lang);
  UpdateLangButton();
}

void LangPage::UpdateLangButton() {
  // The new sprite takes over the width and height of the one it replaces, or 0 by 0 when the
  // image had none.
  auto look = [](engine::GameObject* button, const char* sprite, bool enabled) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::canvas::Image>())
      image->sprite = engine::canvas::Sprite::Named(sprite, image->sprite ? image->sprite->rect.width : 0,
                                                    image->sprite ? image->sprite->rect.height : 0);
    if (auto* b = button->GetComponent<engine::canvas::Button>()) b->SetEnabled(enabled);
  };
  auto buttons = LangButtons();
  // All six are reset first, so the button greyed before needs no remembering. The current
  // language's button is then disabled and cannot be chosen again; a saved 7 falls back to index
  // 0.
  for (auto* b : buttons) look(b, kGreen, true);
  int lang = PlayerInfo::GetLangType();
  // A stored value outside the six reads as Chinese here.
  int grey = lang >= 1 && lang <= 5 ? lang : 0;
  look(buttons[grey], kGrey, false);
}

// ---- Achievements and about ----

void BackToSettingsPage::Start() {
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    Go(PageType::SETTINGPAGE, NoticeID::INITSETTINGPAGE);
  });
}

}  // namespace Qz
