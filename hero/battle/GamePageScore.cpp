// The score, the fly points that carry gains to their boards, and the hero's hearts.
#include "engine/core/Log.h"
#include "hero/battle/GamePage.h"

namespace Qz {

// Outside SCOREMODE just the three running totals change. In SCOREMODE the boards, stage progress,
// hero level and award follow too, and a stage rise is handled last, once every total and text is
// up to date.
void GamePage::AddScore(int count) {
  if (gameMode != SCOREMODE) {
    totalScore += count, stageScore += count, comboScore += count;
    return;
  }
  // Score mode levels are numbered from 1000, so a gameLevel of 1003 asks the tables about 3.
  const int n = gameLevel - 1000;
  auto level = [&](int score) { return stageLevelOf ? stageLevelOf(n, score) : 0; };
  // Must be read before the gain is added, since the comparison at the end detects a rise. A gain
  // that lifts the level from 1 to 3 still calls ShowStageLevelUp once.
  previousStage = level(totalScore);
  totalScore += count, stageScore += count, comboScore += count;
  const int s = level(totalScore);
  scoreBoardText = bigScoreBoardText = std::to_string(totalScore);
  stageLogoLevelText = std::to_string(s);
  stageScoreProgress = stageProgressOf ? stageProgressOf(n, totalScore) : 0.0f;
  levelAccScore += count;
  // The excess over the threshold is dropped: one level a crossing, however large the gain.
  if (levelAccScore >= levelUpScore) {
    // With a threshold of 100 and 90 gathered, a gain of 250 gives one LevelUp and starts again
    // from 0.
    levelAccScore = 0;
    hero.LevelUp();
  }
  if (count >= heroAwardScore1) hero.startAward();
  if (s > previousStage) ShowStageLevelUp();
}

void GamePage::ShowStageLevelUp() {
  engine::Log::Debug("<<<<< On ShowStageLevelUp");
  ++stageLevelUps;
  if (endRun) endRun(0);
  Audio("GP_LEVELTEXTSHOW");
}

// Queues the flight alone: coinNum is not touched here, nor are the matching counts in the two
// methods below.
void GamePage::AddCoinFlyPoint(float x1, float y1, int num) {
  flyPoints.push_back({coinBoardTag, num, 0, x1, y1});
}
void GamePage::AddDiamondFlyPoint(float x1, float y1, int num) {
  flyPoints.push_back({diamondBoardTag, num, 0, x1, y1});
}
void GamePage::AddFragFlyPoint(float x1, float y1, int num) {
  flyPoints.push_back({fragmentBoardTag, num, 0, x1, y1});
}

// Both tags must belong together, or nothing flashes and the result is false. The score branch is
// the one that adds the point's value; the coin, diamond and fragment boards print the current
// count instead, so two coin points landing in turn with coinNum at 30 both write 30.
bool GamePage::FlyPointArrived(const std::string& flyTag, int point, const std::string& boardTag) {
  bool matched = true;
  // The counts were raised when the gains were taken; a board only catches up with them here.
  if (boardTag == scoreBoardTag && flyTag == scoreFlyPointTag) {
    ++boardFlashes;
    AddScore(point);
    Audio("GP_SCOREFLY");
  } else if (boardTag == coinBoardTag && flyTag == coinFlyPointTag) {
    ++boardFlashes;
    coinBoardText = std::to_string(coinNum);
    Audio("SP_COINFLY");
  } else if (boardTag == diamondBoardTag && flyTag == diamondFlyPointTag) {
    ++boardFlashes;
    engine::Log::Debug("hit fragment board");
    diamondBoardText = std::to_string(diamondNum);
    Audio("SP_DIAMONDFLY");
  } else if (boardTag == fragmentBoardTag && flyTag == fragFlyPointTag) {
    ++boardFlashes;
    fragmentBoardText = std::to_string(fragNum);
    Audio("SP_COINFLY");
  } else if (boardTag == stageScoreBoardTag && flyTag == blockFlyPointTag) {
    ++boardFlashes;
    Audio("SP_COINFLY");
  } else {
    matched = false;
  }
  if (matched) boardBlinks.push_back(boardTag);
  fragNumsText = std::to_string(fragNum);
  return matched;
}

// The second pass must follow the first because it overrides spent hearts the hero doesn't own.
// Health 2 of 3 gives two lit, one spent and two not owned.
void GamePage::UpdateInfo() {
  const int h = hero.health;
  if (h >= 0)
    for (int i = 0; i < 5; ++i) healthImgs[i] = i < h ? heartLit : heartSpent;
  const int m = hero.GetMaxHealth();
  if (m >= 1)
    for (int i = 0; i < 5; ++i) {
      if (i < m) {
        healthImgs[i].a = 1.0f;
      } else {
        healthImgs[i] = heartNotOwned;
      }
    }
}

}  // namespace Qz
