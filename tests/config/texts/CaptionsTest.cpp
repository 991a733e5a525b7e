// The captions of our own: every key has all six texts (or a row that is there), once; a label that
// holds a key follows the language updates, a text the pages write is never taken from a label.
#include <gtest/gtest.h>

#include <set>

#include "config/LangInfo.h"
#include "config/texts/Captions.h"
#include "config/texts/TextsFixture.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "player/PlayerInfo.h"

namespace {

using Qz::Captions;

class CaptionsTest : public kvtest::TextsTest {};

TEST_F(CaptionsTest, EveryKeyOnceWithSixTextsOrAGivenRow) {
  std::set<std::string> keys;
  for (const Qz::Caption& c : Captions::Rows()) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(keys.insert(c.key).second) << "twice";
    if (c.row) {
      EXPECT_TRUE(LangInfo::GetData(c.row)) << "no row " << c.row;
      continue;
    }
    for (const char* text : c.text) EXPECT_TRUE(text && *text);
    // A text the pages compose keeps its place for the figure in every language.
    const bool composed = std::string(c.key).find("{0}") != std::string::npos;
    for (const char* text : c.text) EXPECT_EQ(std::string(text).find("{0}") != std::string::npos, composed);
  }
}

TEST_F(CaptionsTest, ALabelHoldingAKeyFollowsTheLanguageAndAPageWrittenTextIsLeftAlone) {
  engine::GameObject* root = engine::GameObject::Create("root");
  auto label = [&](const char* text) {
    engine::GameObject* go = engine::GameObject::Create(text);
    go->transform()->SetParent(root->transform());
    return go->AddComponent<engine::canvas::Text>(text);
  };
  auto* back = label("back");
  auto* written = label("欢迎升级");
  auto* other = label("LV 1");
  Captions& board = Captions::Board();
  board.Adopt(*root);
  EXPECT_EQ(back->text(), "back");  // no language shown yet
  auto font = std::make_shared<engine::canvas::Font>(engine::canvas::Font{"other"});
  board.Show(3, font);
  EXPECT_EQ(back->text(), "戻る");
  EXPECT_EQ(back->font(), font);
  EXPECT_EQ(written->text(), "欢迎升级");
  EXPECT_EQ(other->text(), "LV 1");
  board.Show(1, font);
  EXPECT_EQ(back->text(), "BACK");
  // Written by a page in the stored language; an unknown key is shown as it is (logged).
  Qz::PlayerInfo::SetLangType(1);
  EXPECT_EQ(Captions::Stored("You collect {0} bottles of juice.", "40"), "You collect 40 bottles of juice.");
  EXPECT_EQ(Captions::Stored("金币不足"), LangInfo::GetData(50)->lang[1]);
  EXPECT_EQ(Captions::Stored("no such caption"), "no such caption");
}

}  // namespace
