#include "app/CampaignBot.h"

#include <stdlib.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/BattleBot.h"
#include "app/HeroScene.h"
#include "app/Options.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasWalk.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/Backends.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Facade.h"
#include "framework/storage/StorageModule.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/PageWindow.h"
#include "home/GardenWindow.h"
#include "home/HomeWindow.h"
#include "home/PierWindow.h"
#include "match3/board/LevelBot.h"
#include "match3/core/LevelManager.h"
#include "match3/store/InitScript.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"

namespace kelvarrow {
namespace {

using engine::ui::GObject;
using engine::ui::Rect;
using engine::ui::Vec2;
namespace m3 = Fernlace::Scripts::Core;

constexpr int64_t kDefaultFrameCap = int64_t{60} * 60 * 60 * 40;  // forty hours of play
constexpr double kSettle = 0.4;         // seconds a tap is given to take effect before the next look
constexpr double kTutorialPause = 1.0;  // the same after a tutorial's tap
constexpr int kReadEvery = 60;          // frames between two looks at the saved values
constexpr double kWheelSeconds = 10;    // the most a spin of the wheel is waited for

// Where a window or menu comes from: the last part of its component's URL ("ui://Home/HomeWindow").
std::string NameOf(const engine::ui::Window* win) {
  if (!win || !win->contentPane()) return "?";
  const std::string& url = win->contentPane()->resourceURL;
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// An object of the stage as it is drawn this frame: its box on the screen, cut by its clips.
struct Drawn {
  GObject* object = nullptr;
  Rect box;
};

struct StageCollector {
  std::vector<Drawn> nodes;
  bool Done() const { return false; }
  bool Enter(const engine::ui::WalkNode& n) {
    const Rect box =
        engine::ui::Intersect(n.toGlobal.MapRect({0, 0, n.object->width, n.object->height}), n.clip);
    if (box.width > 0 && box.height > 0 && n.alpha > 0) nodes.push_back({n.object, box});
    return true;
  }
  void Leave(const engine::ui::WalkNode&) {}
};

// Whether a tap on the object runs something of its own: click handlers, or a press entry (the hero
// pages' buttons take the press).
bool Touchable(GObject* o) {
  return !o->onClick.isEmpty() || Qz::PageWindow::IsBoundTouch(o);
}

// What a tap on the object clicks: the object or the nearest ancestor with click handlers.
GObject* Receiver(GObject* hit) {
  for (GObject* o = hit; o; o = o->parent())
    if (Touchable(o) || o->asButton()) return o;
  return hit;
}

// Whether the hit lands on the target or within it (as the UI root decides a release clicks).
bool Inside(const GObject* hit, const GObject* target) {
  return hit && target && (hit == target || target->IsAncestorOf(hit));
}

// The saved values the invariants and the stall detector read.
struct Saved {
  int32_t juice = 0, coins = 0, diamonds = 0, lives = 0, level = 0;
  std::set<std::pair<int, int>> slots;  // (scene, slot) unlocked
  std::string map;
  bool lead = false;
  int32_t guide = 0;
  bool won = false;  // the campaign's last level won (the level counter stops at the last level)
  bool operator==(const Saved&) const = default;

  static Saved Read(int targetLevel) {
    using Qz::PlayerInfo;
    Saved s;
    s.juice = PlayerInfo::GetFragmentNum();
    s.coins = PlayerInfo::GetCoinNum();
    s.diamonds = PlayerInfo::GetDiamondNum();
    s.lives = PlayerInfo::GetLifeNum();
    auto lv = PlayerInfo::GetGameLv(1001);
    s.level = lv ? lv->lv : 0;
    int scene = 0;
    for (const auto& unlocked : {PlayerInfo::GetUnlockGoods(), PlayerInfo::GetUnlockGoodsGarden(),
                                 PlayerInfo::GetUnlockGoodsPier()}) {
      for (const auto& [slot, value] : unlocked)
        if (value > 0) s.slots.insert({scene, slot});
      ++scene;
    }
    s.map = PlayerInfo::GetCurrentMapName();
    s.lead = PlayerInfo::GetLead();
    s.guide = Qz::StorageModule::LoadStructDef<int32_t>(Qz::StorageKey::InstructIndex, -1);
    s.won = engine::io::Prefs::Current().GetInt(Fernlace::Scripts::Core::InitScript::GetLevelKey(targetLevel),
                                                0) > 0;
    return s;
  }
};

enum class Outcome { Go, Restart, Done, Breach, Stall, Cap };

class Campaign {
 public:
  explicit Campaign(const CampaignOptions& options) : options_(options), picks_(options.seed) {}

  int Run() {
    frameCap_ = options_.frames > 0 ? options_.frames : kDefaultFrameCap;
    for (;;) {
      const Outcome outcome = OneStart();
      if (outcome == Outcome::Restart) {
        ++restarts_;
        restartPending_ = true;
        continue;
      }
      if (outcome == Outcome::Breach) return 1;
      if (outcome == Outcome::Stall) return 3;
      if (outcome == Outcome::Cap) {
        Summary();
        std::printf("campaign capped after %" PRId64 " frames\n", frames_);
        return 3;
      }
      Summary();
      return 0;
    }
  }

 private:
  // One start of the game on the data folder, until a restart is due or the campaign ends.
  Outcome OneStart() {
    if (options_.beforeStart) options_.beforeStart(restarts_);
    engine::AppOptions appOptions;
    appOptions.seed = options_.seed + static_cast<uint64_t>(restarts_);
    appOptions.headless = true;
    appOptions.dataDir = options_.dataDir;
    engine::App app(appOptions);
    // The game clock goes on across starts, at the frames' pace, and jumps when the bot waits.
    auto clock = std::make_unique<engine::FakeClock>(clockMillis_);
    engine::FakeClock* gameClock = clock.get();
    app.SetClock(std::move(clock));
    BuildGame(app);
    engine::render::Renderer::Get().SetInputFeeder(
        [this](engine::render::InputState& input, double) { Feed(input); });
    finger_ = {};
    cooldown_ = 1.0;
    started_ = false;
    Outcome outcome = Outcome::Go;
    while (outcome == Outcome::Go) {
      const double dt = 1.0 / std::max(1, app.time().targetFrameRate);
      app.Step(dt);
      ++frames_;
      clockMillis_ += static_cast<int64_t>(dt * 1000);
      gameClock->SetUtcMillis(clockMillis_);
      playSeconds_ += dt;
      if (frames_ >= frameCap_) return Outcome::Cap;
      outcome = Look(dt);
    }
    return outcome;
  }

  // ---- the finger ----
  struct Finger {
    enum Act { None, Tap, Press } act = None;
    Vec2 at, to;
    int stage = 0;
  };
  void Feed(engine::render::InputState& input) {
    // A tap on a page over the battle (its continue offer) lifts the thumb first.
    if (battle_ && finger_.act == Finger::None) {
      if (Qz::GamePageScene* scene = RunningBattle()) {
        PutFinger(input, battle_->Decide(scene->page()));
        return;
      }
      if (input.held()) return;
    }
    if (finger_.act == Finger::None && input.held()) input.PointerUp(input.position());
    switch (finger_.act) {
      case Finger::None:
        return;
      case Finger::Tap:
        if (finger_.stage == 0) {
          input.PointerDown(finger_.at);
          finger_.stage = 1;
        } else {
          input.PointerUp(finger_.at);
          finger_ = {};
        }
        return;
      case Finger::Press:
        if (finger_.stage == 0) {
          input.PointerDown(finger_.at);
        } else if (finger_.stage == 1) {
          input.PointerMove(finger_.to);
        } else {
          input.PointerUp(finger_.to);
          finger_ = {};
          return;
        }
        ++finger_.stage;
        return;
    }
  }

  // ---- looking at the frame ----
 public:
  Outcome Look(double dt) {
    if (finger_.act != Finger::None) return Outcome::Go;
    auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    if (!started_) {
      if (!windows || !windows->GetWnd("HomeWindow") || !windows->GetWnd("HomeWindow")->isShowing())
        return Outcome::Go;
      started_ = true;
      saved_ = Saved::Read(options_.targetLevel);
      if (restartPending_) {
        restartPending_ = false;
        if (Outcome o = CheckInvariants("restart " + std::to_string(restarts_)); o != Outcome::Go) return o;
        Milestone("restart " + std::to_string(restarts_) + " ok");
      }
      if (options_.atStart) options_.atStart();
    }
    if (Outcome o = CheckStall(); o != Outcome::Go) return o;
    // In a battle: the battle bot's thumb on the joystick, frame by frame (Feed).
    if (Qz::GamePageScene* scene = RunningBattle()) {
      if (!battle_ && !options_.lookOnly) {
        battle_ = std::make_unique<BattleBot>();
        if (battleGame_ == 0) {
          battleGame_ = scene->page().gameLevel;
          lastStep_ = "battle " + std::to_string(battleGame_);
        }
      }
      return Outcome::Go;
    }
    // The thumb stays on the stick until the page leaves the battle: lifted during the run's closing
    // moments, its release would count as a touch that starts the battle again.
    if (!HeroPageShown(Qz::PageType::GAMEPAGE)) battle_.reset();
    if (battleGame_ != 0)
      if (Qz::GamePageScene* scene = GameBattleScene(); scene && scene->page().runEnded) {
        const bool won = scene->page().endInfo.isWin;
        ++battles_;
        battlesWon_ += won;
        Milestone("battle " + std::to_string(battleGame_) + (won ? " won" : " lost"));
        battleGame_ = 0;
      }
    cooldown_ -= dt;
    if (cooldown_ > 0) return Outcome::Go;
    cooldown_ = kSettle;
    // A battle waiting for its start (the first battle's hints over it): the touch its hint leaves
    // open, else the thumb on the stick; either starts the run.
    if (HeroPageShown(Qz::PageType::GAMEPAGE))
      if (Qz::GamePageScene* scene = GameBattleScene()) {
        const Qz::GamePage& page = scene->page();
        if (!page.isPageRunning && !page.runEnded && !page.pauseBtn.interactable &&
            !engine::ui::GRoot::inst().topWindow()) {
          const std::vector<CanvasTouch> open = CanvasTouchables();
          finger_.act = Finger::Tap;
          finger_.at = open.empty() ? Vec2{BattleBot::kStickX, BattleBot::kStickY} : open.front().at;
          finger_.stage = 0;
          return AfterStep("battle start " +
                           (open.empty() ? std::string("stick") : open.front().target->name()));
        }
      }
    // Inside a level: the level bot's moves.
    if (m3::LevelManager* lm = m3::LevelManager::THIS(); lm && InLevel(lm->gameStatus())) {
      if (!options_.lookOnly && m3::PickLevelMove(*lm, levelPicks_, finger_.at, finger_.to)) {
        finger_.act = Finger::Press;
        cooldown_ = 0.1;
        return AfterStep("level " + std::to_string(lm->currentLevel) + " move");
      }
      cooldown_ = 0.05;
      return Outcome::Go;
    }
    return Choose();
  }

 private:
  static bool InLevel(m3::GameState s) { return s == m3::GameState::Playing || s == m3::GameState::Tutorial; }

  // What is drawn: the whole stage, or only one window (the top one, when the bot looks at it alone).
  std::vector<Drawn> Stage(engine::ui::Window* only = nullptr) const {
    StageCollector c;
    auto& root = engine::ui::GRoot::inst();
    if (only)
      engine::ui::WalkObject(*only, {0, 0, root.width(), root.height()}, engine::ui::WalkOrder::PaintersOrder,
                             c);
    else
      engine::ui::WalkStage(root, engine::ui::WalkOrder::PaintersOrder, c);
    return std::move(c.nodes);
  }

  // The point where the target is drawn and is the topmost touchable (or inside it); none when no
  // part of it shows on top.
  std::optional<Vec2> TapPoint(GObject* target, const std::vector<Drawn>& stage) const {
    auto& root = engine::ui::GRoot::inst();
    for (auto it = stage.rbegin(); it != stage.rend(); ++it) {
      if (!Inside(it->object, target)) continue;
      const Vec2 centre{it->box.x + it->box.width / 2, it->box.y + it->box.height / 2};
      if (Inside(root.HitTest(centre), target)) return centre;
    }
    // Its middle covered: a part of it that shows (a wide background beside a panel).
    for (auto it = stage.rbegin(); it != stage.rend(); ++it) {
      if (it->object != target) continue;
      for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
          const Vec2 at{it->box.x + it->box.width * i / 8, it->box.y + it->box.height * j / 8};
          if (Inside(root.HitTest(at), target)) return at;
        }
    }
    return std::nullopt;
  }

  // The numbers drawn inside the object (its texts and those of what it holds): the prices a player
  // reads on what is tapped.
  static void NumbersIn(const GObject* o, std::vector<int32_t>& out) {
    if (!o->visible) return;
    NumbersIn(o->text(), out);
    if (auto* com = dynamic_cast<const engine::ui::GComponent*>(o))
      for (const auto& child : com->children()) NumbersIn(child.get(), out);
  }

  // Taps the object where it shows; the step's name for the invariants.
  Outcome TapOn(GObject* target, const std::string& step, const std::vector<Drawn>& stage) {
    auto at = TapPoint(target, stage);
    if (!at) return Outcome::Go;
    // What the tap may cost: a number drawn on the target, or beside it on the button holding it.
    std::vector<int32_t> prices;
    NumbersIn(target, prices);
    if (engine::ui::GComponent* holder = target->parent();
        holder && target->window() && holder != target->window()->contentPane())
      for (const auto& child : holder->children())
        if (child.get() != target) NumbersIn(child.get(), prices);
    // A dialog's button pays what the dialog says.
    if (engine::ui::Window* win = target->window();
        win && win->contentPane() && win->contentPane()->width < 720 && win->contentPane()->height < 1280)
      NumbersIn(win->contentPane(), prices);
    if (options_.lookOnly) return Outcome::Go;
    // What the last step did is settled before this one's prices stand.
    if (Outcome o = CheckInvariants(lastStep_.empty() ? "start" : lastStep_); o != Outcome::Go) return o;
    priced_ = prices;
    engine::Log::Debug("campaign: ", step, " at ", at->x, ",", at->y);
    finger_.act = Finger::Tap;
    finger_.at = *at;
    finger_.stage = 0;
    return AfterStep(step);
  }

  GObject* Find(const std::vector<Drawn>& stage, const engine::ui::Window* win,
                const std::string& name) const {
    for (auto it = stage.rbegin(); it != stage.rend(); ++it)
      if (it->object->name == name && it->object->window() == win &&
          engine::ui::GRoot::inst().IsClickable(it->object))
        return it->object;
    return nullptr;
  }

  // A scene window: the open decoration list is settled (the first card's look, then yes); else the
  // cheapest offered slot whose price the juice covers is unlocked. None: nothing to buy.
  std::optional<Outcome> Furnish(engine::ui::Window* top, const std::string& name,
                                 const std::vector<Drawn>& stage) {
    auto& root = engine::ui::GRoot::inst();
    if (GObject* yes = Find(stage, top, "Btn_Yes")) {
      if (!previewed_)
        if (GObject* look = Find(stage, top, "Btn_coin")) {
          previewed_ = true;
          return TapOn(look, name + " decoration", stage);
        }
      previewed_ = false;
      return TapOn(yes, name + " Btn_Yes", stage);
    }
    previewed_ = false;
    // An offered slot's button ("Btn_20") shows its price; a tap on it shows its unlock button.
    const int32_t juice = Qz::PlayerInfo::GetFragmentNum();
    GObject* cheapest = nullptr;
    int32_t best = INT32_MAX;
    for (const Drawn& d : stage) {
      GObject* o = d.object;
      const bool unlock = o->name == "lockBtn";
      const bool slot = o->name.size() == 6 && o->name.rfind("Btn_", 0) == 0 && o->name[5] == '0' &&
                        o->name[4] >= '1' && o->name[4] <= '9';
      if ((!unlock && !slot) || o->window() != top || !root.IsClickable(o)) continue;
      GObject* button = unlock ? o->parent() : o;
      if (!button) continue;
      std::vector<int32_t> price;
      if (auto* com = button->asCom())
        for (const auto& child : com->children())
          if (child->name != "lockBtn") NumbersIn(child.get(), price);
      // The unlock button itself before its slot's: it is the step after.
      const int32_t cost = price.empty() ? INT32_MAX : price.front();
      if (cost > juice || cost > best || (cost == best && !unlock) || !TapPoint(o, stage)) continue;
      best = cost;
      cheapest = o;
    }
    if (cheapest) return TapOn(cheapest, name + " " + cheapest->name, stage);
    return std::nullopt;
  }

  // The garden's and the pier's battle: with the juice short of every offered slot, a player looks
  // at the offered slot's cards (the drawer lists the slots); a card priced above the juice leads
  // through its buy button to the settlement's "Go", the battle of the current level. Each offered
  // slot is looked at once; what keeps the battle away is said once.
  std::optional<Outcome> TakeBattle(engine::ui::Window* top, const std::string& name,
                                    const std::vector<Drawn>& stage) {
    auto& root = engine::ui::GRoot::inst();
    const int32_t juice = Qz::PlayerInfo::GetFragmentNum();
    auto drawn = [&](const std::string& n) {
      GObject* o = Find(stage, top, n);
      return o && TapPoint(o, stage) ? o : nullptr;
    };
    // The slot offered but not paid: its lock button stands in the room (under the drawer once it
    // is open).
    int offered = 0;
    bool drawerOpen = false;
    for (int k = 1; k <= 9; ++k) {
      const std::string digit = std::to_string(k);
      if (offered == 0 && drawn("Btn_" + digit + "0")) offered = k;
      drawerOpen = drawerOpen || drawn("Btn_" + digit + digit + "0") || drawn("Btn_" + digit + digit + "1");
    }
    if (drawerOpen) offered = drawerSlot_;
    drawerSlot_ = offered;
    const std::pair<std::string, int> slot{name, offered};
    auto closeDrawer = [&]() -> std::optional<Outcome> {
      for (const char* close : {"Btn_shua", "bgClose"})
        if (GObject* b = drawn(close)) return TapOn(b, name + " " + close, stage);
      return std::nullopt;
    };
    if (offered == 0 || lookedAt_.count(slot)) return drawerOpen ? closeDrawer() : std::nullopt;
    const std::string scene = name == "PierWindow" ? "pier" : "garden";
    // The open list: a card whose buy button shows.
    for (const Drawn& d : stage) {
      if (d.object->name != "n6" || d.object->window() != top || !root.IsClickable(d.object) ||
          !TapPoint(d.object, stage))
        continue;
      std::vector<int32_t> price;
      if (const GObject* card = d.object->parent()) NumbersIn(card->text(), price);
      if (price.empty()) continue;
      if (price.front() > juice) return TapOn(d.object, name + " card n6", stage);
      lookedAt_.insert(slot);
      NameBlock(
          "no battle offered in the " + scene + ": its cards cost " + std::to_string(price.front()) +
          " juice (unlockPrice of the given rows), which the juice pays, so its settlement has no \"Go\"");
      if (GObject* no = drawn("Btn_No")) return TapOn(no, name + " Btn_No", stage);
      return std::nullopt;
    }
    // The drawer: the offered slot's row opens its cards, when it shows.
    const std::string digit = std::to_string(offered);
    if (GObject* row = drawn("Btn_" + digit + digit + "0")) return TapOn(row, name + " " + row->name, stage);
    if (drawn("Btn_" + digit + digit + "1")) {
      lookedAt_.insert(slot);
      NameBlock(
          "no battle offered in the " + scene +
          ": an offered slot's drawer row is the locked one (\"Btn_kk1\") until the slot is" +
          " paid, and a paid slot's cards are owned by its unlock, so no settlement asks for juice and" +
          " its \"Go\" never shows");
    } else if (GObject* drawer = drawn("Btn_shua")) {
      return TapOn(drawer, name + " Btn_shua", stage);
    }
    return closeDrawer();
  }

  // A goal the game keeps out of reach: one line, the first time it is met.
  void NameBlock(const std::string& line) {
    if (namedBlocks_.insert(line).second) std::printf("%s\n", line.c_str());
  }

  static void NumbersIn(const std::string& text, std::vector<int32_t>& out) {
    int32_t n = 0;
    bool digits = false;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        digits = true;
        n = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{n} * 10 + (c - '0')));
      } else if (c != ',' && digits) {
        out.push_back(n);
        n = 0;
        digits = false;
      }
    }
    if (digits) out.push_back(n);
  }

  // ---- the battle ----
  struct CanvasTouch {
    engine::GameObject* target = nullptr;
    Vec2 at;
  };

  // The canvas's buttons and press targets a finger can reach now: the topmost canvas target at their
  // middle, with nothing of the UI root over that point.
  static std::vector<CanvasTouch> CanvasTouchables() {
    namespace canvas = engine::canvas;
    std::vector<CanvasTouch> out;
    auto& root = engine::ui::GRoot::inst();
    const engine::ui::Affine view = engine::render::CanvasToDesign();
    for (canvas::Graphic* g : canvas::GraphicsInPaintersOrder()) {
      engine::GameObject* target = canvas::PointerTargetOf(g->gameObject());
      if (!target || !g->GetComponent<canvas::RectTransform>() || !g->raycastTarget) continue;
      if (auto* b = target->GetComponent<canvas::Button>();
          b && (!b->interactable || !b->isActiveAndEnabled()))
        continue;
      const Rect box = engine::render::GraphicBounds(*g, view);
      const Vec2 c{box.x + box.width / 2, box.y + box.height / 2};
      canvas::Graphic* hit = engine::render::CanvasHitTest(c);
      if (!hit || canvas::PointerTargetOf(hit->gameObject()) != target || root.HitTest(c)) continue;
      if (std::none_of(out.begin(), out.end(), [&](const CanvasTouch& t) { return t.target == target; }))
        out.push_back({target, c});
    }
    // The topmost first.
    std::reverse(out.begin(), out.end());
    return out;
  }

  // The battle on the hero scene's battle page, while a run is under way there.
  static Qz::GamePageScene* RunningBattle() {
    Qz::GamePageScene* scene = HeroPageShown(Qz::PageType::GAMEPAGE) ? GameBattleScene() : nullptr;
    if (!scene || !scene->isActiveAndEnabled()) return nullptr;
    const Qz::GamePage& page = scene->page();
    return page.gameLevel > 1000 && page.isPageRunning && !page.runEnded && page.hero.GetHealth() > 0
               ? scene
               : nullptr;
  }

  Outcome Choose() {
    auto& root = engine::ui::GRoot::inst();
    auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    engine::ui::Window* top = root.topWindow();
    const std::string name = NameOf(top);
    // The tutorial's cut-out shows what lies below it; elsewhere the bot acts on the top window.
    const std::vector<Drawn> stage = Stage(name == "GuideLayer" || !top ? nullptr : top);
    if (name == "GuideLayer") {
      // The next line may need a moment to come (a target still moving waits uncovered): a player
      // follows the tutorial and does not wander off meanwhile.
      cooldown_ = kTutorialPause;
      if (GObject* next = Find(stage, top, "n5")) return TapOn(next, "tutorial next", stage);
      // The cut-out: a tap there reaches the target beneath. A frame over several (the cards of a
      // list) offers what is touchable inside it: the first such, in drawing order.
      if (auto* cut = top->contentPane()->GetChild("window")) {
        const Rect box = cut->TransformRect({0, 0, cut->width, cut->height}, nullptr);
        // A tap that brought no new line tries the next touchable there, as a player would.
        const int lines = windows ? windows->guideLinesStarted : 0;
        guideTries_ = lines == guideLines_ ? guideTries_ + 1 : 0;
        guideLines_ = lines;
        std::vector<GObject*> inside;
        for (auto it = stage.begin(); it != stage.end(); ++it) {
          GObject* o = it->object;
          const Vec2 c{it->box.x + it->box.width / 2, it->box.y + it->box.height / 2};
          if (o->window() == top || !Touchable(o) || !root.IsClickable(o) || !box.Contains(c)) continue;
          if (Inside(root.HitTest(c), o) && std::find(inside.begin(), inside.end(), o) == inside.end())
            inside.push_back(o);
        }
        if (!inside.empty()) {
          GObject* o = inside[static_cast<size_t>(guideTries_) % inside.size()];
          return TapOn(o, "tutorial target " + o->name, stage);
        }
        const Vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
        if (GObject* hit = Receiver(root.HitTest(centre)))
          return TapOn(hit, "tutorial target " + hit->name, stage);
      }
      return Outcome::Go;
    }
    const bool scene = name == "HomeWindow" || name == "GardenWindow" || name == "PierWindow";
    if (scene && battles_ > 0)
      if (Qz::PageManager* pm = GameHeroPages();
          pm && pm->lastPageType == static_cast<int>(Qz::PageType::SELLPAGE))
        NameBlock(
            "no hero stage, hero or level-up offered: the hub a battle leads back to brings the home's"
            " windows back over itself at once");
    if (scene) {
      // Out of lives (or, below, short of juice) the garden and the pier may offer a battle.
      if (name != "HomeWindow" && Qz::PlayerInfo::GetLifeNum() <= 0)
        if (std::optional<Outcome> o = TakeBattle(top, name, stage)) return *o;
      // Out of lives: the player closes the game and comes back once they are all recovered (the
      // game clock jumps; the wall clock is never read).
      if (Qz::PlayerInfo::GetLifeNum() <= 0) {
        const int64_t interval = std::max(1, Qz::PlayerServices::Get().lifeRecoverInterval);
        clockMillis_ += (Qz::PlayerInfo::LIFENUM * interval + 60) * 1000;
        lastStep_ = "waiting for lives";
        return Outcome::Restart;
      }
      if (restartDue_) {
        restartDue_ = false;
        return Outcome::Restart;
      }
      visited_.insert(name);
      if (std::optional<Outcome> o = Furnish(top, name, stage)) return *o;
      if (name != "HomeWindow")
        if (std::optional<Outcome> o = TakeBattle(top, name, stage)) return *o;
      // The wheel, now and then after a level won: a free spin.
      if (spinDue_)
        if (GObject* wheel = Find(stage, top, "Btn_Lottery")) {
          spinDue_ = false;
          spun_ = false;
          return TapOn(wheel, name + " Btn_Lottery", stage);
        }
      // Nothing to buy here: the other open scenes are looked at by the map, then the tree house
      // plays the next level.
      const bool elsewhere = std::any_of(openScenes_.begin(), openScenes_.end(),
                                         [this](const std::string& s) { return !visited_.count(s); });
      // A furnished scene whose next one the map has not shown open: the map is looked at once a level
      // (the tutorial's hand-over to the garden is lost when the game closes before it).
      const bool nextClosed = (Furnished(saved_, 0) && !openScenes_.count("GardenWindow")) ||
                              (Furnished(saved_, 1) && !openScenes_.count("PierWindow"));
      if (name != "HomeWindow" || elsewhere || (nextClosed && !visited_.count("MapWindow")))
        if (GObject* map = Find(stage, top, "Btn_home")) {
          visited_.insert("MapWindow");
          return TapOn(map, name + " Btn_home", stage);
        }
      fromScene_ = true;
    }
    if (name == "MapWindow") {
      // The scenes the map opens, and the next one when it offers it.
      const std::pair<const char*, const char*> kScenes[] = {
          {"GardenBtn", "GardenWindow"}, {"TerminalBtn", "PierWindow"}, {"homeBtn", "HomeWindow"}};
      for (const auto& [button, scene] : kScenes)
        if (Find(stage, top, button)) openScenes_.insert(scene);
      if (GObject* offer = Find(stage, top, "GardenBtnLock"))
        return TapOn(offer, "MapWindow GardenBtnLock", stage);
      // A closed scene opens on a tap once the scene before it is furnished.
      const std::pair<const char*, int> kClosed[] = {{"GardenBtnClose", 0}, {"TerminalBtnClose", 1}};
      for (const auto& [button, before] : kClosed)
        if (Furnished(saved_, before))
          if (GObject* b = Find(stage, top, button)) {
            return TapOn(b, std::string("MapWindow ") + button, stage);
          }
      for (const auto& [button, scene] : kScenes)
        if (!visited_.count(scene))
          if (GObject* b = Find(stage, top, button))
            return TapOn(b, std::string("MapWindow ") + button, stage);
    }
    if (name == "LotteryWindow") {
      // One spin; its prize is claimed when the popup offers the video, else left; then away.
      if (!spun_)
        if (GObject* start = Find(stage, top, "Btn_Start")) {
          spun_ = true;
          ++spins_;
          claimTried_ = false;
          spunAt_ = playSeconds_;
          return TapOn(start, name + " Btn_Start", stage);
        }
      // The prize: its video once, then (no video came) left.
      if (GObject* get = Find(stage, top, "Btn_Get"); get && !claimTried_) {
        claimTried_ = true;
        return TapOn(get, name + " Btn_Get", stage);
      }
      if (GObject* quit = Find(stage, top, "Btn_Quit")) return TapOn(quit, name + " Btn_Quit", stage);
      // The wheel turns a few seconds before its prize shows.
      if (spun_ && playSeconds_ - spunAt_ < kWheelSeconds) return Outcome::Go;
      if (GObject* b = Find(stage, top, "Btn_Close")) return TapOn(b, name + " Btn_Close", stage);
    }
    if (name == "StartGameWindow") {
      // A level offered by the last one's win waits: the player goes home to spend the juice first.
      if (!fromScene_)
        if (GObject* close = Find(stage, top, "n10")) return TapOn(close, name + " n10", stage);
      fromScene_ = false;
      visited_.clear();  // a level is played: the scenes are looked at again
    }
    // The windows' own ways on, in the order a player takes them.
    static const std::map<std::string, std::vector<std::string>> kWays = {
        {"LeadWindow", {"Next"}},
        {"AlertDialog", {"Btn_Yes"}},
        {"MenuComplete", {"Close", "Next"}},
        {"StartGameWindow", {"Btn_Yes"}},
        {"HomeWindow", {"Btn_Play"}},
        {"RateWindow", {"LaterBtn"}},
        {"PreFailed", {"Close"}},
        {"MenuFailed", {"Close"}},
        {"CollectWindow", {"Btn_Close"}},
        {"MapWindow", {"homeBtn", "BackHome"}},
        // The battle's pages: its continue offer is declined, its result leads back.
        {"PausePage", {"dieQuitButton", "yesQButton"}},
        {"GameEndPage", {"nextButton", "backButton", "getPropBtn"}},
    };
    if (auto way = kWays.find(name); way != kWays.end())
      for (const std::string& button : way->second)
        if (GObject* b = Find(stage, top, button)) return TapOn(b, name + " " + button, stage);
    // A window with one way on: a player takes it.
    GObject* only = nullptr;
    int count = 0;
    for (const Drawn& d : stage)
      if (d.object->window() == top && Touchable(d.object) && root.IsClickable(d.object) &&
          d.object != only) {
        only = d.object;
        ++count;
      }
    if (count == 1) return TapOn(only, name + " " + only->name, stage);
    return Outcome::Go;
  }

  // ---- invariants ----
  Outcome AfterStep(const std::string& step) {
    lastStep_ = step;
    if (options_.afterStep) options_.afterStep(step);
    return CheckInvariants(step);
  }

  Outcome Breach(const std::string& step, const std::string& what) {
    std::printf("invariant broken after %s: %s\n", step.c_str(), what.c_str());
    return Outcome::Breach;
  }

  Outcome CheckInvariants(const std::string& step) {
    const Saved now = Saved::Read(options_.targetLevel);
    const std::pair<const char*, std::pair<int32_t, int32_t>> currencies[] = {
        {"juice", {saved_.juice, now.juice}},
        {"coins", {saved_.coins, now.coins}},
        {"diamonds", {saved_.diamonds, now.diamonds}}};
    for (const auto& [what, values] : currencies) {
      if (values.second < 0)
        return Breach(step, std::string(what) + " below 0 (" + std::to_string(values.second) + ")");
      if (values.second >= values.first) continue;
      // A fall is a payment the bot saw priced on what it tapped, taken once.
      auto paid = std::find(priced_.begin(), priced_.end(), values.first - values.second);
      if (paid == priced_.end())
        return Breach(step, std::string(what) + " fell from " + std::to_string(values.first) + " to " +
                                std::to_string(values.second) + " with no such price on what was tapped");
      priced_.erase(paid);
    }
    const int cap = Qz::PlayerInfo::LIFENUM;
    if (now.lives < 0 || now.lives > cap)
      return Breach(step, "lives " + std::to_string(now.lives) + " outside 0.." + std::to_string(cap));
    if (now.level < saved_.level)
      return Breach(step, "the saved level fell from " + std::to_string(saved_.level) + " to " +
                              std::to_string(now.level));
    for (const auto& slot : saved_.slots)
      if (!now.slots.count(slot))
        return Breach(step, "slot " + std::to_string(slot.second) + " of scene " +
                                std::to_string(slot.first) + " disappeared");
    if (now.level > options_.targetLevel || now.won) done_ = true;
    if (!(now == saved_)) {
      changedAt_ = playSeconds_;
      // Now and then after a level won the player spins the wheel.
      if (now.level > saved_.level && picks_.Range(0, 4) == 0) spinDue_ = true;
      Milestones(saved_, now);
      // About every tenth saving step the player closes the game (at the home, once there).
      if (picks_.Range(0, 10) == 0) restartDue_ = true;
    }
    saved_ = now;
    return Outcome::Go;
  }

  // Whether every slot of the scene (0 the tree house, 1 the garden, 2 the pier) is unlocked.
  static bool Furnished(const Saved& s, int scene) {
    static const int kSlotCounts[] = {HomeWindow::Params().slotCount, GardenWindow::Params().slotCount,
                                      PierWindow::Params().slotCount};
    const auto slots =
        std::count_if(s.slots.begin(), s.slots.end(), [scene](const auto& k) { return k.first == scene; });
    return slots >= kSlotCounts[scene];
  }

  // One line on stdout; the frame it came at on stderr, for the campaign's table of milestones.
  void Milestone(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fprintf(stderr, "campaign milestone at frame %" PRId64 ": %s\n", frames_, line.c_str());
  }

  void Milestones(const Saved& before, const Saved& now) {
    if (now.level > before.level && now.level > 1 && (now.level - 1) % 10 == 0)
      Milestone("level " + std::to_string(now.level - 1));
    // The last level's win leaves the counter where it is: its stars say it.
    else if (now.won && !before.won && now.level == before.level && now.level % 10 == 0)
      Milestone("level " + std::to_string(now.level));
    static const char* const kScenes[] = {"tree house", "garden", "pier"};
    for (int scene = 0; scene < 3; ++scene)
      if (Furnished(now, scene) && !Furnished(before, scene))
        Milestone(std::string(kScenes[scene]) + " furnished");
    const std::pair<const char*, const char*> kOpened[] = {{"GardenWindow", "garden opened"},
                                                           {"PierWindow", "pier opened"}};
    for (const auto& [map, line] : kOpened)
      if (now.map == map && !seenMaps_.count(map)) {
        seenMaps_.insert(map);
        Milestone(line);
      }
  }

  Outcome CheckStall() {
    // Between steps the saved values are looked at a few times a second (each step reads them).
    if (++sinceRead_ >= kReadEvery) {
      sinceRead_ = 0;
      if (!(Saved::Read(options_.targetLevel) == saved_))
        if (Outcome o = CheckInvariants(lastStep_.empty() ? "start" : lastStep_); o != Outcome::Go) return o;
    }
    if (done_) return Outcome::Done;
    if (playSeconds_ - changedAt_ < options_.stallSeconds) return Outcome::Go;
    std::printf("stalled at %s after %s\n", NameOf(engine::ui::GRoot::inst().topWindow()).c_str(),
                lastStep_.empty() ? "the start" : lastStep_.c_str());
    std::fflush(stdout);
    // What the screen offered, for the person who looks into it.
    auto& root = engine::ui::GRoot::inst();
    std::string offered;
    for (const Drawn& d : Stage())
      if (Touchable(d.object) && root.IsClickable(d.object)) {
        offered.append(" ").append(NameOf(d.object->window())).append("/").append(d.object->name);
        if (!Inside(root.HitTest({d.box.x + d.box.width / 2, d.box.y + d.box.height / 2}), d.object))
          offered.append("(covered)");
      }
    std::fprintf(stderr, "kelvarrow: the stalled screen offers:%s\n", offered.c_str());
    Screenshot();
    return Outcome::Stall;
  }

  void Screenshot() {
    std::string why;
    auto software = engine::render::sdl::OpenSoftware(720, 1280, &why);
    if (!software) {
      std::fprintf(stderr, "kelvarrow: no screenshot of the stall (%s)\n", why.c_str());
      return;
    }
    auto& renderer = engine::render::Renderer::Get();
    renderer.SetBackend(std::move(software), false);
    std::filesystem::path dir(options_.dataDir);
    const std::string file = (dir.parent_path() / (dir.filename().string() + "-stalled.png")).string();
    if (renderer.SaveScreenshot(file))
      std::fprintf(stderr, "kelvarrow: the stall's screen is in %s\n", file.c_str());
  }

  void Summary() {
    if (battles_ == 0)
      NameBlock(
          "no hero stage, hero or level-up offered: the hero hub shows only after a battle, and none came");
    // The hash of the saved values the bot watched, for telling two runs apart at a glance.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
      for (int i = 0; i < 8; ++i) h = (h ^ static_cast<uint8_t>(v >> (8 * i))) * 1099511628211ull;
    };
    for (int64_t v : {saved_.juice, saved_.coins, saved_.diamonds, saved_.lives, saved_.level, saved_.guide})
      mix(v);
    for (const auto& [scene, slot] : saved_.slots) mix(scene * 100 + slot);
    const int furnished = Furnished(saved_, 0) + Furnished(saved_, 1) + Furnished(saved_, 2);
    std::printf(
        "campaign level %d scenes %d/3 slots %zu battles %d/%d spins %d restarts %d juice %d coins %d "
        "diamonds %d"
        " frames %" PRId64 " hash %016" PRIx64 "\n",
        saved_.level, furnished, saved_.slots.size(), battlesWon_, battles_, spins_, restarts_, saved_.juice,
        saved_.coins, saved_.diamonds, frames_, h);
  }

  CampaignOptions options_;
  engine::Random picks_;
  engine::Random levelPicks_{0x5eed};
  Finger finger_;
  double cooldown_ = 0;
  int guideLines_ = -1, guideTries_ = 0;
  bool previewed_ = false;                          // the open list's card was looked at
  std::set<std::pair<std::string, int>> lookedAt_;  // (scene, offered slot) whose cards were looked for
  std::set<std::string> namedBlocks_;
  int drawerSlot_ = 0;                   // the offered slot whose row the open drawer is looked at for
  bool spinDue_ = false, spun_ = false;  // a spin of the wheel to come; the open wheel spun
  bool claimTried_ = false;
  double spunAt_ = 0;                  // the play time the open wheel was spun at
  std::unique_ptr<BattleBot> battle_;  // the finger on the joystick while a battle runs
  int battleGame_ = 0;
  int battles_ = 0, battlesWon_ = 0, spins_ = 0;
  std::set<std::string> openScenes_{"HomeWindow"};  // the scene windows the map leads to
  std::set<std::string> visited_;                   // the scenes looked at since the last level
  std::set<std::string> seenMaps_;
  bool fromScene_ = false;  // the pre-level dialog was opened at a scene
  bool started_ = false;
  bool restartPending_ = false;
  bool restartDue_ = false;
  bool done_ = false;
  int restarts_ = 0;
  int64_t frames_ = 0, frameCap_ = 0;
  int64_t clockMillis_ = 1767225600000;  // 2026-01-01 00:00 UTC
  double playSeconds_ = 0, changedAt_ = 0;
  Saved saved_;
  int sinceRead_ = 0;            // frames since the saved values were read
  std::vector<int32_t> priced_;  // the prices seen on the last tap, not yet paid
  std::string lastStep_;
};

}  // namespace

CampaignLooker::CampaignLooker(const CampaignOptions& options) {
  auto campaign = std::make_shared<Campaign>(options);
  look_ = [campaign](double dt) { campaign->Look(dt); };
}

void CampaignLooker::Look(double dt) {
  look_(dt);
}

int RunCampaign(const CampaignOptions& given) {
  CampaignOptions options = given;
  std::string temporary;
  if (options.dataDir.empty()) {
    temporary = (std::filesystem::temp_directory_path() / "kelvarrow-campaign-XXXXXX").string();
    if (!::mkdtemp(temporary.data())) {
      std::fprintf(stderr, "kelvarrow: no temporary data folder for the campaign\n");
      return 1;
    }
    options.dataDir = temporary;
  }
  const int rc = Campaign(options).Run();
  std::fflush(stdout);
  if (!temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary, ec);
  }
  return rc;
}

}  // namespace kelvarrow
