// The battle page of the hero mode and the controller of a run: it owns the board (ten columns of
// blocks), spawns the patterns, moves and lands the blocks, turns hero shots into group damage and
// removals, scores them and shows the combo. Actors report; this class decides every consequence.
//
// This is the rules core of the page: plain objects and numbers, no scene objects, so a test states a
// board as a text grid and drives it with fixed frames, and a benchmark runs it fast. The scene layer
// (the page's scene object "GamePage" under resources/Hero/) shows this state and forwards the contact
// reports to the handlers below. Sources are by concern: GamePageBoard.cpp (columns, falling, landing,
// repair), GamePagePatterns.cpp (pattern spawning), GamePageHits.cpp (hits and groups),
// GamePageRemoval.cpp (removal, rewards, score, bonus start), GamePageCombo.cpp (combo display),
// GamePageRun.cpp (run set-up, frame step, delayed calls, state hash).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/GamePatternCombineInfo.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/BattleRandom.h"
#include "hero/battle/Block.h"
#include "hero/battle/BlockPool.h"
#include "hero/battle/Boss.h"
#include "hero/battle/Bullet.h"
#include "hero/battle/EnemyShot.h"
#include "hero/battle/GameConfInit.h"
#include "hero/battle/Hero.h"
#include "hero/battle/Monster.h"
#include "hero/battle/Qzstick.h"
#include "player/PlayerRecords.h"

namespace Qz {

enum GameModeType : int { SCOREMODE = 1, PATTERNNUMMODE = 2, TIMEMODE = 3, LIMITEDMODE = 4 };
enum class DieOptionType : int { NONE = 0, QUIT = 1, CONTINUE = 2 };

// A won run's coins, juice and diamonds go into the player state exactly once: when the wait after the
// end runs out, or at once when the player leaves the battle first. It outlives page changes and run
// set-ups, which only bring the write forward; a lost run schedules nothing.
class GainsWrite {
 public:
  // The write itself; by default the player state's UpdateGamePlayerInfo.
  std::function<void(const GameEndInfo&)> write;
  void Schedule(const GameEndInfo& info, double seconds);
  // Game seconds passed (the time scale's share); the write runs when the wait is over.
  void Advance(double dt);
  // The player leaves: a pending write runs now.
  void Flush();
  bool Pending() const { return pending_; }
  // The result still to be written, to be amended by what the page shows before it leaves; null when
  // nothing is pending.
  GameEndInfo* PendingInfo() { return pending_ ? &info_ : nullptr; }
  int writes = 0;

 private:
  void Write();
  bool pending_ = false;
  GameEndInfo info_;
  GameWait wait_;
};

// What the hero touched, as the scene sees the other object: its tag, the components it carries, its
// place and size (local units). A test needs both the tag and the component.
class Background;

struct SpawnedItem {
  std::string templateName;  // "healItem", "wildItem", "frag", "coin", "diamond"
  int amount = 0;
  float x = 0, y = 0;
  bool active = true;
  int wildTime = 0, wildPower = 0;  // a wild item's
  bool pooled = true;               // false: a copy, destroyed (not returned) when it is done
  bool credited = false;            // the hero has had its gain
  double age = 0;                   // game seconds since the spawn
  bool shown = true;                // its picture, off during the blink's flashes
  // Its object's throw (physics units per second): the spawn's, then, on the object's first start,
  // the narrower one. `throws` counts them, so a scene sets the body moving once per throw.
  float vx = 0, vy = 0;
  int throws = 0;
  int slot = -1;              // its object among the pooled objects of its template; -1 a copy
  bool startPending = false;  // its object has not started yet
  uint64_t id = 0;            // this life of the item (0: not yet on the board)
};

struct Touched {
  std::string tag;
  Block* block = nullptr;  // a Block component: a board block, or the top wall's
  bool thorn = false;      // a BlockThorn component
  bool mire = false;       // a BlockMire component
  bool gas = false;        // a BlockGas component
  bool image = false;      // an image (the floor)
  bool blast = false;      // a TrueBombHurt component
  int blastPower = 0;
  float x = 0, y = 0, w = 0, h = 0;
  SpawnedItem* item = nullptr;         // a pick-up's component
  bool hero = false;                   // a Hero component
  Monster* monster = nullptr;          // a Monster component
  EnemyBullet* enemyBullet = nullptr;  // an EnemyBullet component
  Boss* boss = nullptr;                // a Boss component
  Bullet* shot = nullptr;              // a hero shot's component
  // A board block as the hero meets it: tag "Block", its place, the template's 18 x 18.
  static Touched Of(Block* b) {
    Touched t;
    t.tag = "Block", t.block = b, t.x = b->x, t.y = b->y, t.w = Block::kHeight, t.h = Block::kHeight;
    return t;
  }
};

// An on-screen button as the hero set-up binds it: click listeners, and one pointer trigger whose
// entries (down or up) fire whether or not the button is interactable.
struct BattleButton {
  std::string name;
  bool interactable = true;
  std::vector<std::function<void()>> clicks;
  bool hasTrigger = false;
  struct Entry {
    bool down;
    std::function<void()> action;
  };
  std::vector<Entry> entries;
  std::string sprite;  // the auto-fire button's picture
  void Click() const;
  void PointerDown() const;
  void PointerUp() const;
};

// An object the page spawned from "GamePageObjPool" (items) until the pick-ups land.

// One step of a screen shake: the seconds before it (0: at once), and what it does (false ends the shake).
struct ShakeStepFn {
  double wait;
  std::function<bool()> action;
};

// A blast the page placed where a bomb went off (the scene makes its object): 0 a true bomb's, 1 the
// bomb or bonus blast.
struct BlastPlaced {
  int bombType;
  float x, y;
  bool laser = false;  // the laser's blast (tag "TrueLaserBombHurt")
};

// An effect object the page placed (the scene takes it from the pool of its template): the removal
// puff "blockBomb", the debris "blockFrag1".."blockFrag4".
struct EffectPlaced {
  std::string templateName;
  float x, y;
};

// A delayed call of the run (WaitSecond, the bonus chain, startGame): cancelled by every set-up.
struct DelayedCall {
  GameWait wait;
  std::function<void()> action;
  std::string name;
};

class GamePage : public BlockEvents, public HeroEvents, public MonsterEvents, public BossEvents {
 public:
  // Constants.
  static constexpr int gameWidth = 172;
  static constexpr int numCol = 10;
  static constexpr int startYThorn = -35;
  static constexpr int startYNoThorn = -37;
  static constexpr int gameTop = 120;
  static constexpr int blockTop = 95;
  static constexpr int colMaxBlocks = 9;
  static constexpr int blockBottom = -82;
  static constexpr int gameEndShowTime = 60;
  static constexpr int comboInterval = 100;
  static constexpr int OPTIONQUIT = -10;
  static constexpr int BONUS_LV = 2000;
  static constexpr int SP_COMBO_TICK = 20;
  static constexpr int kColumnFull = 10;  // a pattern puts no block into a column holding this many

  // Collision tags.
  static constexpr const char* topWallTag = "topWall";
  static constexpr const char* leftWallTag = "leftWall";
  static constexpr const char* rightWallTag = "rightWall";
  static constexpr const char* blockTag = "Block";
  static constexpr const char* bottomWallTag = "wallBottom";
  static constexpr const char* blockThornTag = "BlockThorn";
  static constexpr const char* blockMireTag = "BlockMire";
  static constexpr const char* blockGasTag = "BlockGas";
  static constexpr const char* healItemTag = "buffItem";
  static constexpr const char* wildItemTag = "buffItem";
  static constexpr const char* coinItemTag = "Coin";
  static constexpr const char* diamondItemTag = "Diamond";
  static constexpr const char* fragItemTag = "Fragment";
  static constexpr const char* bulletTag = "Bullet";
  static constexpr const char* enemyBulletTag = "EnemyBullet";
  static constexpr const char* heroTag = "Player";
  static constexpr const char* monsterTag = "Monster";
  static constexpr const char* diamondBoardTag = "StageDiamondBoard";
  static constexpr const char* fragmentBoardTag = "StageFragmentBoard";
  static constexpr const char* coinBoardTag = "StageCoinBoard";
  static constexpr const char* scoreBoardTag = "StageScoreBase";
  static constexpr const char* stageScoreBoardTag = "StageStageScoreBase";
  static constexpr const char* scoreFlyPointTag = "ScoreFlyPoint";
  static constexpr const char* coinFlyPointTag = "CoinFlyPoint";
  static constexpr const char* diamondFlyPointTag = "DiamondFlyPoint";
  static constexpr const char* fragFlyPointTag = "FragFlyPoint";
  static constexpr const char* blockFlyPointTag = "BlockFlyPoint";
  static constexpr const char* trueBombHurtTag = "TrueBombHurt";
  static constexpr const char* trueLaserBombHurtTag = "TrueLaserBombHurt";
  static constexpr const char* bossTag = "Boss";

  explicit GamePage(BattleRandom& random);
  ~GamePage() override = default;

  // ---- Run state (declared order; constructor defaults) ----
  bool isPause = false;  // the pause flag every pause-aware object carries
  int startY = -81;
  bool isPageRunning = false;
  Qz::GameEndInfo endInfo;
  int gameTick = 10000;
  int tick = 0;
  int totalScore = 0, stageScore = 0, comboScore = 0;
  int coinNum = 0, diamondNum = 0, fragNum = 0, collectNum = 0;
  int levelAccScore = 0, levelUpScore = 5;
  bool boss1Show = false, boss1Defeat = false, boss2Show = false, boss2Defeat = false, boss3Show = false,
       boss3Defeat = false;
  int boss1Score = 20, boss2Score = 50, boss3Score = 100;
  int heroAwardScore1 = 6000;
  int bonusEarnings = 0, cacheBonusEarnings = 0;
  int rowBlockInterval = 1000;
  int blockInterval = 100;
  int stopShockInterval = 20;
  int patternCurLength = 0;
  int patternCombineNum = 0;
  std::shared_ptr<const GamePatternCombineInfo> curGPCI;
  int curGPCIIndex = 0;
  bool waitForNextHero = false;
  bool playDieScale = false;
  int lastScoreTick = 0, curScoreLevel = 0;
  int gameLevel = 1;
  int gameMode = SCOREMODE;
  bool isGenerateBlock = false;
  std::vector<std::vector<Block*>> blocks;
  std::vector<int> blockStopIndex;
  std::map<int, int> xValIndex;
  std::map<int, int> sceneID;
  std::vector<int> blockXVals;
  std::vector<int> blockYVals;
  int screenShockTime = 0;
  float origScaleX = 0, origScaleY = 0;
  int previousStage = 1;
  int runStage = 1;  // the stage the run was set up with (a restart starts it again)
  int localPlayTimes = 0;
  DieOptionType dieOption = DieOptionType::NONE;
  int enableOnce = 0;
  int controlDir = 0;
  bool isJump = false;
  bool isAutoShoot = true;
  int hitBlockCount = 0;
  int section = 0;
  int rebornTimes = 0;
  bool isOnBonusChanged = false;
  bool isAutoCollect = true;
  int bonusRule = 0;
  float spComboTick = 20;
  bool isSpComboShow = false, isResetComboTime = false;
  bool isFirst = true;
  int generateCount = 0;
  int comboTopNum = 0;
  std::array<int, 5> spComboScores{};
  int curHeroIndex = 0;
  int gameStage = 0, bId = 0;
  int fortBlockPercent = 0, bombBlockPercent = 0, hardBlockPercent = 0, usualBlockPercent = 0,
      thornBlockPercent = 0;
  bool isWaitingEnd = false;

  // ---- Actors and services ----
  BattleRandom& random;
  BlockPool gameBlocks;  // the pool "GameBlocks"
  GameConfInit gcInit;
  Hero hero;
  GameArgs args;  // the joystick zones
  Qzstick* stickController = nullptr;
  bool autoBombCache = true;                   // the cache entry "AutoBomb"
  double clock = 0;                            // game seconds since the page was made
  std::function<void(const char*)> playAudio;  // the sound player; none in the core

  // ---- What the scene shows (the display of this core's state) ----
  std::vector<SpawnedItem> items;  // "GamePageObjPool" items
  int flashes = 0, smokes = 0, debris = 0, shakes = 0, landShakes = 0, heavyHaptics = 0;
  // The shakes' looks: the page animator's state and speed, the white flash, the camera's colour fringe.
  std::string pageAnimState = "idle";
  float pageAnimSpeed = 1.0f;
  bool shockWhiteShown = false, cameraShock = false;
  std::vector<BlastPlaced> blasts;    // placed since the scene last took them
  std::vector<EffectPlaced> effects;  // the same
  int lastShakeCount = 0;
  struct FlyPointShown {
    std::string target;
    int num;
    int type;
    float x = 0, y = 0;  // where it starts
  };
  std::vector<FlyPointShown> flyPoints;
  // Quota cells: "StageCell" + kind children shown.
  struct QuotaCell {
    int kind;
    int count;
    bool numShown = true, bgShown = true, doneShown = false, roundHitShown = false, hasPicture = true;
  };
  std::vector<QuotaCell> quotaCells;
  std::vector<std::string> fruitImages = {"f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",
                                          "f8",  "f9",  "f10", "f11", "f12", "f13", "f14",
                                          "f15", "f16", "f17", "f18", "f19", "f20"};
  // Combo display.
  std::array<std::string, 5> comboNumTexts;  // 0 the lead sign, 1..4 digits
  std::array<float, 5> comboNumX{};
  float comboNumBaseX = 0, comboNumBaseY = 0, comboBaseX = 0, comboBaseY = 0;
  std::string comboTopText = "0";
  int comboAnimCount = 5;
  // The combo's animations: shows so far, digit texts the last one used, level rises so far.
  int comboShows = 0, comboDigits = 0, comboLevelRises = 0;
  int spComboShownText = -1;  // 0 small, 1 middle, 2 large
  int bonusStarts = 0;        // times the bonus phase began (once a run)
  bool bonusShown = false, ribbonShown = false, heroShownBeforeBonus = true;
  bool bonusMonkeyShown = false;  // the bonus art's monkey, until its end plays
  int bonusEndPlays = 0;          // times the bonus art's "bonus_end" was started

  // ---- Board (columns, falling, landing, repair) ----
  void InitColumns(int startHeight);
  void UpdateBlocks();
  void recoverWrongBlocks();
  void PressAllBlocks(int colI, int blockI);
  void AdaptBlocksSpeed(Block* newBlock, std::vector<Block*>& blockCol);
  int CountBlockNum() const;
  int GetIdxFromPlayerX() const;
  // Puts a block into column c at its next slot (landed) or at y (falling); for lines laid by hand.
  void PutBlock(int c, Block* b, bool landed, float yFalling = blockTop);

  // ---- Patterns ----
  void GenerateAPattern(bool isFromSelf, bool cantFind, bool useCurrent);
  void GenerateRowBlocks();
  int ConsecutiveWins = 0;  // the player's winning streak at run start

  // ---- Hits and groups ----
  // A hero shot of `power` touched the block (BLOCKCOLL with a "Bullet"). `shotX` is the shot's x.
  void BlockShotHandler(Block* block, int power);
  // A blast touched the block: bombType 0 true bomb, 1 bomb or bonus; laser the laser blast.
  void BlockBlastHandler(Block* block, int bombType, bool laser);
  void HardBlockShotHandler(Block* block, int power);
  void HardBlockBlastHandler(Block* block);
  void BlockCollShow(Block* block, int dir);
  int GetColIndexFromX(int x) const;
  int RowOf(const Block* b, int col) const;
  void GetConnectedBlocks(int colIndex, Block* damBlock, std::vector<Block*>& lbs) const;
  void GetSurroundBlocks(int colIndex, Block* damBlock, std::vector<Block*>& lbs) const;
  static void MergeTwoBlockList(std::vector<Block*>& conBlocks, const std::vector<Block*>& surBlocks);
  static void DecreaseHealthForBlocks(const std::vector<Block*>& conBlocks, int damage);
  static int GetTotalHealth(const std::vector<Block*>& conBlocks);
  void BlinkAllBlocks(const std::vector<Block*>& conBlocks);
  void UpdateShowAllBlocks(const std::vector<Block*>& conBlocks, int dir);
  void ComputeHitBlockCount();

  // ---- Removal, rewards, score ----
  void removeBlocks(std::vector<Block*> conBlocks);
  void removeBlock(Block* delBlock);
  void CheckForBombBlockSurround(std::vector<Block*>& conBlocks);
  int ComputeBlockScore(int count) const;
  void generateAwards(int count, float x, float y);
  void generateWild(int count, float x, float y);
  void generateBlockFrags(float x, float y);
  void collectAllJuice();
  void checkLimitModeWin();
  // ---- Pick-ups (GamePageItems.cpp) ----
  // An item's contact (HEALITEMCOLL .. FRAGITEMCOLL [item, other]): an item below a touched block's top
  // is lifted onto it; one touching the hero goes back to "GamePageObjPool" (a copy is destroyed).
  void ItemCollHandler(SpawnedItem& item, const Touched& other);
  // The hero's side of an item contact (heal, wild, coin, diamond, juice): true when t was an item.
  bool HeroItemContact(Hero& h, const Touched& t);
  void ReturnItem(SpawnedItem& item);
  // A wild item's time and power, from its buff row (2); a missing row leaves them 0 with a log.
  static void ArmWildItem(SpawnedItem& item);
  // The items' blink: 2 s, four slow flashes, seven fast ones; untouched, an item goes at 10.2 s.
  void AdvanceItems(double dt);
  static bool ItemShownAt(double age);
  static constexpr double itemLife = 10.2;
  int itemsReturned = 0, itemsDestroyed = 0;
  // A pick-up enters the board (GamePageItems.cpp): numbered, given an object of its template (the
  // first free one, as "GamePageObjPool" hands them out; a copy its own), thrown; a heal item takes
  // its heal from buff row 1.
  SpawnedItem& SpawnItem(SpawnedItem item);
  // The item of a life, or none once it is gone.
  SpawnedItem* ItemById(uint64_t id);
  // Objects that have not started yet start: their first throw (before the frame's step).
  void StartItems();
  // A weighted item drop (the run configuration's item family) at the top of a random column; the
  // heal item enters as a copy, as the pattern's. Nothing in a run calls it.
  void GenerateBuffItem();
  static constexpr int itemInitXSpeed = 100, itemInitYSpeed = 300;
  void startBonusTime();
  // 1.5 s into the bonus phase: the monkey goes, the bonus art plays its end.
  void startBonusAnim();
  void startBonus();
  void GameWin();
  // A broken group while a boss is shown: the boss takes it; beaten, it goes (the third wins the run).
  void tryHurtBoss(const std::vector<Block*>& group);
  bool gameWon = false;

  // ---- Screen shakes ----
  // The big shake of a removed group of `count` blocks (0.4 s, 0.6 s from 5 blocks) and the small one
  // of a landing.
  void screenShock(int count);
  void screenBlockDownShock(int count);

  // ---- Combo ----
  void ShowCombo(float x, float y, int score);
  void ShowSpecialCombo(int score);
  void ResetComboTopNum() { comboTopNum = 0, comboTopText = "0"; }
  void UpdateSpecialComboBar(float dt);

  // ---- Score, fly points and the hearts (GamePageScore.cpp) ----
  // A gain on the score board. Outside the score mode only the three scores grow; in it the boards,
  // the hero's level-up every `levelUpScore` and its award from a single gain of `heroAwardScore1`.
  void AddScore(int count);
  // The stage level rose: the run ends (endRun(0)).
  void ShowStageLevelUp();
  // Launch a fly point from (x1, y1) to its board, carrying num.
  void AddCoinFlyPoint(float x1, float y1, int num);
  void AddDiamondFlyPoint(float x1, float y1, int num);
  void AddFragFlyPoint(float x1, float y1, int num);
  // A fly point tagged flyTag carrying point touched an object tagged boardTag: true when it was its
  // board (the board shows its count, flashes, sounds; a score point is added to the score).
  bool FlyPointArrived(const std::string& flyTag, int point, const std::string& boardTag);
  // The hearts from the hero's health and maximum health, every frame.
  void UpdateInfo();
  struct HeartColor {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const HeartColor&) const = default;
  };
  static constexpr HeartColor heartLit{1, 1, 1, 1};
  static constexpr HeartColor heartSpent{77.0f / 255, 77.0f / 255, 77.0f / 255, 1};
  static constexpr HeartColor heartNotOwned{77.0f / 255, 77.0f / 255, 77.0f / 255, 0};
  std::array<HeartColor, 5> healthImgs{heartLit, heartLit, heartLit, heartLit, heartLit};
  // The boards' texts as the score and the arrivals left them.
  std::string scoreBoardText = "0", bigScoreBoardText = "0", stageLogoLevelText, coinBoardText = "0",
              diamondBoardText = "0", fragmentBoardText = "0", fragNumsText = "0";
  float stageScoreProgress = 0;
  // The pattern-count goal's line ("hitBlockCount/goal"); the time mode's seconds left and its bar
  // (seconds left over the run's seconds).
  std::string secDesText, stageTimeText;
  float stageTimeProgress = 1;
  void UpdateTimeShow();
  int boardFlashes = 0, stageLevelUps = 0;
  std::vector<std::string> boardBlinks;  // the boards told to play "blink", oldest first
  // The end of the run by the stage level: gameEnd by default; a test may replace it.
  std::function<void(int type)> endRun;
  // The stage level and progress of a score on level n (the menu pages' helpers); unset: 0.
  std::function<int(int n, int score)> stageLevelOf;
  // The chapter's pattern goal (chapter n = game id - 1000); none set shows 0. When set, a chapter
  // run's end in the pattern mode caps the pattern count at it.
  std::function<int(int n)> totalScoreSettingOf;
  // The pattern count over the goal on both score boards and the logo's goal line, at each start of play.
  void UpdatePatternCombineNumShow();
  int goalTextShows = 0;  // how many times the goal texts were written: the scene shows each new one
  // The score hint is shown only on the player's very first battle (the saved battle counter was 0).
  bool scoreInstructShown = false;
  std::function<float(int n, int score)> stageProgressOf;

  // ---- Run ----
  // INITGAMEPAGE [game id] or [game id, stage]: false (logged) when the items are bad; the page is then
  // as it was. A game id without a GameConf row logs and goes to the hub (leftToHub).
  bool InitGameHandler(const std::vector<int>& items);
  void restartGame();
  void startGame();
  // The first battle's guide, 3.3 s after its set-up: the stick shown, the guide played one-handed, and
  // the tutorial's in-battle hint for the stage; the run waits for the guide button or a stick touch.
  void startGuide();
  int guideShows = 0;  // guides that showed their hint
  // After a continue: the page pool emptied, the hero back at half health (at least 1) and 50 above its
  // start, play resumed 0.1 s later. Landed and falling blocks stay.
  void InitForNextHero();
  // The field emptied for the next hero: shots, pick-ups, fly points, monsters, boss and enemy shots go;
  // the board, its falling blocks and the debris stay. The scene follows by `rebornClears`.
  void clearAllGenerateForReborn();
  int rebornClears = 0;
  // A touch on the start screen: the run starts now, and the pending timed start or guide is dropped.
  void StartByTouch();
  bool leftToHub = false;
  bool leftToResult = false;
  // One frame of the page at dt game seconds (1/45 s at time scale 1).
  void Frame(double dt, double unscaledDt = 1.0 / 45.0);
  // Step 9 of the frame step: the board flashes that are done go (the scene's sweep of
  // allBoardUpdate), then the background follows the hero.
  void updateBoardUpdate();
  void updateBackground();
  std::function<void()> sweepBoardUpdates;  // set by the scene
  std::vector<Background*> backs;           // by sceneID; set by the scene
  Background* curBack = nullptr;            // backs[sceneID[1001]]: every game shows the first
  // When set, the frame step names each of its steps here as it runs them (tests of the order).
  std::vector<const char*>* frameTrace = nullptr;
  void WaitSecond(double seconds, std::function<void()> action, std::string name = "WaitSecond");
  void CancelRunCalls();
  const std::vector<DelayedCall>& PendingCalls() const { return delayed_; }
  // The hash of the run's state: board, counters, hero, pooled objects, the random stream's position.
  uint64_t StateHash() const;

  // ---- Hero contact and controls ----
  // HEROCOLL [hero, other]: what the hero touched.
  void HeroCollHandler(Hero& h, const Touched& other);
  void avoidHeroInsideBlock();
  void avoidHeroOutsideGame();
  // The contacts found no free place for the hero among the solids pressing it: a block pressing it is
  // the block that came down on it, and it squeezes the hero out on top (placed 1.5 block heights over
  // it, hurt by its press power). Other pressers leave it to keepHeroInsideField.
  void HeroSqueezed(Hero& h, const Touched& presser);
  // The field's bounds for the hero's centre: between the walls' faces and between the floor and the
  // top wall, a radius in. A hero found outside is put back inside (one warning a run).
  void keepHeroInsideField();
  static constexpr float fieldHalfWidth = gameWidth / 2.0f, fieldFloor = startYNoThorn - 9.0f;
  int heroFieldRestores = 0;  // this run's puts back
  // HANDLE_CONTROL [ControlAction, float degrees, Vector3 offset]; another form is logged and ignored.
  void HandleControlHandler(NoticeID id, const NoticeArgs& objects);
  void HandleUIControl();
  // CHANGECONTROLMODE [int mode].
  void HandleChangeControlHandler(NoticeID id, const NoticeArgs& objects);
  // INITGMPAGE [game id, hero], once when the page first starts.
  void GetHeroInfo();
  // The hero reloaded for a run, placed at its start, facing left, its buttons bound anew.
  void InitHero();
  // Keyboard play: A and D run, K fires while held, J jumps (frame step 12).
  void KeyboardStep();
  // The stick's direction marks (up, left, right) that the control step and the hero's contacts show
  // and hide: the stick controller's, or the page's own stand-in while it has none.
  Qzstick& stick() { return stickController ? *stickController : looseStick_; }
  bool singleHandShown = true, twoHandShown = false;
  bool controlRepeating = false;  // the control step repeats from a Begin to the next End
  int controlWarnings = 0;
  int heroDeathChecks = 0;  // deaths found by the hero's contacts and guards
  // The end of a run by the hero (a death, the exit button): gameEnd(1), then delHero. Bound by the
  // constructor; a test may replace it.
  std::function<void()> gameEndAndDelHero;

  // ---- End of a run, death and continue ----
  // type 0 a goal reached, 1 a death or the exit button, OPTIONQUIT given up on the continue page.
  void gameEnd(int type);
  // The death protocol: the continue page 1 s of game time later (once per death).
  void delHero();
  void checkUserDieOption();
  // DIEOPTION [DieOptionType] or [DieOptionType, int]; another form is logged and changes nothing.
  void DieOptionHandler(NoticeID id, const NoticeArgs& objects);
  void resumeAll();
  // ENDGAMEPAGE (nothing sends it): the run stops where it is, the hero out of play (health 10000, at
  // (1000, 1000)), the buttons' click listeners gone.
  void GameEndHandler();
  // Step i of the 60 of the death zoom, each 1/180 s of game time after the last.
  void DieZoomStep(int i);
  // The last stage a win can unlock: the last GameConf level row.
  static int LastStage();
  GainsWrite gains;
  // The prop badges the page shows (the props a revive applied to the rest of the run).
  std::vector<int> propBadges;
  void ShowPropBG(const std::vector<int>& props) { propBadges = props; }
  bool runEnded = false;       // gameEnd has built this run's result
  float dieZoomScale = 1.0f;   // the death zoom's factor on the battle view (1 at rest)
  float pageX = 0, pageY = 0;  // the page's offset during the death zoom
  int dieZoomSteps = 0;
  std::array<float, 5> heartAlpha{1, 1, 1, 1, 1};
  bool heartsGreyed = false;
  std::function<void(int stage)> removeGameInstruct;  // the tutorial's RemoveGameInstruct
  std::function<void(int stage)> showInstructAtGame;  // the tutorial's ShowInstructAtGame
  // Whether the tutorial's cover lies over a design point: a press there reaches nothing of the battle.
  std::function<bool(engine::Vector2 design)> touchCovered;
  bool pageActive = true;  // the page's object is active
  double screenHeightPx = 1280, screenWidthPx = 720;
  BattleButton leftBtn, rightBtn, jumpBtn, fireBtn, skillBtn, autoFireBtn, guideBtn, guide3Btn, pauseBtn,
      gmBtn, exitBtn;
  std::vector<std::string> fireImages = {"autoFireOn", "autoFireOff"};
  bool gmOpenedByPress = false;  // the game-master page opened by this touch's pointer-down

  // ---- Hero fire and shots ----
  void HeroFireHandler(Hero& h);
  void HeroHitFireHandler(Hero& h);
  void BulletCollHandler(Bullet& shot, const Touched& other);
  Bullet* GenerateBulletObjAddSelfShow(Hero& heroInput);
  Bullet* GenerateBulletObj(int level);
  void HeroFireScreenShock();
  void DelayDeleteHitBullet(Bullet* newBullet, int dir);
  // The shots of "GamePageObjPool", made so far (stable order) and whether each is out.
  const std::vector<std::unique_ptr<Bullet>>& Shots() const { return shots_; }
  int ActiveShots() const;
  void DespawnShot(Bullet& b);
  float containerRestX = 0, containerX = 0;  // gamePageContainer: its rest x and where it is
  int jolts = 0;
  int muzzleFlashes = 0;
  // Lets a scene give each new shot its body (and take it back when the shot is made again).
  std::function<void(Bullet&)> onShotSpawned;

  // HeroEvents.
  void OnHeroFire(Hero& h) override { HeroFireHandler(h); }
  void OnHeroHitFire(Hero& h) override { HeroHitFireHandler(h); }
  void OnHeroPoisonDeath(Hero&) override { HeroDeath(); }
  void OnMuzzleFlash(engine::Vector2 at) override {
    ++muzzleFlashes;
    if (muzzleFlash) muzzleFlash(at);
  }
  std::function<void(engine::Vector2)> muzzleFlash;  // the scene's flash from "HeroObjPool"
  void OnHeroAudio(AudioType t, int kind) override {
    if (heroAudio) heroAudio(t, kind);
  }
  std::function<void(AudioType, int)> heroAudio;

  // BlockEvents.
  void OnBlockFire(Block& turret) override;
  void OnTrueBombBomb(Block& bomb) override;
  void OnBlockMire(Block& banana) override { BlockMireHandler(banana); }
  void OnBombFuseAudio() override {}
  bool AutoBomb() const override { return autoBombCache; }
  double Now() const override { return clock; }
  int turretFires = 0;

  // ---- Monsters, enemy shots, the boss and the laser (GamePageMonsters.cpp) ----
  // The monsters under "allMonster" in child order. The run configuration makes none: only code that
  // places one (a test, a tool) brings one in. A monster is steered while the run goes on.
  std::vector<std::unique_ptr<Monster>> monsters;
  // Puts the monster at (x, y) under "allMonster", watching the hero; returns it.
  Monster* AddMonster(std::unique_ptr<Monster> m, float x, float y);
  bool HasMonster(const Monster* m) const;
  void updateMonsters();
  void setStayMonsterDir(Monster& m);
  void tryMonsterJump(Monster& m);
  // The bombing monster's fuse: BOMBMONSTERBOMB 1 s later (a run-scoped delayed call).
  void BombMonsterDelayBomb(Monster& m);
  // A random monster drop; the run configuration gives none, so it places nothing.
  void GenerateMonster();
  // MONSTERCOLL [monster, other]: lift, ground and turn, shot and blast damage, the kill's combo.
  void MonsterCollHandler(Monster& m, const Touched& other);
  // BOMBMONSTERBOMB [monster]: a monster still there goes with a true bomb's blast.
  void BombMonsterBombHandler(Monster* m);
  int monsterDieEffects = 0, monstersKilled = 0;
  // MonsterEvents: MONSTERFIREREMOTE (a shot) and MONSTERFIRENEAR (a melee box) beside the monster.
  void OnMonsterFireRemote(Monster& m) override;
  void OnMonsterFireNear(Monster& m) override;

  // The pool's "enemy bullet" objects made so far (stable order), and the melee boxes alive.
  const std::vector<std::unique_ptr<EnemyBullet>>& EnemyShots() const { return enemyShots_; }
  int ActiveEnemyShots() const;
  std::vector<std::unique_ptr<EnemyHit>> enemyHits;
  EnemyBullet* GenerateEnemyBulletObj(int level);
  EnemyHit* GenerateEnemyHitObj(int level);
  void DespawnEnemyShot(EnemyBullet& b);
  // ENEMYBULLETCOLL: back to the pool on a block or a wall; the hero's side marks it spent.
  void EnemyBulletCollHandler(EnemyBullet& b, const Touched& other);
  // ENEMYHITCOLL: gone on a block, a wall or the hero.
  void EnemyHitCollHandler(EnemyHit& h, const Touched& other);
  // Lets a scene give each new enemy shot or melee box its body.
  std::function<void(EnemyBullet&)> onEnemyShotSpawned;
  std::function<void(EnemyHit&)> onEnemyHitSpawned;

  // Turrets (BLOCKFIRE, TWOSIDEBLOCKFIRE): shots of the turret's power beside it.
  void BlockFireHandler(Block& turret);
  void BlockTwoSideFireHandler(Block& turret);
  // BLOCKMIRE and BLOCKGAS: the block's bomb neighbourhood shows mire, or gas.
  void BlockMireHandler(Block& b);
  void BlockGasHandler(Block& b);
  // BLOCKFRAGITEMCOLL: a debris piece at `piece` below a touched block's top is put onto it; true when
  // it moved.
  bool BlockFragCollHandler(engine::Vector2& piece, const Touched& other);

  // The score bosses; nothing in a run calls updateBoss.
  std::unique_ptr<Boss> boss;
  void updateBoss();
  Boss* generateBossObj(int type);
  void BossFireBulletHandler(Boss& b);
  void BossFireSkillHandler(Boss& b);
  void BossCollHandler(Boss& b, const Touched& other);
  // A normal block dropped into the column under x (column 0 beyond the last one), unless it is full.
  void GenerateBossBlock(float x);
  void OnBossFireBullet(Boss& b) override { BossFireBulletHandler(b); }
  void OnBossFireSkill(Boss& b) override { BossFireSkillHandler(b); }

  // The row laser: a row with three landed blocks below 75 is swept; its blast 3.2 s later, gone at 4 s.
  // Nothing in a run calls it.
  struct Laser {
    float y = 0;
    GameWait hurtWait, delWait;
  };
  std::vector<Laser> lasers;
  void GenerateALaser();
  int laserBlasts = 0;

 private:
  Qzstick looseStick_;  // the marks' holder for a page without a stick controller (tests, tools)
  void Audio(const char* name) {
    if (playAudio) playAudio(name);
  }
  // The start both group searches share; -1 when the hit block is a group of itself.
  int BeginGroup(int c, Block* damBlock, std::vector<Block*>& lbs,
                 std::vector<std::vector<bool>>& visited) const;
  void GetConnectedBlocksRec(int c, int r, const Block* cur, std::vector<Block*>& lbs,
                             std::vector<std::vector<bool>>& visited) const;
  void GetSurroundBlocksRec(int c, int r, std::vector<Block*>& lbs,
                            std::vector<std::vector<bool>>& visited) const;
  void AdvanceDelayedCalls(double dt);
  void ClearButtonClicks();
  void HeroDeath();
  void HeroDeathCheck(int healthAfter);
  void PauseForPage();
  Bullet* SpawnShot(const std::string& templateName);
  void AdvanceShots(double dt);
  std::vector<std::unique_ptr<Bullet>> shots_;
  struct HitStep {
    Bullet* shot;
    int dir;
    int step;
    GameWait wait;
  };
  std::vector<HitStep> hitSteps_;
  void PlaceHit(const HitStep& s);
  std::vector<GameWait> joltWaits_;
  double controlAccum_ = 0;
  bool controlDue_ = false;
  double lastFrameDt_ = 1.0 / 30.0;  // the last frame's game seconds, never 0
  void PlayShake(const char* first, const char* second);
  void RunShake(std::shared_ptr<std::vector<ShakeStepFn>> steps, size_t i, bool chained);
  std::vector<DelayedCall> delayed_;
  uint64_t runGeneration_ = 0;
  // The item objects each template has made (whether each has started), in the order made.
  std::map<std::string, std::vector<bool>> itemObjectsStarted_;
  uint64_t lastItemId_ = 0;
  // Monsters, enemy shots, the boss and the laser: their frame (GamePageMonsters.cpp).
  void AdvanceEnemies(double dt);
  void RemoveMonster(Monster* m);
  void ClearEnemies();
  std::vector<std::unique_ptr<EnemyBullet>> enemyShots_;
  std::vector<std::unique_ptr<Monster>> deadMonsters_;  // detached, destroyed at the frame's end
  int nextMonsterId_ = 0;
  std::map<const Monster*, int> monsterIds_;
};

}  // namespace Qz
