// The level screen's widgets on the Match3 package's "LevelHUD" component: the labels (`Counter_`, by
// object name), the score bar with its star marks (`ProgressBarScript`) and the star target's pulse, the
// target row (`TargetGUIGroup` and its entries), the limit's bubbles (`boubleType`), the mascot
// (`MonkeyBones`), and the level clock of timed levels; on the menus, the pre-play banner's level number
// (`PrePlayUI`) and the play menu's target pictures (`MenuTargetIcon`).
//
// One clock ticks a timed level: `LevelClock`, on the level manager's object, takes a second from the
// limit every second of real time while the level is played, never below 0; the "Limit" labels only
// show it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/Window.h"
#include "match3/core/LevelManager.h"
#include "match3/store/Boosts.h"

namespace Fernlace::Scripts::Core {

// "Limit": moves left, floored at 0, or the time as "MM:SS".
std::string LimitText(LIMIT type, int limit);

class Counter_ {
 public:
  // The text a label of this object name shows ("Score", "Limit", "Level", "TargetScore", "Juice",
  // "BestScore", "Gems", "Lifes", "FailedCount", "FailedPrice", "FailedDescription"); empty for other names.
  static std::string TextFor(const std::string& name, const LevelManager* lm);
};

class ProgressBarScript {
 public:
  engine::ui::GComponent* bar = nullptr;        // a progress bar whose child "bar" fills
  std::array<engine::ui::GObject*, 3> stars{};  // the star marks; child "lit" is the lit picture
  float maxWidth = 1;
  std::array<bool, 3> starsAwarded{};  // per bar: a new level starts with none

  // UpdateDisplay(0), the marks placed, their lit pictures hidden, the awards cleared.
  void InitBar(const LevelData& level);
  // fill = maxWidth x x, capped; then the marks light up for the thresholds reached.
  void UpdateDisplay(float x, const LevelData& level, int score);
  // Where mark i (0, 1) stands, from the bar's centre: threshold / star3 of the width, minus half of it.
  // A level with star3 0 is refused at load; here it leaves the marks where they are (0).
  static float MarkX(int threshold, int star3, float width);
  float fill() const { return fill_; }
  // Called when a mark lights up for the first time (the star clip).
  std::function<void(int)> onStar;

 private:
  float fill_ = 0;
};

class TargetGUIGroup {
 public:
  engine::ui::GComponent* row =
      nullptr;             // entries "Target0", "Target1", ...: "image", "text", "check", "uncheck"
  bool preFailed = false;  // the row of the continue offer: unmet targets only
  float padLeft = 10, padRight = 10;
  float width = 0, height = 0;
  std::vector<int> shown;  // counter indices, entry by entry

  int Entries() const;
  // Fills the row from the level's counters (a star target not shown); more targets than entries show
  // the first ones (logged); resizes the row to n x 100 + 150 by 165.
  void SetTargets(LevelData& level);
  // Each entry's amount, and its mark: the check once its text reads "0", the cross when the level is
  // failed or over with the target unmet.
  void Refresh(LevelData& level, GameState state);
};

// The pre-play banner's level number (`levelTex`): the level manager's currentLevel.
class PrePlayUI {
 public:
  static void SetInfo(engine::ui::GObject* levelTex, const LevelManager* lm);
};

// A menu's target pictures and description for the level about to be played (preference "OpenLevel"):
// `images` (every child "icon0", "icon1", ... of the holder, in order) hidden, the level's record loaded
// for play, `description` its first shown target's kind description, then picture i into images[i],
// shown. A record that does not load leaves the pictures hidden (logged).
class MenuTargetIcon {
 public:
  engine::ui::GObject* description = nullptr;
  std::vector<engine::ui::GObject*> images;
  // Takes "description" and the "icon<i>" children of `holder`.
  void Bind(engine::ui::GComponent* holder);
  void DisableImages();
  void OnEnable();
};

// The bubble that matches the level's limit kind: of a pair, only the one whose kind it is shows.
class boubleType {
 public:
  enum class Type { MOVE = 0, TIME = 1 };
  Type curTy = Type::MOVE;
  engine::ui::GObject* image = nullptr;
  void ShowType(LIMIT limitType);
};

// The mascot's skeletal animations (on the UI loader's skeleton), chosen anew at each enable by `Type`;
// the 1.5 s waits before "game_normal" are one-shot UI timers.
class MonkeyBones {
 public:
  enum class AnimaType {
    youlose = 0,
    youwin = 1,
    goal = 2,
    game_wave = 3,
    Notenoughsteps = 4,
    game_Takeahat = 5,
    game_normal = 6,
  };
  static const char* NameOf(AnimaType type);
  static constexpr float kBackToNormal = 1.5f;
  engine::ui::GSkeletonLoader* An = nullptr;
  AnimaType Type = AnimaType::game_normal;
  MonkeyBones() = default;
  MonkeyBones(const MonkeyBones&) = delete;
  MonkeyBones& operator=(const MonkeyBones&) = delete;
  ~MonkeyBones();
  // On enable: what `Type` plays.
  void SetTimeScale();
  // A combo above 2 while playing: "game_Takeahat" once, 1.5 s later "game_normal" looping.
  void ShowWordsAnima();

 private:
  void NormalLater();
  int timer_ = 0;
};

// The star target's number ("ProgressBar/Stars/Savecount", for a "Stars" counter that does not show the
// score) pulses every 5.0 s: to 1.2 x in 0.4 s and back, four times.
class StarPulse {
 public:
  static constexpr float kEvery = 5.0f;
  static constexpr float kHalf = 0.4f;
  static constexpr int kTimes = 4;
  engine::ui::GObject* number = nullptr;
  bool active = false;
  // Whether the level has such a target; the number shows its count.
  void Bind(engine::ui::GObject* savecount, const LevelData& level);
  // Real seconds; starts a pulse each time 5.0 s have gone by.
  void Tick(float dt);
  int pulses = 0;

 private:
  float acc_ = 0;
};

// The HUD of a level: made from "ui://Match3/LevelHUD" on the UI root while the component lives.
class LevelHud : public engine::Behaviour {
 public:
  engine::ui::GComponent* view() const { return view_; }
  // The rectangle of the HUD's child `name` ("panel" over the top of the board, "bottomPanel" under
  // it) in the HUD's units, y down; empty while the HUD is not shown or has no such child.
  FieldRect Panel(const std::string& name) const;
  // The booster bar under the board ("Boosters/<kind>"): one BoostIcon per in-level kind on an object
  // of its own, pressed through its button; the level manager lists them as its InGameBoosts.
  std::vector<BoostIcon*> boosts;
  ProgressBarScript progress;
  TargetGUIGroup targets;
  boubleType bubbleMove, bubbleTime;
  MonkeyBones mascot;
  StarPulse starPulse;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::unique_ptr<engine::ui::Window> window_;
  engine::ui::GComponent* view_ = nullptr;
  float refresh_ = 0;
  int boundLevel_ = -1;
  int boundRecord_ = 0;
  int combo_ = -1;
  std::vector<std::pair<BoostIcon*, engine::ui::GObject*>> boostButtons_;
  void MakeBoostBar();
  void ShowBoosts();
};

// The menus' widgets of this layer: when the pre-play banner opens its level number is written
// (PrePlayUI), when the play menu opens its target pictures are filled (MenuTargetIcon, "Image/Targets").
class MenuWidgets : public engine::Behaviour {
 public:
  MenuTargetIcon playTargets;
  void Update() override;

 private:
  bool prePlayShown_ = false, playShown_ = false;
};

class LevelClock : public engine::Behaviour {
 public:
  void Update() override;

 private:
  float acc_ = 0;
};

}  // namespace Fernlace::Scripts::Core
