// What the hero pages show, read from the frame's draw list on the game's own scene: in English (a new
// player on an English device) and in Japanese (chosen on the language page) no page shows a page type
// name, a caption key, or a text of the tables in another language.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/HeroScene.h"
#include "config/LangInfo.h"
#include "config/texts/Captions.h"
#include "config/texts/TextManager.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/DrawList.h"
#include "engine/render/UIDraw.h"
#include "engine/ui/GRoot.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/PageWindow.h"
#include "player/PlayerInfo.h"
#include "tests/app/HeadlessGame.h"

namespace {
using Qz::PageType;

// Every text of the tables by language, and the caption keys, which no screen shows as they are.
struct Known {
  std::set<std::string> in[6];
  std::set<std::string> keys;
  Known() {
    for (int32_t id : LangInfo::GetKeys())
      for (size_t l = 0; l < 6; ++l) in[l].insert(LangInfo::GetData(id)->lang[l]);
    for (const Qz::Caption& c : Qz::Captions::Rows()) {
      keys.insert(c.key);
      for (int32_t l = 0; l < 6; ++l) in[l].insert(Qz::Captions::TextOf(c.key, l));
    }
    for (auto& set : in) set.erase("");
  }
};

// The language page names each language in itself.
const std::set<std::string> kLanguageNames = {"中文", "English", "繁體中文", "日本語", "Русский", "Español"};

bool HasLowercaseWord(const std::string& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (std::islower(static_cast<unsigned char>(t[i])) && std::islower(static_cast<unsigned char>(t[i + 1])))
      return true;
  return false;
}
// Han, kana or Cyrillic: UTF-8 lead bytes of U+0400-U+04FF and U+3000-U+9FFF.
bool HasNonLatinLetters(const std::string& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b == 0xD0 || b == 0xD1 || (b >= 0xE3 && b <= 0xE9)) return true;
  }
  return false;
}

class HeroPageTexts : public ::testing::Test {
 protected:
  // The texts of the canvas and of the hero pages' windows (the home's windows have their own texts).
  static std::vector<std::string> Shown() {
    engine::render::DrawList list;
    engine::render::AppendCanvas(list);
    auto& root = engine::ui::GRoot::inst();
    for (engine::ui::Window* w : root.Windows())
      if (w->isShowing() && w->name.starts_with(Qz::PageWindow::kNamePrefix))
        engine::render::AppendObject(*w, root, list);
    std::vector<std::string> out;
    for (const auto& c : list.commands) {
      std::string text;
      for (const auto& run : c.runs) text += run.text;
      if (!text.empty()) out.push_back(text);
    }
    return out;
  }

  // What is wrong with a text shown in `lang`, or "".
  std::string Fault(const std::string& t, int32_t lang) const {
    for (int p = 0; p < Qz::kPageCount; ++p)
      if (t == Qz::PageTypeName(static_cast<PageType>(p))) return "a page type name";
    if (known->in[lang].count(t) || kLanguageNames.count(t)) return "";
    if (known->keys.count(t)) return "a caption key";
    for (int32_t l = 0; l < 6; ++l)
      if (l != lang && known->in[l].count(t)) return "language " + std::to_string(l) + "'s text";
    if (lang == 1 && HasNonLatinLetters(t)) return "not English";
    if (lang == 3 && HasLowercaseWord(t)) return "English words";
    return "";
  }

  // Each page switched to from the hub (the battle's own pages last, in a run's order).
  void EveryPage(kvtest::HeadlessGame& game, int32_t lang) {
    for (PageType page : kvtest::HeroPagesToWalk()) {
      if (page == PageType::TOPNUMS) continue;
      const kelvarrow::HeroPageOption option = kvtest::HeroPageFromHub(page);
      kelvarrow::ChangeHeroPage(option);
      game.Frames(page == PageType::GAMEPAGE ? 300 : 120);
      for (const std::string& t : Shown())
        if (std::string why = Fault(t, lang); !why.empty())
          ADD_FAILURE() << "language " << lang << ", " << option.page << " shows \"" << t << "\": " << why;
      if (!kvtest::IsBattlePage(page)) kelvarrow::ChangeHeroPage({"SELLPAGE", -1, -1, 1}), game.Frames(60);
    }
  }

  std::optional<Known> known;  // the tables are the App's
};

TEST_F(HeroPageTexts, EveryHeroPageInEnglishAndJapaneseShowsOnlyThatLanguage) {
  kvtest::HeadlessGame game("hero_texts", "en_US");
  known.emplace();
  ASSERT_TRUE(game.UntilHome());
  kelvarrow::ChangeHeroPage({"SELLPAGE", -1, -1, 1});
  game.Frames(240);
  ASSERT_EQ(Qz::PlayerInfo::GetLangType(), 1);
  EveryPage(game, 1);

  // The player picks Japanese on the language page.
  kelvarrow::ChangeHeroPage({"SELLPAGE", -1, -1, 1});
  game.Frames(60);
  engine::GameObject* keeper = engine::GameObject::Find("TextManager");
  ASSERT_NE(keeper, nullptr);
  Qz::PlayerInfo::SetLangType(3);
  keeper->GetComponent<Qz::TextManager>()->UpdateGlobalText(3);
  EveryPage(game, 3);
}

}  // namespace
