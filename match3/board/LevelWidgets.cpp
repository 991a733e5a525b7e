/*
 * Shows the state of the level in play on the HUD and in two menus by polling the level manager.
 * LevelHud::OnEnable builds the view and ties the small widgets to its children; its Update binds
 * them again when the level or its record changes, then feeds the score bar every frame and the
 * target marks and labels at a slower beat. MenuWidgets fills a menu at the moment it turns from
 * hidden to shown. LevelClock drives the game as well as showing it: it counts a timed level's
 * limit down and asks the manager for the win or lose check.
 */
#include "match3/board/LevelWidgets.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"
#include "match3/levels/LevelLoader.h"
#include "match3/menus/Menus.h"

namespace Fernlace::Scripts::Core {

namespace {
constexpr float kMarkRefresh = 0.2f;  // the labels and the entries' marks follow every 0.2 s of real time
}  // namespace

// A limit below zero reads as zero. For TIME, 125 gives "02:05"; the minutes are padded to two
// digits but not cut, so 6000 gives "100:00".
std::string LimitText(LIMIT type, int limit) {
  if (type == LIMIT::TIME) {
    int t = std::max(0, limit);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
    return buf;
  }
  return std::to_string(std::max(0, limit));
}

// The order of the checks is the rule here: "Level" and "BestScore" work without a manager,
// "Score" and "Juice" need one, and the rest need a loaded record too. A name that is unknown, or
// whose source is absent, gives an empty text.
std::string Counter_::TextFor(const std::string& name, const LevelManager* lm) {
  auto& prefs = engine::io::Prefs::Current();
  // The level in play (a level started directly is not the stored one to open); the stored one
  // outside a level.
  const int level = lm && lm->levelData ? lm->currentLevel : prefs.GetInt("OpenLevel", 1);
  if (name == "Level") return std::to_string(level);
  if (name == "BestScore")
    return "Best score:" + std::to_string(prefs.GetInt("Score" + std::to_string(level), 0));
  if (!lm) return {};
  if (name == "Score") return std::to_string(lm->Score);
  if (name == "Juice") return std::to_string(lm->Juice);
  if (!lm->levelData) return {};
  if (name == "Limit") return LimitText(lm->levelData->limitType, lm->levelData->limit);
  if (name == "TargetScore") return std::to_string(lm->levelData->star1);
  return {};
}

// ---------------------------------------------------------------- score bar

float ProgressBarScript::MarkX(int threshold, int star3, float width) {
  // Offset of a star's mark from the middle of the bar, not from its left end. With star3 2000 and
  // a width of 400, a threshold of 500 lies at 25%: 100 - 200 = -100. The cast comes first, so the
  // share is not cut to a whole number.
  if (star3 <= 0) return 0;
  return (static_cast<float>(threshold) * 100.0f / star3) * width / 100.0f - width / 2;
}

// Must run before UpdateDisplay serves a new level: it clears the awarded flags and the lit marks,
// and both of them hold back onStar.
void ProgressBarScript::InitBar(const LevelData& level) {
  starsAwarded = {};
  fill_ = 0;
  if (auto* p = dynamic_cast<engine::ui::GProgressBar*>(bar)) p->SetValue(0);
  if (level.star3 <= 0)
    engine::Log::Error("level ", level.levelNum, ": star3 is 0, the score bar stays empty");
  float w = bar ? bar->width : 0;
  int thresholds[2] = {level.star1, level.star2};
  // The third star keeps its place from the layout, since its threshold is the full bar; the first
  // two move to their share of it.
  for (int i = 0; i < 3; ++i) {
    if (!stars[i]) continue;
    if (i < 2 && bar && level.star3 > 0) {
      // MarkX counts from the centre, so the bar's own centre is added, then half the star's width
      // taken off to get its left edge. A bar at 100, 400 wide, with an offset of -100 puts the
      // centre at 200 and a star 40 wide at 180.
      float cx = bar->x + w / 2 + MarkX(thresholds[i], level.star3, w);
      stars[i]->SetXY(cx - stars[i]->width / 2, stars[i]->y);
    }
    if (auto* c = dynamic_cast<engine::ui::GComponent*>(stars[i]))
      if (auto* lit = c->GetChild("lit")) lit->visible = false;
  }
}

// x is the score as a share of star3 and sets the fill alone, clamped to 0..maxWidth. The stars
// are judged by the raw score, so rounding in the share cannot move an award.
void ProgressBarScript::UpdateDisplay(float x, const LevelData& level, int score) {
  fill_ = std::min(maxWidth * std::max(0.0f, x), maxWidth);
  if (auto* p = dynamic_cast<engine::ui::GProgressBar*>(bar)) p->SetValue(100.0 * fill_ / maxWidth);
  int thresholds[3] = {level.star1, level.star2, level.star3};
  for (int i = 0; i < 3; ++i) {
    // A threshold of zero or less awards no star, otherwise a score of 0 would earn it at once.
    if (thresholds[i] <= 0 || score < thresholds[i]) continue;
    auto* c = dynamic_cast<engine::ui::GComponent*>(stars[i]);
    auto* lit = c ? c->GetChild("lit") : nullptr;
    // onStar runs once per star: the flag or a mark already lit stops a repeat. It must be asked
    // before the mark is lit below. A score that jumps over two thresholds reports both in the
    // same call, lower index first.
    if (!starsAwarded[i] && (!lit || !lit->visible) && onStar) onStar(i);
    if (lit) lit->visible = true;
    starsAwarded[i] = true;
  }
}

// ---------------------------------------------------------------- target row

int TargetGUIGroup::Entries() const {
  // n is both the count and the next name looked for, so the entries must stand in order among the
  // children. With Target0, Target2 and no Target1 the result is 1.
  int n = 0;
  if (!row) return 0;
  for (const auto& child : row->children())
    if (child->name == "Target" + std::to_string(n)) ++n;
  return n;
}

// `shown` keeps indices into TargetCounters rather than copies, so Refresh reads the live counts.
// Entry e of the row stands for counter shown[e].
void TargetGUIGroup::SetTargets(LevelData& level) {
  shown.clear();
  for (int i = 0; i < static_cast<int>(level.TargetCounters.size()); ++i) {
    const TargetCounter& c = level.TargetCounters[i];
    // After a near loss (preFailed) the row lists what is still unreached; otherwise it lists all
    // targets but the star ones.
    if (preFailed ? c.IsTotalTargetReached() : c.IsTargetStars()) continue;
    shown.push_back(i);
  }
  int entries = Entries();
  if (static_cast<int>(shown.size()) > entries) {
    engine::Log::Warning("level ", level.levelNum, " shows ", shown.size(), " targets on a row of ", entries,
                         ": the first ", entries);
    shown.resize(entries);
  }
  const TargetContainer* first = level.GetFirstTarget(true);
  padLeft = padRight = 10;
  if (first && !first->localization.description.text.empty()) {
    padLeft = 58;
    padRight = 63;
  }
  // Two shown targets stand apart.
  if (shown.size() == 2) padLeft = padRight = 150;
  int n = static_cast<int>(shown.size());
  // 100 per target plus 150 around them: three targets make 450.
  width = n * 100.0f + 150;
  height = 165;
  if (row) row->SetSize(width, height);
  // Without a row Entries() is 0, so this loop, which uses `row` unchecked, has no turn. Entries
  // past the last target are hidden, as an earlier level may have used them.
  for (int e = 0; e < entries; ++e) {
    auto* entry = dynamic_cast<engine::ui::GComponent*>(row->GetChild("Target" + std::to_string(e)));
    if (!entry) continue;
    entry->visible = e < n;
    if (e >= n) continue;
    const TargetCounter& c = level.TargetCounters[shown[e]];
    if (auto* img = entry->GetChild("image")) img->SetIcon(c.extraObject);
  }
  // Playing is passed so that a fresh row starts without "lost" marks.
  Refresh(level, GameState::Playing);
}

// Per entry just one of the three is seen: the count, the check once met, or the uncheck when the
// level is failing with the target unmet.
void TargetGUIGroup::Refresh(LevelData& level, GameState state) {
  for (int e = 0; e < static_cast<int>(shown.size()); ++e) {
    auto* entry =
        dynamic_cast<engine::ui::GComponent*>(row ? row->GetChild("Target" + std::to_string(e)) : nullptr);
    // The list may be shorter than when the indices were taken, so a stale index is skipped.
    if (!entry || shown[e] >= static_cast<int>(level.TargetCounters.size())) continue;
    const TargetCounter& c = level.TargetCounters[shown[e]];
    // An overshot target has a negative count; clamped to "0" it counts as met below.
    std::string text = std::to_string(std::max(0, c.GetCountForSquares(false)));
    auto* label = entry->GetChild("text");
    auto* check = entry->GetChild("check");
    auto* uncheck = entry->GetChild("uncheck");
    if (label) label->SetText(text);
    bool met = text == "0";
    bool lost = !met && (state == GameState::PreFailed || state == GameState::GameOver);
    if (check) check->visible = met;
    if (uncheck) uncheck->visible = lost;
    if (label) label->visible = !met && !lost;
  }
}

// ---------------------------------------------------------------- small widgets

void PrePlayUI::SetInfo(engine::ui::GObject* levelTex, const LevelManager* lm) {
  if (levelTex && lm) levelTex->SetText(std::to_string(lm->currentLevel));
}

// Icons are taken from icon0 upwards until the first gap: icon0, icon1 and icon3 give two images.
// A null holder leaves the widget empty.
void MenuTargetIcon::Bind(engine::ui::GComponent* holder) {
  images.clear();
  description = holder ? holder->GetChild("description") : nullptr;
  if (!holder) return;
  for (int i = 0;; ++i) {
    engine::ui::GObject* icon = holder->GetChild("icon" + std::to_string(i));
    if (!icon) break;
    images.push_back(icon);
  }
}

void MenuTargetIcon::DisableImages() {
  for (auto* img : images) img->visible = false;
}

// Reads the stored level to open, not the manager's, since the menu can stand outside a level. The
// images go off first, so a record that fails to load leaves no pictures of the level before.
void MenuTargetIcon::OnEnable() {
  DisableImages();
  int level = engine::io::Prefs::Current().GetInt("OpenLevel", 1);
  std::string error;
  std::shared_ptr<LevelData> record = LoadingManager::LoadForPlay(level, true, &error);
  if (!record) {
    engine::Log::Error("the menu's targets: level ", level, " does not load: ", error);
    return;
  }
  auto shown = record->GetTargetContainersForUI();
  if (description && !shown.empty())
    description->SetText(shown.front()->targetLevel.localization.description.text);
  auto sprites = record->GetTargetSprites();
  // The shorter list ends the loop: surplus sprites are dropped, surplus icons stay hidden.
  for (size_t i = 0; i < sprites.size() && i < images.size(); ++i) {
    images[i]->SetIcon(sprites[i]);
    images[i]->visible = true;
  }
}

// For MOVES or TIME just the bubble of that kind stays; another limit type leaves the image
// visible whatever its kind.
void boubleType::ShowType(LIMIT limitType) {
  if (!image) return;
  image->visible = true;
  if (limitType == LIMIT::MOVES) image->visible = curTy == Type::MOVE;
  if (limitType == LIMIT::TIME) image->visible = curTy == Type::TIME;
}

const char* MonkeyBones::NameOf(AnimaType type) {
  switch (type) {
    case AnimaType::youlose:
      return "youlose";
    case AnimaType::youwin:
      return "youwin";
    case AnimaType::goal:
      return "goal";
    case AnimaType::game_wave:
      return "game_wave";
    case AnimaType::Notenoughsteps:
      return "Notenoughsteps";
    case AnimaType::game_Takeahat:
      return "game_Takeahat";
    case AnimaType::game_normal:
      return "game_normal";
  }
  return "";
}

// The timer's callback holds `this`, so it must not outlive the object.
MonkeyBones::~MonkeyBones() {
  if (timer_) engine::ui::Timers::Remove(timer_);
}

// One return to normal is pending at a time: a new call drops the old timer and starts the wait
// afresh.
void MonkeyBones::NormalLater() {
  if (timer_) engine::ui::Timers::Remove(timer_);
  timer_ = engine::ui::Timers::Add(kBackToNormal, [this] {
    // The timer has fired, so its id is forgotten before a later call could try to remove it.
    timer_ = 0;
    if (An) An->Play("game_normal", true);
  });
}

// Starts the animation that Type asks for. A pending return is cancelled first, or it would cut
// into an ending or goal animation.
void MonkeyBones::SetTimeScale() {
  if (!An) return;
  if (timer_) engine::ui::Timers::Remove(timer_);
  timer_ = 0;
  switch (Type) {
    case AnimaType::youlose:
    case AnimaType::youwin:
    case AnimaType::Notenoughsteps:
      An->Play(NameOf(Type), true);
      break;
    case AnimaType::goal:
      An->Play("goal", 1);
      break;
    // game_normal also opens with a wave and settles into the normal loop when the timer fires.
    case AnimaType::game_wave:
    case AnimaType::game_normal:
      An->Play("game_wave", 1);
      NormalLater();
      break;
    // Plays nothing itself; ShowWordsAnima starts the hat animation.
    case AnimaType::game_Takeahat:
      NormalLater();
      break;
  }
}

// Combos in quick succession push the return to normal back each time.
void MonkeyBones::ShowWordsAnima() {
  if (!An) return;
  An->Play("game_Takeahat", 1);
  NormalLater();
}

// The pulse is on when the level has a star target that does not show scores; with several, the
// last one's count stands. Otherwise the number's whole parent group is hidden.
void StarPulse::Bind(engine::ui::GObject* savecount, const LevelData& level) {
  number = savecount;
  active = false;
  acc_ = 0;
  for (const auto& c : level.TargetCounters)
    if (c.IsTargetStars() && !c.showScores) {
      active = true;
      if (number) number->SetText(std::to_string(c.count));
    }
  if (auto* stars = number ? number->parent() : nullptr) stars->visible = active;
}

void StarPulse::Tick(float dt) {
  if (!active || !number) return;
  acc_ += dt;
  if (acc_ < kEvery) return;
  // The remainder is kept, so the beat does not drift with the frame length.
  acc_ -= kEvery;
  ++pulses;
  std::vector<engine::ui::TweenParams> steps;
  // Each round is two tweens, up to 1.2 and back to 1, so the number ends at its normal size.
  for (int i = 0; i < kTimes; ++i)
    for (float to : {1.2f, 1.0f}) {
      engine::ui::TweenParams p;
      p.target = number;
      p.property = engine::ui::ObjectProperty::Scale;
      p.to.v[0] = p.to.v[1] = to;
      p.duration = kHalf;
      p.ease = engine::ui::Ease::Linear;
      steps.push_back(p);
    }
  engine::ui::Tweens::Sequence(std::move(steps));
}

// ---------------------------------------------------------------- the HUD

void LevelHud::OnEnable() {
  engine::ui::UIPackage::AddPackage("PkgUI/Match3");
  auto made = engine::ui::UIPackage::CreateComponent("Match3", "LevelHUD");
  if (!made) {
    engine::Log::Error("the level HUD (ui://Match3/LevelHUD) is missing");
    return;
  }
  window_ = std::make_unique<engine::ui::Window>();
  window_->SetContentPane(std::move(made));
  window_->MakeFullScreen();
  window_->Show();
  // The window owns the component now, so view_ is a borrowed pointer and is cleared when the
  // window goes.
  view_ = window_->contentPane();
  progress.bar = dynamic_cast<engine::ui::GComponent*>(view_->GetChildByPath("ProgressBar"));
  for (int i = 0; i < 3; ++i) progress.stars[i] = view_->GetChildByPath("Star" + std::to_string(i + 1));
  targets.row = dynamic_cast<engine::ui::GComponent*>(view_->GetChild("TargetGUIGroup"));
  bubbleMove.image = view_->GetChild("bubbleMove");
  bubbleMove.curTy = boubleType::Type::MOVE;
  bubbleTime.image = view_->GetChild("bubbleTime");
  bubbleTime.curTy = boubleType::Type::TIME;
  if (auto* m = view_->GetChild("Mascot")) mascot.An = m->asSkeleton();
  mascot.Type = MonkeyBones::AnimaType::game_normal;
  mascot.SetTimeScale();
  combo_ = LevelManager::Events().OnCombo.Add([this] { mascot.ShowWordsAnima(); });
  // Forces Update to bind the widgets again, since the view's children are new.
  boundLevel_ = -1;
  MakeBoostBar();
}

void LevelHud::MakeBoostBar() {
  const BoostType kinds[] = {BoostType::ExtraMoves, BoostType::ExtraTime, BoostType::Bomb,
                             BoostType::FreeMove, BoostType::ExplodeArea};
  for (BoostType kind : kinds) {
    engine::ui::GObject* button = view_->GetChildByPath(std::string("Boosters/") + NameOf(kind));
    if (button)
      AddBoostButton(*transform(), std::string("Boost") + NameOf(kind), kind, *button, boosts, boostButtons_);
  }
  ShowBoosts();
}

// Needs view_: both callers have made sure of it. Runs every frame from Update, so the bar follows
// the game status and the activated boost without events.
void LevelHud::ShowBoosts() {
  LevelManager* lm = LevelManager::THIS();
  // The bar takes taps only while a level is on: over the home windows it would catch theirs.
  const bool on = lm && lm->levelData && lm->gameStatus() != GameState::Map;
  if (auto* bar = view_->GetChild("Boosters")) bar->visible = on;
  if (!on) return;
  for (auto& [icon, button] : boostButtons_) ShowBoostButton(*icon, *button, lm->ActivatedBoost() == icon);
}

// A missing or hidden panel gives an empty rectangle; LevelStage::AnimateField reads a height of 0
// as no panel.
FieldRect LevelHud::Panel(const std::string& name) const {
  engine::ui::GObject* o = view_ ? view_->GetChild(name) : nullptr;
  if (!o || !o->visible) return {};
  return {o->x, o->y, o->width, o->height};
}

void LevelHud::OnDisable() {
  LevelManager::Events().OnCombo.Remove(combo_);
  // The manager's list must drop these icons before they are destroyed below, or it would keep
  // pointers to dead objects. Boosts from elsewhere stay in it.
  if (LevelManager* lm = LevelManager::THIS())
    std::erase_if(lm->InGameBoosts,
                  [&](IBoostIcon* b) { return std::find(boosts.begin(), boosts.end(), b) != boosts.end(); });
  for (BoostIcon* icon : boosts) engine::Object::Destroy(icon->gameObject());
  boosts.clear();
  boostButtons_.clear();
  // The skeleton belongs to the view about to go; a mascot timer still pending finds null and does
  // nothing.
  mascot.An = nullptr;
  if (window_) window_->HideImmediately();
  window_.reset();
  view_ = nullptr;
}

void LevelHud::Update() {
  if (!view_) return;
  ShowBoosts();
  LevelManager* lm = LevelManager::THIS();
  LevelData* level = lm ? lm->levelData.get() : nullptr;
  if (!level) return;
  // The record's hash is compared too, so another record under the same level number also binds
  // afresh.
  if (boundLevel_ != lm->currentLevel || boundRecord_ != level->hashCode) {
    boundLevel_ = lm->currentLevel;
    boundRecord_ = level->hashCode;
    progress.InitBar(*level);
    targets.SetTargets(*level);
    if (auto* caption = view_->GetChild("LimitCaption"))
      caption->SetText(level->limitType == LIMIT::TIME ? "Time" : "Moves");
    bubbleMove.ShowType(level->limitType);
    bubbleTime.ShowType(level->limitType);
    starPulse.Bind(view_->GetChildByPath("ProgressBar/Stars/Savecount"), *level);
  }
  starPulse.Tick(engine::Time::unscaledDeltaTime());
  // The cast keeps the share from being a whole-number division; a star3 of 0 gives an empty bar.
  progress.UpdateDisplay(level->star3 > 0 ? static_cast<float>(lm->Score) / level->star3 : 0, *level,
                         lm->Score);
  refresh_ -= engine::Time::unscaledDeltaTime();
  if (refresh_ > 0) return;
  refresh_ = kMarkRefresh;
  targets.Refresh(*level, lm->gameStatus());
  for (const char* name : {"Score", "Limit", "Level", "TargetScore"})
    if (auto* label = view_->GetChild(name)) label->SetText(Counter_::TextFor(name, lm));
}

// Works on the change from hidden to shown, so the record is loaded once per opening and not every
// frame. The menus may not exist yet.
void MenuWidgets::Update() {
  MenuReference* menus = MenuReference::THIS();
  if (!menus) return;
  AnimationEventManager* prePlay = menus->Menu("PrePlay");
  bool shown = prePlay && prePlay->shown();
  if (shown && !prePlayShown_) PrePlayUI::SetInfo(prePlay->Child("Image/level"), LevelManager::THIS());
  prePlayShown_ = shown;
  AnimationEventManager* play = menus->Menu("MenuPlay");
  shown = play && play->shown();
  if (shown && !playShown_) {
    playTargets.Bind(dynamic_cast<engine::ui::GComponent*>(play->Child("Image/Targets")));
    playTargets.OnEnable();
  }
  playShown_ = shown;
}

// Leaving Playing drops the part of a second gathered so far: after 0.7 s and a break, the next
// tick takes a full second again.
void LevelClock::Update() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !lm->levelData || lm->levelData->limitType != LIMIT::TIME) return;
  if (lm->gameStatus() != GameState::Playing) {
    acc_ = 0;
    return;
  }
  acc_ += engine::Time::unscaledDeltaTime();
  // A long frame is paid in full: 2.5 s takes two off the limit and keeps 0.5.
  while (acc_ >= 1.0f) {
    acc_ -= 1.0f;
    // The count-down is written into the level's record, where the "Limit" label reads it. At 0
    // the ticks go on, so a check skipped while dragging is blocked gets another chance a second
    // later.
    lm->levelData->limit = std::max(0, lm->levelData->limit - 1);
    if (!lm->DragBlocked()) lm->CheckWinLose();
  }
}

}  // namespace Fernlace::Scripts::Core
