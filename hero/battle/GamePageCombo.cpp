// The combo display: a removal's score in digits at the hit, the counter, the level and the special bar.
#include <string>

#include "hero/battle/GamePage.h"

namespace Qz {

// Turns a block removal into what the combo display shows: the counter goes up on each call, and a
// score of at least 1 is split into digits placed left to right with a plus sign in front. A score
// of 3 or more also raises the level, capped at the last combo animation, and refills its tick.
// The special bar runs beside this: ShowSpecialCombo adds to a running total and flags a restart,
// and UpdateSpecialComboBar counts the window down and clears the total when it runs out.
void GamePage::ShowCombo(float x, float y, int score) {
  comboTopNum += 1;
  comboTopText = std::to_string(comboTopNum);
  ++comboShows;
  comboDigits = 0;
  Audio("GP_COMBOSHOW");
  if (score >= 1) {
    comboNumTexts[0] = "+";
    std::vector<int> figures;
    if (score >= 1000) {
      figures = {score / 1000, score / 100 % 10, score / 10 % 10, score % 10};
    } else if (score >= 100) {
      figures = {score / 100, score / 10 % 10, score % 10};
    } else if (score >= 10) {
      figures = {score / 10, score % 10};
    } else {
      figures = {score};
    }
    float at = comboNumX[0];
    for (size_t i = 0; i < figures.size(); ++i) {
      // The digit 1 takes a narrower step, so a score of 115 advances by 8, 8 and 11.
      at += figures[i] == 1 ? 8.0f : 11.0f;
      comboNumTexts[i + 1] = std::to_string(figures[i]);
      comboNumX[i + 1] = at;
    }
    comboDigits = static_cast<int>(figures.size());
    static constexpr float kBaseX[] = {0, 22.5f, 15.0f, 7.5f, 0.0f};
    comboNumBaseX = kBaseX[figures.size()];
    if (score >= 3) {
      curScoreLevel = std::min(curScoreLevel + 1, comboAnimCount - 1);
      ++comboLevelRises;
      lastScoreTick = comboInterval;
      comboNumBaseY = 27;
    } else {
      comboNumBaseY = 0;
    }
  } else {
    comboNumBaseY = 0;
  }
  comboBaseX = x, comboBaseY = y;
}

void GamePage::ShowSpecialCombo(int score) {
  spComboScores[0] += score;
  const int total = spComboScores[0];
  // A total of 21 to 30 picks text 1, 31 or more picks text 2.
  spComboShownText = total > 30 ? 2 : total > 20 ? 1 : 0;
  isSpComboShow = true;
  isResetComboTime = true;
}

void GamePage::UpdateSpecialComboBar(float dt) {
  if (!isSpComboShow) {
    spComboTick = SP_COMBO_TICK;
    spComboScores[0] = 0;
    return;
  }
  // The flag is used up here, so a new special combo restarts the full window instead of adding to
  // what is left.
  if (isResetComboTime) isResetComboTime = false, spComboTick = SP_COMBO_TICK;
  spComboTick -= dt;
  if (spComboTick <= 0) {
    spComboTick = SP_COMBO_TICK;
    isSpComboShow = false;
    spComboScores[0] = 0;
  }
}

}  // namespace Qz
