// The home's match-3 port as the game installs it: the tree house, its pre-level dialog and the
// real level manager over the shipped level records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/BackKey.h"
#include "app/GameMain.h"
#include "app/Match3Game.h"
#include "app/Match3Home.h"
#include "config/CollectData.h"
#include "config/EarningData.h"
#include "engine/io/Paths.h"
#include "engine/ui/WindowTypes.h"
#include "home/GuideView.h"
#include "home/HomeTestSupport.h"
#include "home/HomeUI.h"
#include "home/SettingWindows.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/Tutorial.h"
#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "match3/menus/Menus.h"
#include "match3/services/SoundBase.h"
#include "match3/store/InitScript.h"
#include "player/Services.h"

namespace kvtest {
namespace {

namespace m3 = Fernlace::Scripts::Core;
using Qz::PlayerInfo;

class Match3HomeTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    UseRealLevels();
  }
  void UseRealLevels() {
    auto port = std::make_unique<kelvarrow::Match3Home>();
    port->onNotPlayed = [this](int32_t level) {
      notPlayed.push_back(level);
      manager_->ShowWnd("HomeWindow", "");
    };
    adapter = port.get();
    Qz::SetMatch3Port(std::move(port));
    match3_ = nullptr;  // the stand-in is gone
  }
  // The tree house at the level counter, its pre-level dialog opened by the Play button.
  StartGameWindow* OpenDialog(int counter) {
    PlayerInfo::SetGameLv(1001, counter);
    home = OpenHome();
    if (!Tap(home, "Btn_Play")) return nullptr;
    Settle();
    auto* dialog = dynamic_cast<StartGameWindow*>(manager_->GetWnd("StartGameWindow"));
    return dialog && dialog->isShowing() ? dialog : nullptr;
  }
  // The squares of a shipped level record's fields in the form the dialog counts.
  static std::vector<std::vector<Qz::Match3SquareView>> RecordSquares(int level) {
    auto text = engine::io::ReadFile(std::string(KV_RESOURCES_DIR) + "/Levels/Level_" +
                                     std::to_string(level) + ".json");
    std::vector<std::vector<Qz::Match3SquareView>> out;
    if (!text) return out;
    const nlohmann::json record = nlohmann::json::parse(*text);
    for (const auto& field : record.at("fields")) {
      out.emplace_back();
      for (const auto& cell : field.at("levelSquares")) {
        const auto& blocks = cell.at("blocks");
        if (blocks.empty())
          out.back().push_back({0, 0, 0, 0});
        else if (blocks.size() == 1)
          out.back().push_back({1, 0, 1, 0});
        else  // the shipped records put only animal blocks on a square
          out.back().push_back({1, static_cast<int32_t>(m3::SquareTypes::SolidAnimalBlock), 1,
                                static_cast<int32_t>(blocks.size()) - 1});
      }
    }
    return out;
  }

  kelvarrow::Match3Home* adapter = nullptr;
  HomeWindow* home = nullptr;
  std::vector<int32_t> notPlayed;
};

TEST_F(Match3HomeTest, ThePreLevelDialogShowsTheLevelRecordsTargetsAndItsStartReachesTheLevelManager) {
  struct Case {
    int counter;
    int level;  // what the level manager gets
    std::vector<std::string> names;
    std::vector<int32_t> counts;
  };
  const Case cases[] = {
      // The targets of each level's target list, the animal's too; a score target lists no stars.
      {12, 12, {"Item_yellow", "Item_red", "chick_I"}, {32, 27, 1}},
      {1, 1, {"bebe_l"}, {1}},
      {150, 100, {"Item_violet", "zora_l"}, {45, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    Reset();
    UseRealLevels();
    notPlayed.clear();
    StartGameWindow* dialog = OpenDialog(c.counter);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->texName, c.names);
    EXPECT_EQ(dialog->texCount, c.counts);
    m3::LevelManager* lm = m3::LevelManager::THIS();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->currentLevel, c.level);
    auto view = adapter->LoadLevel(true);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->level, c.level);
    auto record = RecordSquares(c.level);
    ASSERT_EQ(view->fields.size(), record.size());
    for (size_t f = 0; f < record.size(); ++f) {
      ASSERT_EQ(view->fields[f].levelSquares.size(), record[f].size());
      for (size_t i = 0; i < record[f].size(); ++i) {
        const auto& got = view->fields[f].levelSquares[i];
        const auto& want = record[f][i];
        EXPECT_TRUE(got.block == want.block && got.obstacle == want.obstacle &&
                    got.blockLayer == want.blockLayer && got.obstacleLayer == want.obstacleLayer)
            << "field " << f << " square " << i;
      }
    }
    log_.Clear();
    ASSERT_TRUE(Tap(dialog, "Btn_Yes"));
    // The level manager took the level and plays it on its boards, the home hidden meanwhile.
    EXPECT_EQ(lm->currentLevel, c.level);
    EXPECT_EQ(m3::InitScript::S().openLevel, c.level);
    EXPECT_NE(lm->gameStatus(), m3::GameState::Map);
    EXPECT_FALSE(lm->boards().empty());
    EXPECT_TRUE(notPlayed.empty());
    EXPECT_FALSE(home->isShowing());
    EXPECT_EQ(timer_->recoverTime, 600) << "one life charged";
  }
}

TEST_F(Match3HomeTest, BoostersSoundAndLevelCountReachTheMatch3Side) {
  adapter->SetBoostFlag(Qz::Match3Booster::Package, 1);
  adapter->SetBoostFlag(Qz::Match3Booster::ColorfullBomb, 1);
  adapter->SetBoostFlag(Qz::Match3Booster::ColorfullBomb, 0);
  EXPECT_EQ(m3::HomePort::BeforePlayBoost(101), 0);
  EXPECT_EQ(m3::HomePort::BeforePlayBoost(102), 1);
  EXPECT_EQ(m3::HomePort::BeforePlayBoost(103), 0);
  EXPECT_EQ(adapter->allLevel(), 100);
  adapter->PlayClickSound();
  ASSERT_NE(m3::SoundBase::Instance(), nullptr);
  EXPECT_EQ(m3::SoundBase::Instance()->played, std::vector<std::string>{"click"});
  adapter->SetAnimaMove(false);
  EXPECT_FALSE(m3::HomePort::IsAnimaMove());
  // The falling speed the player state reads while the level manager exists.
  ASSERT_TRUE(Qz::PlayerServices::Get().match3FallingSpeed);
  EXPECT_EQ(Qz::PlayerServices::Get().match3FallingSpeed().value_or(0), 10);
}

TEST_F(Match3HomeTest, ALevelWithoutALifeIsRefusedAndTheTreeHouseShowsAgain) {
  home = OpenHome();
  m3::LevelManager* lm = kelvarrow::Match3Home::Levels();
  struct NoLives : m3::ILevelStore {
    int GetLife() override { return 0; }
  };
  lm->store = std::make_shared<NoLives>();
  manager_->DisShowWnd("HomeWindow");
  engine::io::Prefs::Current().SetInt("OpenLevel", 5);
  adapter->StartGame();
  EXPECT_EQ(notPlayed, std::vector<int32_t>{5});
  EXPECT_EQ(lm->gameStatus(), m3::GameState::Map);
  EXPECT_TRUE(home->isShowing());
}

TEST_F(Match3HomeTest, TheLevelLeavesTheBackKeyOnlyAtTheHomeWithNoLevelMenuUp) {
  EXPECT_TRUE(kelvarrow::LevelLeavesBackKey());
  StartGameWindow* dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Tap(dialog, "Btn_Yes"));
  m3::LevelManager* lm = m3::LevelManager::THIS();
  ASSERT_NE(lm->gameStatus(), m3::GameState::Map);
  EXPECT_FALSE(kelvarrow::LevelLeavesBackKey()) << "in a level the key is the menus'";
  m3::MenuReference* menus = m3::MenuReference::THIS();
  ASSERT_NE(menus, nullptr);
  menus->ReallyQuit()->BackToMap();
  ASSERT_EQ(lm->gameStatus(), m3::GameState::Map);
  EXPECT_TRUE(kelvarrow::LevelLeavesBackKey());
  menus->Settings()->SetShown(true);
  EXPECT_FALSE(kelvarrow::LevelLeavesBackKey()) << "a level menu up at the home closes first";
}

TEST_F(Match3HomeTest, TheBackKeyClosesTheTopWindowAsItsCloseDoesAndQuitsOnlyFromABareSceneWindow) {
  using kelvarrow::BackKeyResult;
  using kelvarrow::PressBackKey;
  engine::ui::WindowTypes::Register<SettingView>("SettingView");
  home = OpenHome();
  Settle();
  EXPECT_EQ(PressBackKey(), BackKeyResult::Quit) << "the bare tree house";

  // The settings dialog closes by its confirm; the tree house stays.
  engine::ui::Window* settings = manager_->ShowPopUp("SettingView", "");
  ASSERT_NE(settings, nullptr);
  Settle();
  EXPECT_EQ(PressBackKey(), BackKeyResult::Pressed);
  Settle();
  EXPECT_FALSE(settings->isShowing());
  EXPECT_TRUE(home->isShowing());

  // The drawer closes before anything quits.
  Qz::HomeUI::SetPage(home->contentPane(), "DePUSH", 1);
  EXPECT_EQ(PressBackKey(), BackKeyResult::Pressed);
  EXPECT_EQ(PageOf(home, "DePUSH"), 0);

  // The pre-level dialog closes by its own close: no level starts.
  StartGameWindow* dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(PressBackKey(), BackKeyResult::Pressed);
  Settle();
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_EQ(m3::LevelManager::THIS()->gameStatus(), m3::GameState::Map);

  // A tutorial line pointing elsewhere covers the close: the key is kept from it, as a tap would be.
  dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  auto* layer = dynamic_cast<GuideView*>(manager_->ShowLayer("GuideView"));
  ASSERT_NE(layer, nullptr);
  layer->ActGuideComp(Find(dialog, "Btn_Yes")->asCom(), 0, 0);
  Settle();
  EXPECT_EQ(PressBackKey(), BackKeyResult::Blocked);
  Settle();
  EXPECT_TRUE(dialog->isShowing());
  manager_->HideLayer("GuideView");
  EXPECT_EQ(PressBackKey(), BackKeyResult::Pressed);
  Settle();
  EXPECT_FALSE(dialog->isShowing());
}

TEST_F(Match3HomeTest, FromPlayThroughAWonFirstLevelAndItsAnimalBackHomeWithTheJuicePaid) {
  // The home windows come back through the start object, as in the game (its start-up road is not
  // this test's: it never starts).
  auto* start = engine::GameObject::Find("GameMain")->AddComponent<Qz::GameMain>();
  start->SetEnabled(false);
  PlayerInfo::SetFragmentNum(0);
  StartGameWindow* dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Tap(dialog, "Btn_Yes"));
  m3::LevelManager* lm = m3::LevelManager::THIS();
  ASSERT_EQ(lm->currentLevel, 1);
  ASSERT_FALSE(home->isShowing());
  // Seeded moves on the board the level builds, until the level is decided.
  engine::Random picks(1);
  for (int frame = 0; frame < 60 * 600; ++frame) {
    const m3::GameState state = lm->gameStatus();
    if (state == m3::GameState::Win || state == m3::GameState::PreFailed ||
        state == m3::GameState::GameOver || state == m3::GameState::BombFailed)
      break;
    auto* board = dynamic_cast<m3::FieldBoard*>(lm->field());
    // Level 1 shows its tutorial first: the first touch, on the item it shows, ends it.
    if (auto* t = m3::TutorialManager::THIS();
        state == m3::GameState::Tutorial && t && t->tutorialShown && board) {
      lm->Touch(board->SquarePosition(t->move.a));
      lm->Release();
    }
    if (state == m3::GameState::Playing && board && board->built() && board->IsSettled() &&
        !lm->DragBlocked()) {
      auto legal = board->core().LegalMoves();
      if (!legal.empty()) board->Swap(legal[picks.Range(0, static_cast<int>(legal.size()))]);
    }
    Step(1);
  }
  ASSERT_EQ(lm->gameStatus(), m3::GameState::Win);
  m3::MenuReference* menus = m3::MenuReference::THIS();
  engine::ui::UIHarness::StepSeconds(1);
  ASSERT_TRUE(menus->MenuComplete()->shown());
  const int juice = EarningData::GetData(1)->earning;
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), juice);
  menus->MenuComplete()->OnFinished();  // a second end of the open animation pays nothing
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), juice);
  // Level 1 frees its animal: its name and picture in the animal menu.
  menus->MenuComplete()->Next();
  auto* anima = menus->GetAnima();
  ASSERT_TRUE(anima->shown());
  std::string name;
  for (int n = 1; n <= CollectData::GetNum(); ++n)
    if (auto row = CollectData::GetData(n); row && row->locked == 1) name = row->trueName;
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(anima->Child("Image/anima")->text(), name);
  EXPECT_EQ(anima->Child("Image/Icon")->icon(), "bebe_l");
  anima->GetAnima();
  Settle();
  EXPECT_EQ(lm->gameStatus(), m3::GameState::Map);
  EXPECT_TRUE(lm->boards().empty());
  EXPECT_TRUE(home->isShowing());
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("OpenLevel", 0), 2);
  EXPECT_GE(engine::io::Prefs::Current().GetInt("Level.001.StarsCount", 0), 1);
  EXPECT_EQ(PlayerInfo::GetFragmentNum(), juice);
}

}  // namespace
}  // namespace kvtest
