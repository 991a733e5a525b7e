// The settings page (music, sound level, one- or two-hand control, links to the other three) and the
// language, achievements and about pages it leads to.
#pragma once

#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class TextManager;

class SettingPage : public engine::Cloneable<SettingPage, PauseObject> {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> BGMButton, soundButton, achievementButton, langButton, aboutButton,
      recoverButton, backButton, singleHandButton, twoHandButton;
  engine::Ref<engine::GameObject> singleSel, twoSel;
  // Icons by value: music 0 and 1, sound levels 0, 1 and 2.
  std::vector<engine::Ref<engine::canvas::Image>> BGMImages, soundImages;

  void OnEnable() override;
  void OnDisable() override;
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton();
  void InitInfo();

  // The buttons' actions (after the delay).
  void ToggleMusic();
  void NextSoundLevel();
  // Whether the touch starts anything: only a mode other than the saved one.
  bool TouchHandMode(int mode);
  void ApplyHandMode(int mode);

 private:
  void ShowHand(int mode);
};

class LangPage : public engine::Cloneable<LangPage, PauseObject> {
 public:
  static constexpr const char* kGreen = "sorvelUI/button/button_green";
  static constexpr const char* kGrey = "sorvelUI/button/button_largegray";

  engine::Ref<engine::GameObject> backButton, ChineseBtn, EnglishBtn, ChineseTaiWanBtn, JapaneseBtn,
      RussianBtn, SpanishBtn;
  engine::Ref<TextManager> textManager;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton();
  void ApplyLang(int lang);
  void UpdateLangButton();
  // The six buttons in LangType order.
  std::vector<engine::GameObject*> LangButtons() const;
};

// A page of scene content with a back button to the settings page.
class BackToSettingsPage : public engine::Cloneable<BackToSettingsPage, PauseObject> {
 public:
  engine::Ref<engine::GameObject> backButton;
  void Start() override;
};

class AchivPage : public engine::Cloneable<AchivPage, BackToSettingsPage> {};
class AboutPage : public engine::Cloneable<AboutPage, BackToSettingsPage> {};

}  // namespace Qz
