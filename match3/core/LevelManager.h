// The spine of a match-3 level: the game state and its entry actions, the level record and boards,
// score and stars, the armed booster, the touch that starts a drag, and the board queries. A component
// on the level camera's object; the scene's one level manager (THIS, per App).
//
// The board, items, menus, tutorial, ads and the settle, fly and win routines are reached through the
// ports (match3/services/BoardPorts.h, match3/core/LevelPorts.h); each has a quiet default.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Behaviour.h"
#include "match3/core/LevelPorts.h"
#include "match3/levels/DebugSettings.h"
#include "match3/levels/LevelData.h"
#include "match3/services/BoardPorts.h"
#include "match3/services/LevelEvents.h"

namespace Fernlace::Scripts::Core {

class OrientationGameCameraHandle;

// The text of a floating score (on the popup template).
class IScoreText {
 public:
  virtual ~IScoreText() = default;
  virtual void SetScore(const std::string& text, int colorIndex) = 0;
};

class LevelManager : public engine::Behaviour {
 public:
  static LevelManager* THIS();
  static GameState GetGameStatus();
  static LevelEvents& Events() { return LevelEvents::Get(); }

  // ---- scene values ----
  engine::GameObject* FieldBoardTemplate = nullptr;  // carries an IFieldBoard component
  engine::GameObject* FieldsParent = nullptr;
  engine::GameObject* Level = nullptr;  // the level's interface root
  engine::GameObject* LevelsMap = nullptr;
  engine::Behaviour* mapCamera = nullptr;  // the map scroller of the main camera
  engine::GameObject* tapToSkip = nullptr;
  engine::GameObject* popupScore = nullptr;  // carries an IScoreText
  engine::GameObject* stripesEffect = nullptr;
  std::vector<IBoostIcon*> InGameBoosts;
  OrientationGameCameraHandle* orientationGameCameraHandle = nullptr;
  engine::Vector2 offsetFieldPosition;
  bool showPopupScores = true;
  int scoresColorsCount = 6;  // the floating score's colours (text and outline), by colour index
  int winRewardAmount = 0;
  int FailedCost = 12;
  int ExtraFailedMoves = 5;
  int ExtraFailedSecs = 30;

  // ---- ports ----
  std::shared_ptr<ILevelStore> store = std::make_shared<ILevelStore>();
  std::shared_ptr<ILevelMenus> menus = std::make_shared<ILevelMenus>();
  std::shared_ptr<ILevelTutorial> tutorial = std::make_shared<ILevelTutorial>();
  std::shared_ptr<ILevelAds> ads = std::make_shared<ILevelAds>();
  std::shared_ptr<ILevelFlow> flow = std::make_shared<ILevelFlow>();

  // ---- runtime state ----
  bool isLoadLevel = true;
  int currentLevel = 1;
  int CurrentRebornTime = 0;
  bool thrivingBlockDestroyed = false;
  int BoostColorfullBomb = 0, BoostPackage = 0, BoostStriped = 0, BoostMarmalade = 0;
  Core::DebugSettings DebugSettings;
  int Score = 0;
  int Juice = 0;
  int stars = 0;
  int moveID = 0;
  bool onlyFalling = false;
  bool levelLoaded = false;
  bool findMatchesStarted = false;
  bool checkMatchesAgain = false;
  bool isAnimaMove = true;
  bool tutorialTime = false;
  bool animStarted = false;
  bool skipWin = false;
  int destLoopIterations = 0;
  // Pending bonus changes met during the win sequence (the fifth and later are dropped); from 0 at
  // each level and each win sequence.
  int finishBonusCounter = 0;
  int combo = 0;
  float waitAfterFall = 0.02f;
  engine::anim::AnimationCurve fallingCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 0);
  std::shared_ptr<LevelData> levelData;
  std::vector<engine::Ref<engine::Component>> fieldBoards;
  engine::Ref<engine::Component> lastTouchedItem;

  // ---- properties ----
  GameState gameStatus() const { return GameStatus_; }
  // Every assignment runs the state's entry action, also when the value does not change.
  void SetGameStatus(GameState value);
  int CurrentSubLevel() const { return currentSubLevel_; }
  void SetCurrentSubLevel(int value);
  // The board being played; none while there are no boards.
  IFieldBoard* field() const;
  std::vector<IFieldBoard*> boards() const;
  bool enableMarmalade() const { return levelData && levelData->enableMarmalade; }
  // The armed booster's type; None while no booster is armed.
  BoostType ActivatedBoostType() const;
  IBoostIcon* ActivatedBoost() const { return activatedBoost_; }
  void SetActivatedBoost(IBoostIcon* value);
  bool DragBlocked() const { return dragBlocked_; }
  // Stores the value and starts the 3 s reset of the block (lifted unless another move was made).
  void SetDragBlocked(bool value);
  bool StopFall() const { return stopFall_ > 0; }
  void AddStopFall(int n) { stopFall_ += n; }

  // ---- operations ----
  // The record of the preference "OpenLevel" (0 or none: 1; held to 1..allLevel); false (logged) when
  // it is missing or invalid.
  bool LoadLevel(bool forplay);
  bool LoadLevel(int level, bool forplay);
  void PrepareGame();
  void GenerateLevel();
  void SetPreBoosts();
  void GameStart();
  void CheckWinLose();
  int GetLastSubLevel() const { return static_cast<int>(boards().size()); }
  bool isAnima() const;
  void EnableMap(bool enable);
  void RestartLevel();
  void MenuPlayEvent() { Events().OnMenuPlay.Raise(); }
  void CheckStars();
  void ShowPopupScore(int value, engine::Vector3 pos, int color);
  void StripedShow(engine::GameObject* obj, bool horizontal);
  void LockBoosts();
  void UnLockBoosts();
  void DestroyItems(bool withoutEffects);

  // ---- board queries (the current field; none or empty without boards) ----
  ISquare* GetSquare(int col, int row, bool safe) const;
  std::vector<ISquare*> GetRowSquare(int row) const;
  std::vector<ISquare*> GetColumnSquare(int col) const;
  std::vector<IItem*> GetRow(int row) const;
  std::vector<IItem*> GetColumn(int col) const;
  std::vector<ISquare*> GetSquaresAroundSquare(const ISquare* square) const;
  std::vector<IItem*> GetItemsAround8(const ISquare* square) const;
  std::vector<IItem*> GetItemsAround9(const ISquare* square) const;
  // The item whose touch disc holds the world point (the nearest centre of several); none.
  IItem* PickItem(engine::Vector2 world) const;
  // A press at a world point, as a touch in Playing or Tutorial handles it (Update calls it).
  void Touch(engine::Vector2 world);
  void Release();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnterState(GameState state);
  engine::Step ResetBlock(int move);
  bool IsTestRestart() const;
  void RunDebugKeys();

  GameState GameStatus_ = GameState::Map;
  int currentSubLevel_ = 1;
  IBoostIcon* activatedBoost_ = nullptr;
  bool dragBlocked_ = false;
  int stopFall_ = 0;
};

// What winning `level` saves: the open level and the level counter one past it. Progress never goes
// back (replaying an earlier level leaves a later open level open), and a win of the last of
// `allLevel` levels opens none beyond it.
void SaveLevelWon(int level, int allLevel);

}  // namespace Fernlace::Scripts::Core
