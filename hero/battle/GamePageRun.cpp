// The run: set-up from INITGAMEPAGE, the start of play, the frame step, the run's delayed calls and the
// state hash.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "hero/battle/Background.h"
#include "hero/battle/GamePage.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {

// Both end callbacks capture this, so the page has to stay at one address for as long as either
// can be called.
GamePage::GamePage(BattleRandom& rnd) : random(rnd), gcInit(rnd, gameBlocks) {
  // The page answers gcInit's events itself until another receiver is put here;
  // GamePageScene::Awake puts the scene in its place.
  gcInit.events = this;
  hero.fieldHalfWidth = fieldHalfWidth;
  endRun = [this](int type) { gameEnd(type); };
  gameEndAndDelHero = [this] {
    gameEnd(1);
    delHero();
  };
  sceneID = {{1001, 0}, {1002, 1}, {1003, 2}, {1004, 3}};
  InitColumns(startY);
}

// Returns false for a refused request. Only an unknown game also raises leftToHub, which
// GamePageScene::InitGameHandler reads to send the player back and then clears.
bool GamePage::InitGameHandler(const std::vector<int>& args) {
  // Everything is checked before anything changes: a bad request leaves the page as it was.
  if (args.empty() || args.size() > 2) {
    engine::Log::Error("GamePage: INITGAMEPAGE needs a game id and at most a stage, got ", args.size(),
                       " items");
    return false;
  }
  const int gameID = args[0];
  if (!GameConf::GetData(gameID)) {
    engine::Log::Error("GamePage: INITGAMEPAGE game ", gameID,
                       ": table GameConf has no row; back to the hub");
    leftToHub = true;
    return false;
  }
  // A start or continue still waiting from the old run would otherwise fire into the new one.
  CancelRunCalls();
  // 10000 parks the end counter: Frame counts gameTick only while it is below that.
  gameTick = 10000;
  rebornTimes = 0;
  spComboScores = {};
  isSpComboShow = false;
  gameBlocks.DespawnAll();
  ClearEnemies();
  items.clear();
  blasts.clear();
  effects.clear();
  pageAnimState = "idle", cameraShock = shockWhiteShown = false;
  flyPoints.clear();
  gameLevel = gameID;
  gcInit.InitFromFile(gameLevel);
  {
    const int32_t played = ReadKey(Keys::Stage1PlayTimes);
    scoreInstructShown = played == 0;
    WriteKey(Keys::Stage1PlayTimes, played + 1);
  }
  // Read after InitFromFile, since the answer belongs to the game just loaded. InitColumns takes
  // the chosen height further down.
  startY = gcInit.hasBottomThorn() ? startYThorn : startYNoThorn;
  tick = totalScore = stageScore = coinNum = diamondNum = fragNum = levelAccScore = 0;
  scoreBoardText = bigScoreBoardText = coinBoardText = diamondBoardText = fragmentBoardText = fragNumsText =
      "0";
  levelUpScore = gcInit.gc->levelUpScore;
  boss1Show = boss1Defeat = boss2Show = boss2Defeat = boss3Show = boss3Defeat = false;
  boss1Score = 2000000, boss2Score = 50, boss3Score = 100;
  cacheBonusEarnings = 0;
  autoBombCache = true;
  const GameConf& row = *gcInit.gc;
  // Wins in a row shorten the interval down to a floor. With an interval of 100, a step of 5 and a
  // limit of 60, four wins give 80, while ten give 50 and so 60.
  blockInterval =
      std::max(row.blockInterval - ConsecutiveWins * row.blockIntervalDec, row.blockIntervalLimit);
  blockInterval = std::max(1, blockInterval);  // the pattern clock divides by it
  rowBlockInterval = row.rowBlockInterval;
  patternCurLength = 0;
  dieOption = DieOptionType::NONE;
  gameMode = row.gameMode;
  quotaCells.clear();
  if (gameMode == LIMITEDMODE) {
    if (gcInit.limitedCondition.empty())
      engine::Log::Warning("GamePage: game ", gameID, " asks for no fruit; the quota counts as met");
    for (const auto& [kind, count] : gcInit.limitedCondition) {
      QuotaCell cell{kind, count};
      // Colours count from 1, as the cell's picture is fruitImages[kind - 1]. A kind out of range
      // keeps its cell and count and only goes without a picture.
      if (kind < 1 || kind > static_cast<int>(fruitImages.size())) {
        engine::Log::Error("GamePage: game ", gameID, " quota colour ", kind, " has no fruit picture");
        cell.hasPicture = false;
      }
      quotaCells.push_back(cell);
    }
  }
  gains.Flush();  // a new run never drops the last won run's gains
  previousStage = 1;
  runEnded = false;
  rebornTimes = 0;
  dieOption = DieOptionType::NONE;
  dieZoomScale = 1.0f, pageX = pageY = 0, dieZoomSteps = 0;
  heartAlpha = {1, 1, 1, 1, 1}, heartsGreyed = false;
  waitForNextHero = playDieScale = false;
  patternCombineNum = curGPCIIndex = 0;
  curGPCI = nullptr;
  if (args.size() == 2) {
    previousStage = args[1];
  }
  runStage = previousStage;
  hitBlockCount = section = 0;
  isGenerateBlock = false;
  // The props bought for this run change its factors and show on the strip.
  const std::vector<int32_t> used = PlayerInfo::GetUsedProp();
  const std::vector<int> props(used.begin(), used.end());
  gcInit.UseProps(props);
  ShowPropBG(props);
  InitColumns(startY);
  InitHero();
  // The saved hand mode sets the stick's home and the fire mode; the lines below then stop the firing.
  NoticeUI::Broadcast(NoticeID::CHANGECONTROLMODE, {PlayerInfo::GetControlMode()});
  pauseBtn.interactable = false;  // the run has not started
  hero.StopFire();
  if (stickController) stickController->shown = true;
  if (fireImages.size() > 1) autoFireBtn.sprite = fireImages[1];
  comboTopNum = 0, comboTopText = "0";
  isAutoShoot = false;
  controlDir = 0;
  bonusStarts = 0, gameWon = false, bonusShown = ribbonShown = bonusMonkeyShown = false;
  isOnBonusChanged = false, bonusRule = 0;
  // With this false and gameTick parked, Frame steps neither play nor the end count; the run
  // stands still until startGame.
  isPageRunning = false;
  leftToHub = leftToResult = false;
  if (PlayerInfo::GetFirstGamePlay()) {
    // The first battle: the stick comes back with the guide.
    if (stickController) stickController->shown = false;
    // StartByTouch finds the waiting calls by these names, so a name changed here has to change
    // there too.
    WaitSecond(
        3.3, [this] { startGuide(); }, "startGuide");
  } else {
    WaitSecond(
        3.3, [this] { startGame(); }, "startGame");
  }
  return true;
}

// Both waiting calls go before the start, or the timer would call startGame again and restart a
// run already in play.
void GamePage::StartByTouch() {
  // A guide still to come would otherwise show its hint over the running play.
  std::erase_if(delayed_,
                [](const DelayedCall& d) { return d.name == "startGame" || d.name == "startGuide"; });
  startGame();
}

// Shows the stick, and on the first battle also the guide. It does not start play: isPageRunning
// stays as it was until startGame is called.
void GamePage::startGuide() {
  if (stickController) stickController->shown = true;
  if (!PlayerInfo::GetFirstGamePlay()) return;
  isAutoShoot = false;
  // Read before SetControlMode(0) below, so this is still the mode the player had.
  const bool twoHands = PlayerInfo::GetControlMode() != 0;
  if (twoHands) hero.StopFire();
  if (stickController) {
    stickController->SetOffset(twoHands ? -40 : 0);
    stickController->UpdateStickPosToCenter();
  }
  // The guide is played one-handed, and the player keeps that mode.
  PlayerInfo::SetControlMode(0);
  NoticeUI::Broadcast(NoticeID::CHANGECONTROLMODE, {0});
  ++guideShows;
  if (showInstructAtGame) showInstructAtGame(previousStage);
}

// Stamps the start time and begins play. A continue calls restartGame directly, so the stamp stays
// that of the run's first start.
void GamePage::startGame() {
  gcInit.gameStartTime = gcInit.utcSeconds ? gcInit.utcSeconds() : 0;
  pauseBtn.interactable = true;
  restartGame();
}

// Builds the goal texts, for example "12/30" for 12 combined against a goal of 30; game 1003 asks
// totalScoreSettingOf for entry 3. The raised goalTextShows tells SyncScene to copy them to the
// screen.
void GamePage::UpdatePatternCombineNumShow() {
  const int goal = totalScoreSettingOf ? totalScoreSettingOf(gameLevel - 1000) : 0;
  scoreBoardText = bigScoreBoardText = std::to_string(patternCombineNum) + "/" + std::to_string(goal);
  const int n = gcInit.GetSectionLengthByLevelAndChapter(previousStage, section);
  stageLogoLevelText = "Blast <color=#ff2727>" + std::to_string(n) + "</color> Fruits, You Will Win.";
  ++goalTextShows;
}

// Shared by the first start and by a continue, so it must not touch scores or tick. As tick goes
// on from where it was, a continue gets no extra opening pattern in Frame.
void GamePage::restartGame() {
  heroFieldRestores = 0;
  secDesText.clear();
  // Stays 1 outside the time mode; in it, UpdateTimeShow works the fraction out anew.
  stageTimeProgress = 1;
  UpdateTimeShow();
  UpdatePatternCombineNumShow();
  ComputeHitBlockCount();
  isAutoCollect = true;
  hero.shown = true;
  isSpComboShow = false;
  hero.StopFire();
  isAutoShoot = false;
  if (stickController) {
    // The stick's home by the control mode (two hands keep it left of the fire button), centred, shown.
    stickController->SetOffset(PlayerInfo::GetControlMode() != 0 ? -40 : 0);
    stickController->UpdateStickPosToCenter();
    stickController->shown = true;
  }
  // Every start gives the hero a while out of harm's way (and of fire) while the board settles.
  hero.Invincible();
  pauseBtn.interactable = true;
  if (fireImages.size() > 1) autoFireBtn.sprite = fireImages[0];
  isOnBonusChanged = false;
  isPageRunning = true;
  gameTick = 10000;
  playDieScale = false;
  bonusRule = 0;
}

// Brings in the next hero on the same board: clears what threatened the last one, sets the hero up
// again with half the health (5 gives 2, 1 stays 1) and resumes play after a short wait.
void GamePage::InitForNextHero() {
  clearAllGenerateForReborn();
  rebornTimes += 1;
  InitHero();
  // Half of a hero with one heart would be none: the continue always brings at least one back.
  hero.SetHealth(std::max(1, hero.GetHealth() / 2));
  hero.SetPosition({static_cast<float>(hero.heroStartX), static_cast<float>(hero.heroStartY + 50)});
  hero.RestoreHealth();
  hero.Invincible();
  WaitSecond(
      0.1, [this] { restartGame(); }, "restartGame");
}

// The blocks stay. Raising rebornClears makes the next SyncScene clear the matching objects from
// the scene.
void GamePage::clearAllGenerateForReborn() {
  for (const auto& s : shots_)
    if (s->active()) DespawnShot(*s);
  hitSteps_.clear();
  items.clear();
  flyPoints.clear();
  ClearEnemies();
  ++rebornClears;
}

// Queues an action for AdvanceDelayedCalls. The waits count down by Frame's dt, and a new run's
// set-up drops those still queued.
void GamePage::WaitSecond(double seconds, std::function<void()> action, std::string name) {
  DelayedCall call;
  call.wait.Start(seconds);
  call.action = std::move(action);
  call.name = std::move(name);
  delayed_.push_back(std::move(call));
}

// Clearing the list is not enough when the set-up itself runs inside a delayed call, as the rest
// of that batch has already left the list; the new generation number stops it.
void GamePage::CancelRunCalls() {
  delayed_.clear();
  ++runGeneration_;
}

// Works in two passes: first the due actions are moved out of the list, then they run. An action
// may call WaitSecond, which can move the list's storage, so none runs while the list is being
// walked.
void GamePage::AdvanceDelayedCalls(double dt) {
  const uint64_t gen = runGeneration_;
  const size_t n = delayed_.size();
  std::vector<std::function<void()>> due;
  for (size_t i = 0; i < n; ++i)
    if (delayed_[i].wait.Count(dt)) due.push_back(std::move(delayed_[i].action));
  std::erase_if(delayed_, [](const DelayedCall& d) { return !d.wait.running; });
  for (auto& action : due) {
    if (runGeneration_ != gen) return;  // a set-up inside an earlier call: the old run's calls are gone
    if (action) action();
  }
}

// Steps the rules only when not paused, then moves hero, blocks, shots, enemies and items in
// either case. Delayed calls come last, so a set-up among them never changes the run halfway
// through a step.
void GamePage::Frame(double dt, double unscaledDt) {
  StartItems();
  clock += dt;
  if (dt > 0) lastFrameDt_ = dt;
  gains.Advance(dt);
  // What the scene had to make of the last frame it has made (a run without a scene keeps nothing).
  blasts.clear(), effects.clear();
  if (!isPause) {
    if (!isPageRunning) {
      if (gameTick < 10000) {
        gameTick += 1;
        // While playDieScale holds, the counter is set back by one and meets this value again next
        // frame, so leaving waits for the zoom. Afterwards it counts on to 10000 and does not
        // match again.
        if (gameTick == gameEndShowTime) {
          if (playDieScale) {
            gameTick = gameEndShowTime - 1;
          } else {
            ++localPlayTimes;
            (endInfo.isWin ? leftToResult : leftToHub) = true;
          }
        }
      }
    } else {
      if (gameMode == TIMEMODE) {
        UpdateTimeShow();
        if (gcInit.isGameEndByTime()) startBonusTime();
      }
      const int before = tick;
      tick += 1;
      // The first frame always brings a pattern, then each multiple of the interval: with 90,
      // ticks 1, 90 and 180.
      if (before == 0 || tick % blockInterval == 0) {
        GenerateAPattern(false, false, false);
        if (isGenerateBlock) {
          Audio("GP_BLOCKSHOW");
          isGenerateBlock = false;
        }
      }
      if (tick % stopShockInterval == 0) {  // whatever shake runs, the page is set still again
        pageAnimState = "idle";
        cameraShock = false;
      }
      auto trace = [this](const char* step) {
        if (frameTrace) frameTrace->push_back(step);
      };
      recoverWrongBlocks();
      UpdateBlocks();
      recoverWrongBlocks();
      trace("board");
      updateMonsters();
      trace("updateMonsters");
      UpdateInfo();
      trace("UpdateInfo");
      // The score level lasts until this countdown reaches 0; a value already at 0 leaves
      // curScoreLevel alone.
      if (lastScoreTick > 0) {
        lastScoreTick -= 1;
        if (lastScoreTick == 0) curScoreLevel = 0;
      }
      updateBoardUpdate();
      trace("updateBoardUpdate");
      updateBackground();
      trace("updateBackground");
      if (tick % 3 == 0) avoidHeroInsideBlock();
      avoidHeroOutsideGame();
      keepHeroInsideField();
      trace("avoidHero");
      UpdateSpecialComboBar(static_cast<float>(dt));
      trace("specialCombo");
      KeyboardStep();
    }
  }
  hero.Update(dt);
  for (Block* b : gameBlocks.All())
    if (b->active) b->Tick(dt);
  AdvanceShots(dt);
  AdvanceEnemies(dt);
  AdvanceItems(dt);
  gcInit.CountPlayTime(dt, unscaledDt);
  AdvanceDelayedCalls(dt);
}

// The bar is the time left over the whole length, which this mode keeps in levelUpScore: 15 of 60
// gives 0.25. A length of 0 gives an empty bar instead of a division by zero.
void GamePage::UpdateTimeShow() {
  if (gameMode != TIMEMODE) return;
  const int r = gcInit.getGamePlayTime();
  const int whole = gcInit.gc ? gcInit.gc->levelUpScore : 0;
  if (const std::string shown = std::to_string(r); shown != stageTimeText) stageTimeText = shown;
  stageTimeProgress = whole > 0 ? static_cast<float>(r) / static_cast<float>(whole) : 0.0f;
}

// The hook is set by GamePageScene::BindBacks; a run without a scene has nothing to sweep.
void GamePage::updateBoardUpdate() {
  if (sweepBoardUpdates) sweepBoardUpdates();
}

void GamePage::updateBackground() {
  if (curBack) curBack->UpdatePosition(hero.position().x, hero.position().y);
}

namespace {
// Hashes byte by byte, xor then multiply, taking the low byte first by shifts, so the result does
// not depend on the machine's byte order.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint8_t>(v >> (8 * i));
      h *= 1099511628211ull;
    }
  }
  // Rounds to thousandths, so 1.2344 goes in as 1234 and 1.2346 as 1235; smaller drift in a
  // position mostly leaves the hash alone.
  void AddMilli(double v) { Add(static_cast<int64_t>(std::llround(v * 1000.0))); }
};
}  // namespace

// Folds the run's state into one number for comparing two runs. The order of the Add calls is part
// of the result: moving, adding or dropping one changes the hash of every run.
uint64_t GamePage::StateHash() const {
  Fnv f;
  for (int c = 0; c < static_cast<int>(blocks.size()); ++c) {
    f.Add(c);
    f.Add(blockStopIndex[c]);
    f.Add(blockYVals[c]);
    for (const Block* b : blocks[c]) {
      f.Add(b->blockType), f.Add(b->blockColor), f.Add(b->health), f.Add(b->isStop ? 1 : 0), f.AddMilli(b->y);
    }
  }
  for (int v : {tick, totalScore, stageScore, coinNum, diamondNum, fragNum, collectNum, hitBlockCount,
                patternCombineNum, patternCurLength, curGPCIIndex, generateCount, comboTopNum, curScoreLevel,
                lastScoreTick, spComboScores[0], bonusRule, cacheBonusEarnings, isPageRunning ? 1 : 0})
    f.Add(v);
  f.AddMilli(hero.position().x), f.AddMilli(hero.position().y), f.Add(hero.GetHealth());
  for (const auto& s : shots_)
    if (s->active()) f.AddMilli(s->body->position().x), f.AddMilli(s->body->position().y), f.Add(s->power);
  f.Add(gameBlocks.ActiveCount());
  for (const Block* b : gameBlocks.All())
    if (b->active) f.Add(b->bId), f.AddMilli(b->x), f.AddMilli(b->y);
  for (const auto& i : items) f.Add(static_cast<int64_t>(i.templateName.size())), f.Add(i.amount);
  // Enemies only add to the hash while there are some: a run without them hashes as before.
  for (const auto& m : monsters) f.AddMilli(m->position().x), f.AddMilli(m->position().y), f.Add(m->health);
  for (const auto& b : enemyShots_)
    if (b->active) f.AddMilli(b->body->position().x), f.AddMilli(b->body->position().y), f.Add(b->power);
  if (boss) f.AddMilli(boss->position().x), f.Add(boss->health);
  // Two runs that look alike but have drawn a different number of random values would part later;
  // this tells them apart now.
  f.Add(static_cast<int64_t>(random.Position()));
  return f.h;
}

}  // namespace Qz
