// The end of a run: the result record, win or loss by the level's mode, the unlock, the streak, the
// gains write; the death protocol with the continue page and the death zoom of a quit.
#include <algorithm>
#include <string>

#include "config/GameConf.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageType.h"
#include "hero/battle/PauseObject.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

namespace Qz {

namespace {
constexpr double kGainsWriteDelay = 3.0;  // game seconds between the end and the gains write
constexpr int kDieZoomSteps = 60;
// The page's size in the field units of the hero's place, which the zoom's offset follows.
constexpr float kPageWidth = 720 / engine::physics::kPhysicsUnitsPerFieldUnit;
constexpr float kPageHeight = 1280 / engine::physics::kPhysicsUnitsPerFieldUnit;
}  // namespace

void GainsWrite::Schedule(const GameEndInfo& info, double seconds) {
  Flush();  // an older result still pending is written first, never dropped
  info_ = info;
  pending_ = true;
  wait_.Start(seconds);
}

void GainsWrite::Advance(double dt) {
  if (pending_ && wait_.Count(dt)) Write();
}

void GainsWrite::Flush() {
  if (pending_) Write();
}

void GainsWrite::Write() {
  pending_ = false;
  wait_.Stop();
  ++writes;
  if (write)
    write(info_);
  else
    PlayerInfo::UpdateGamePlayerInfo(info_);
  engine::Log::Debug("延时3秒", info_.fragmentInc);
}

int GamePage::LastStage() {
  return GameConf::GetNum() - 1;
}

void GamePage::gameEnd(int type) {
  if (stickController) stickController->shown = false;
  if (type != 0 && type != OPTIONQUIT && rebornTimes == 0) {
    engine::Log::Debug("gameEnd !!! Use next hero");
    return;
  }
  if (!isPageRunning || runEnded) return;
  engine::Log::Debug(std::string(483, '*'));
  isPageRunning = false;
  gameTick = 0;
  gcInit.isGameEnd = true;
  runEnded = true;

  const int rowGameID = gcInit.GetGameID() ? gcInit.GetGameID() : gameLevel;
  int outcome = type;
  if (gameMode == SCOREMODE) {
    outcome = totalScore <= PlayerInfo::GetStageScore(rowGameID % 1000) ? 1 : 0;
  } else if (gameMode == TIMEMODE) {
    // Only the time running out (an end of type 0) with the hero standing wins; the exit button after a
    // continue is a loss as in the other goal modes.
    outcome = (type == 0 && hero.GetHealth() > 0) ? 0 : 1;
  } else if (gameMode == PATTERNNUMMODE && rowGameID < BONUS_LV && totalScoreSettingOf) {
    // A chapter run's pattern count stops at the chapter's goal (the bonus patterns are not capped).
    patternCombineNum = std::min(patternCombineNum, totalScoreSettingOf(rowGameID % 1000));
  }
  gcInit.getGamePlayTime();
  GameEndInfo info;
  info.isWin = outcome == 0;
  info.gameMode = gameMode;
  info.curGameLevel = gameLevel;
  info.chapterID = gameLevel % 1000;
  info.coinInc = coinNum;
  info.diamondInc = diamondNum;
  info.fragmentInc = fragNum;
  info.collectNum = collectNum;
  info.patternCombineNum = patternCombineNum;
  info.playTime = gcInit.getGamePlayTime() + 1;
  info.selectLv = previousStage;
  info.totalScore = gameMode == SCOREMODE ? totalScore : gameMode == PATTERNNUMMODE ? patternCombineNum : 0;
  endInfo = info;
  if (info.isWin) PlayerInfo::SetConsecutiveWins(Qz::AddClamped(PlayerInfo::GetConsecutiveWins(), 1));
  if (StatsModule* stats = StatsModule::Instance())
    stats->OnGameEndEvent(previousStage, fragNum, info.isWin ? 1 : 0, 0);
  engine::Log::Debug("gameEnd ", info.isWin ? "True" : "False");
  engine::Time::SetTimeScale(2);
  hero.HeroGameEnd();
  // A lost run keeps nothing of its gains; a won one has them written once.
  if (info.isWin) gains.Schedule(endInfo, kGainsWriteDelay);
  if (gameMode == TIMEMODE) {
    endInfo.totalScore = patternCombineNum;
    if (GameEndInfo* pending = gains.PendingInfo()) pending->totalScore = patternCombineNum;
    playDieScale = false;
  }
  ClearButtonClicks();
  if (info.isWin) {
    const auto saved = PlayerInfo::GetGameLv(1001);
    if ((!saved || saved->lv <= previousStage) && previousStage + 1 <= LastStage())
      PlayerInfo::SetGameLv(1001, previousStage + 1);
  }
}

void GamePage::ClearButtonClicks() {
  // The pointer entries stay: only the click listeners go.
  for (BattleButton* b :
       {&leftBtn, &rightBtn, &fireBtn, &jumpBtn, &skillBtn, &autoFireBtn, &gmBtn, &guideBtn})
    b->clicks.clear();
}

void GamePage::GameEndHandler() {
  gameTick = 10000;
  isPageRunning = false;
  engine::Time::SetTimeScale(2);
  hero.HeroGameEnd();
  hero.SetHealth(10000);
  hero.SetPosition({1000, 1000});
  ClearButtonClicks();
}

void GamePage::delHero() {
  if (waitForNextHero) return;
  waitForNextHero = true;
  checkUserDieOption();
}

void GamePage::checkUserDieOption() {
  WaitSecond(
      1.0,
      [this] {
        PauseForPage();
        NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::PAUSEPAGE});
        NoticeUI::Broadcast(NoticeID::INITDIEPAGE, {gameLevel, runStage});
      },
      "DelayCheckUserDieOption");
}

void GamePage::DieZoomStep(int i) {
  if (i < kDieZoomSteps) {
    dieZoomScale = 1.0f + static_cast<float>(i) / kDieZoomSteps;
    pageX = std::clamp(pageX - hero.position().x / kDieZoomSteps, -0.25f * kPageWidth, 0.25f * kPageWidth);
    pageY = std::clamp(pageY - hero.position().y / kDieZoomSteps, -0.25f * kPageHeight, 0.25f * kPageHeight);
    ++dieZoomSteps;
    WaitSecond(
        1.0 / 180.0, [this, i] { DieZoomStep(i + 1); }, "dieZoom");
    return;
  }
  WaitSecond(
      0.1,
      [this] {
        playDieScale = false;
        engine::Time::SetTimeScale(1.5f);
        waitForNextHero = false;
      },
      "dieZoomEnd");
}

void GamePage::startBonusAnim() {
  bonusMonkeyShown = false;
  ++bonusEndPlays;
}

void GamePage::resumeAll() {
  engine::Time::SetTimeScale(1.5f);
  PauseObject::ResumeEvery();
  isPause = false;
  hero.isPause = false;
}

void GamePage::DieOptionHandler(NoticeID, const NoticeArgs& objects) {
  const int* option = objects.empty() ? nullptr : std::any_cast<int>(&objects[0]);
  const DieOptionType* typed = objects.empty() ? nullptr : std::any_cast<DieOptionType>(&objects[0]);
  if (!option && !typed) {
    engine::Log::Error("GamePage: DIEOPTION needs a DieOptionType first; nothing changes");
    return;
  }
  DieOptionType answer = typed ? *typed : static_cast<DieOptionType>(*option);
  if (answer == DieOptionType::CONTINUE && runEnded) {
    // The run's result is built (and its gains may be pending): an ended run is not taken up again.
    engine::Log::Warning("GamePage: the run has ended; a continue is taken as giving up");
    answer = DieOptionType::QUIT;
  }
  dieOption = answer;
  if (answer == DieOptionType::QUIT) {
    if (objects.size() > 1)
      if (const int* second = std::any_cast<int>(&objects[1]); second && *second > 1)
        PlayerInfo::SetConsecutiveWins(0);
    gameEnd(OPTIONQUIT);
    // The death zoom.
    engine::Log::Debug(std::string(168, '#'));
    const int m = hero.GetMaxHealth();
    if (m >= 1) {
      heartsGreyed = true;
      for (int i = 0; i < 5; ++i) heartAlpha[i] = i < std::min(m, 5) ? 1.0f : 0.0f;
    }
    playDieScale = true;
    hero.SetHeroIsConfirmDie(true);
    engine::Time::SetTimeScale(0.5f);
    dieZoomScale = 1.0f;
    dieZoomSteps = 0;
    DieZoomStep(0);
  } else if (answer == DieOptionType::CONTINUE) {
    engine::Log::Debug(std::string(168, '#'));
    playDieScale = true;
    hero.Reborn();
    gcInit.isGameEnd = false;
    gcInit.StartCountPlayTime();
    InitForNextHero();
    waitForNextHero = false;
  }
}

}  // namespace Qz
