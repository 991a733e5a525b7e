// A fresh game for the texts tests: the player state of tests/player, a device language of the
// test's choosing, and a TextManager whose 88 labels count what is written to them.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/texts/TextManager.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "player/PlayerInfo.h"
#include "player/PlayerTestSupport.h"

namespace kvtest {

// A label that counts the texts written to it.
class CountingText : public engine::canvas::Text {
 public:
  using Text::Text;
  void SetText(const std::string& value) override {
    ++writes;
    Text::SetText(value);
  }
  int writes = 0;
};

class TextsTest : public PlayerTest {
 protected:
  void TearDown() override {
    ::unsetenv("KELVARROW_SYSTEM_LANGUAGE");
    PlayerTest::TearDown();
  }
  static void SetDeviceLanguage(const std::string& locale) {
    ::setenv("KELVARROW_SYSTEM_LANGUAGE", locale.c_str(), 1);
  }

  // A TextManager with every label and font set; the labels start with the given text.
  Qz::TextManager* MakeManager(const std::string& startText = "") {
    auto* go = engine::GameObject::Create("TextManager");
    auto* tm = go->AddComponent<Qz::TextManager>();
    using Qz::PlayerInfo;
    tm->player = {[] { return PlayerInfo::GetFirstGamePlay(); }, [] { return PlayerInfo::GetLangType(); },
                  [](int32_t lang) { PlayerInfo::SetLangType(lang); }};
    fonts_.clear();
    for (const char* name : {"chinese", "english", "system", "other", "number"})
      fonts_.push_back(std::make_shared<engine::canvas::Font>(engine::canvas::Font{name}));
    tm->chineseFont = fonts_[0];
    tm->englishFont = fonts_[1];
    tm->systemFont = fonts_[2];
    tm->otherFont = fonts_[3];
    tm->numberFont = fonts_[4];
    for (const auto& e : Qz::TextManager::Labels()) {
      auto* label = engine::GameObject::Create(e.name)->AddComponent<CountingText>(startText);
      tm->*e.label = label;
    }
    return tm;
  }
  static CountingText* Label(Qz::TextManager* tm, const std::string& name) {
    for (const auto& e : Qz::TextManager::Labels())
      if (name == e.name) return static_cast<CountingText*>((tm->*e.label).get());
    return nullptr;
  }

  std::vector<engine::canvas::FontRef> fonts_;
};

}  // namespace kvtest
