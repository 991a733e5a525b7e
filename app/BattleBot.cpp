#include "app/BattleBot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/BattleHeadless.h"
#include "app/HeroScene.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/Backends.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/PageType.h"

namespace kelvarrow {

namespace {

constexpr double kFrame = 1.0 / 45.0;
constexpr int64_t kDefaultCap = 45 * 60 * 10;  // ten minutes of frames
constexpr int64_t kEndCap = 45 * 60;           // frames allowed from the stop to the run's end
constexpr float kRow = 17;                     // a landed line's pitch
constexpr float kHalfBlock = Qz::Block::kHeight / 2;
constexpr float kHeroRadius = 7;  // the hero's circle

bool ParseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// A colour the run still asks for: a quota colour with blocks left in the fruit-quota mode, any fruit
// elsewhere.
bool Wanted(const Qz::GamePage& page, const Qz::Block& b) {
  if (b.blockColor == Qz::HARD || b.blockColor <= 0) return false;
  if (page.gameMode != Qz::LIMITEDMODE) return true;
  for (const auto& [kind, count] : page.gcInit.limitedCondition)
    if (kind == b.blockColor && count > 0) return true;
  return false;
}

int Landed(const Qz::GamePage& page, int c) {
  return page.blockStopIndex[static_cast<size_t>(c)];
}

// The column whose middle is nearest to x.
int ColumnAt(float x) {
  return std::clamp(static_cast<int>(std::lround((x + 76) / kRow)), 0, Qz::GamePage::numCol - 1);
}

}  // namespace

bool ParseBotBattle(const std::string& text, BattleBotOption& out, std::string& error) {
  out = {};
  if (text == "main") {
    out.mainScene = true;
    return true;
  }
  const size_t colon = text.find(':');
  const std::string game = text.substr(0, colon);
  bool ok = ParseInt(game, out.gameId) && out.gameId > 0;
  if (ok && colon != std::string::npos) ok = ParseInt(text.substr(colon + 1), out.stage) && out.stage > 0;
  if (!ok) {
    error = "--bot-battle wants GAME[:STAGE] such as 1001 or 1007:7, or main, not '" + text + "'";
    out = {};
  }
  return ok;
}

// Frames a falling block needs to come down `d` units: it speeds up by 0.09 of its speed scale a frame.
float BattleBot::FramesToFall(const Qz::Block& b, float d) {
  if (d <= 0) return 0;
  const float a = 0.09f * static_cast<float>(b.speedScale);
  const float v = std::max(static_cast<float>(b.fallSpeed), 0.8f * static_cast<float>(b.speedScale));
  if (a <= 0) return d / std::max(v, 1e-3f);
  return (-v + std::sqrt(v * v + 2 * a * d)) / a;
}

BotFinger BattleBot::Decide(const Qz::GamePage& page) {
  BotFinger f{true, kStickX, kStickY};
  if (!started_) {
    started_ = true;
    return f;  // down at the stick's home: the run starts and the stick fires while held
  }
  ++frame_;
  const int n = Qz::GamePage::numCol;
  const engine::Vector2 p = page.hero.position();
  auto colX = [&](int c) { return static_cast<float>(page.blockXVals[static_cast<size_t>(c)]); };
  const int hc = ColumnAt(p.x);  // the column the hero's centre is over
  // Standing on n landed lines the hero's centre is at 17 n - 38.
  const int standing = std::max(0, static_cast<int>(std::lround((p.y + 38) / kRow)));

  // What is coming down, as a person sees it: a falling block is noticed a reaction time after it
  // first shows. Per column, the frames until the first noticed one reaches a hero standing there.
  std::unordered_map<const Qz::Block*, Seen> seen;
  std::array<float, Qz::GamePage::numCol> arrive;
  arrive.fill(1e9f);
  for (int c = 0; c < n; ++c) {
    const float standY = c == hc ? p.y : kRow * static_cast<float>(Landed(page, c)) - 38;
    for (const Qz::Block* b : page.blocks[static_cast<size_t>(c)]) {
      if (b->isStop || !b->active) continue;
      auto it = seen_.find(b);
      Seen s = it != seen_.end() && it->second.y >= b->y ? it->second : Seen{frame_, b->y};
      s.y = b->y;
      seen.emplace(b, s);
      if (frame_ - s.first < kReactFrames) continue;
      const float d = b->y - kHalfBlock - (standY + kHeroRadius);
      arrive[static_cast<size_t>(c)] = std::min(arrive[static_cast<size_t>(c)], FramesToFall(*b, d));
    }
  }
  seen_.swap(seen);
  // A column is a place to be while nothing lands there soon; the hero's centre within a block's half
  // width of a column is under it.
  auto safe = [&](int c, float frames) { return c >= 0 && c < n && arrive[static_cast<size_t>(c)] > frames; };
  auto under = [&](int c) { return c >= 0 && c < n && std::fabs(p.x - colX(c)) < kHalfBlock + kHeroRadius; };
  bool threatened = false;
  for (int c = hc - 1; c <= hc + 1; ++c)
    if (under(c) && !safe(c, kFleeFrames)) threatened = true;

  int dir = 0;
  bool turning = false;
  const bool hurt = page.hero.GetHealth() < page.hero.GetMaxHealth();
  const Qz::SpawnedItem* pickUp = nullptr;
  for (const Qz::SpawnedItem& it : page.items) {
    if (!it.active || it.credited) continue;
    const bool heal = it.templateName == "healItem" && hurt, wild = it.templateName == "wildItem";
    if (!heal && !wild) continue;
    if (wild && std::fabs(it.x - p.x) > 3 * kRow) continue;  // a wild item only when it is close
    if (!pickUp || std::fabs(it.x - p.x) < std::fabs(pickUp->x - p.x)) pickUp = &it;
  }
  if (threatened) {
    // Out from under it: the nearest column nothing lands on soon, the lower of two alike.
    int best = -1, bestCost = 1 << 20;
    for (int c = 0; c < n; ++c) {
      const int d = std::abs(c - hc);
      if (c == hc || !safe(c, kFleeFrames + 12.0f * static_cast<float>(d))) continue;
      const int rise = std::max(0, Landed(page, c) - Landed(page, hc));
      const int cost = d * 10 + rise * 4 + Landed(page, c);
      if (cost < bestCost) bestCost = cost, best = c;
    }
    if (best >= 0) dir = best < hc ? -1 : 1;
    target = best;
  } else if (pickUp && safe(ColumnAt(pickUp->x), kFleeFrames * 2)) {
    // A pick-up in reach with nothing coming down on it: under it (the walk climbs what is on the way).
    target = ColumnAt(pickUp->x);
    dir = pickUp->x < p.x - 2 ? -1 : pickUp->x > p.x + 2 ? 1 : 0;
  } else {
    // The nearest place to stand: one whose shot (along the line of the stand's own height, to the
    // first column taller than it) meets a block of a wanted colour; any block there when none is
    // wanted. A bomb is shot from two columns off or more, out of its blast.
    target = -1;
    int face = 0, best = 1 << 20, shotAt = -1;
    std::vector<Qz::Block*> group;
    for (int s = 0; s < n; ++s) {
      if (!safe(s, kStandFrames)) continue;
      const int height = Landed(page, s);
      for (int side : {-1, 1}) {
        int c = s + side;
        while (c >= 0 && c < n && Landed(page, c) <= height) c += side;
        if (c < 0 || c >= n) continue;
        const Qz::Block* b = page.blocks[static_cast<size_t>(c)][static_cast<size_t>(height)];
        if (b->blockColor == Qz::HARD) continue;
        const bool bomb = b->blockColor == Qz::TRUEBOMB || b->blockColor == Qz::BOMB;
        if (bomb && std::abs(c - s) < 2) continue;
        // A shot wears down the whole group it meets: the more wanted blocks in it the better.
        int worth = 0;
        if (Wanted(page, *b)) {
          group.clear();
          page.GetConnectedBlocks(c, const_cast<Qz::Block*>(b), group);
          for (const Qz::Block* g : group) worth += Wanted(page, *g) ? 1 : 0;
        }
        // A wanted kind other than the three colours comes seldom: take it when it shows.
        const bool rare = worth > 0 && b->blockColor > Qz::RED;
        int cost = std::abs(s - hc) * 4 + std::max(0, height - standing) * 2 + (worth > 0 ? 0 : 100) -
                   std::min(worth, 8) * 3 - (rare ? 30 : 0);
        // Through a column something lands in soon: only with time to spare.
        for (int k = std::min(s, hc) + 1; k < std::max(s, hc); ++k)
          if (!safe(k, kFleeFrames + 8.0f * static_cast<float>(std::abs(k - hc)))) cost += 30;
        if (cost < best) best = cost, target = s, face = side, shotAt = c;
      }
    }
    if (target >= 0) {
      const float tx = colX(target);
      if (p.x < tx - kStandSlack) {
        dir = 1;
      } else if (p.x > tx + kStandSlack) {
        dir = -1;
      } else if (page.hero.GetDirect() != (face < 0 ? page.hero.faceLeft : page.hero.faceRight) ||
                 std::abs(shotAt - target) == 1) {
        dir = face;  // in place: turn to face it (against a neighbour the push moves nothing)
        turning = true;
      }
    } else {
      dir = p.x < -20 ? 1 : p.x > 20 ? -1 : 0;  // nothing in reach: keep to the middle, firing
    }
  }
  // Over a taller column: straight up first (a push against its side stops the hero), across once the
  // hero's feet are above its top.
  float ox = static_cast<float>(dir) * kPush, oy = 0;
  if (dir != 0 && !turning) {
    const int next = ColumnAt(p.x + static_cast<float>(dir) * (kRow / 2 + kHeroRadius));
    const float top = kRow * static_cast<float>(Landed(page, next)) - 45;
    if (next != hc && p.y - kHeroRadius < top + 1) {
      ox = 0;
      const bool grounded = std::fabs(page.hero.GetVelocity().y) < 1 && !page.hero.isJump;
      if (grounded) oy = kPush + static_cast<float>(frame_ % 2);  // a fresh move each frame: one jump
    }
  }
  f.x = kStickX + std::round(ox);
  f.y = kStickY - std::round(oy);
  return f;
}

void FingerRecorder::Add(double now, const BotFinger& f) {
  if (f.down && !down_)
    touches_.push_back({now, {f}});
  else if (f.down)
    touches_.back().points.push_back(f);
  down_ = f.down;
}

std::string FingerRecorder::Json() const {
  std::string out = "[\n";
  char buf[128];
  for (size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    std::snprintf(buf, sizeof buf, "  {\"at\": %.17g, ", t.at);
    out += buf;
    if (t.points.size() == 1) {
      std::snprintf(buf, sizeof buf, "\"tap\": [%g, %g]}", t.points[0].x, t.points[0].y);
      out += buf;
    } else {
      // One point a frame: the replay reaches point k after k frames.
      out += "\"drag\": [";
      for (size_t k = 0; k < t.points.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%s[%g, %g]", k ? ", " : "", t.points[k].x, t.points[k].y);
        out += buf;
      }
      std::snprintf(buf, sizeof buf, "], \"duration\": %.17g}",
                    static_cast<double>(t.points.size() - 1) * kFrame);
      out += buf;
    }
    out += i + 1 < touches_.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

void PutFinger(engine::render::InputState& in, const BotFinger& f) {
  const engine::ui::Vec2 at{f.x, f.y};
  if (f.down && !in.held())
    in.PointerDown(at);
  else if (f.down)
    in.PointerMove(at);
  else if (in.held())
    in.PointerUp(at);
}

void PlayBattlesOnTheMainScene() {
  using engine::render::InputState;
  struct Play {
    std::optional<BattleBot> bot;  // the run's bot, from its first uncovered frame to its end
    bool holding = false;          // the bot's finger is the one down
    int writesBefore = 0;          // the page's gains writes when the bot took the run
  };
  auto play = std::make_shared<Play>();
  engine::render::Renderer::Get().SetInputFeeder([play](InputState& in, double) {
    Qz::GamePageScene* scene = GameBattleScene();
    Qz::GamePage* battle = scene ? &scene->page() : nullptr;
    // Shown with a battle set up on it (the switcher starts on the battle page's number, unshown).
    Qz::PageAnimation* page = HeroPageShown(Qz::PageType::GAMEPAGE) ? ShownHeroPage() : nullptr;
    const bool shown = battle && page && page->isShow && battle->gcInit.gc;
    auto letGo = [&] {
      if (play->holding && in.held()) in.PointerUp(in.position());
      play->holding = false;
    };
    // The run's line once its end is settled: a win's gains written (its result page is up by then), a
    // loss as the battle page goes.
    auto report = [&] {
      const Qz::GameEndInfo& r = battle->endInfo;
      std::printf("bot battle %d-%d %s coins %d juice %d diamonds %d\n", battle->gameLevel,
                  battle->previousStage, r.isWin ? "win" : "loss", r.isWin ? r.coinInc : 0,
                  r.isWin ? r.fragmentInc : 0, r.isWin ? r.diamondInc : 0);
      std::fflush(stdout);
      play->bot.reset();
    };
    if (play->bot && battle && battle->runEnded &&
        (battle->endInfo.isWin ? battle->gains.writes > play->writesBefore : !shown))
      report();
    if (!shown) return letGo();
    if (battle->runEnded) return letGo();
    if (!play->bot) {
      // A first battle's hint covers the stick until the player taps it; the bot waits for the run
      // or for an uncovered stick.
      const engine::Vector2 stick{BattleBot::kStickX, BattleBot::kStickY};
      if (!battle->isPageRunning && battle->touchCovered && battle->touchCovered(stick)) return;
      play->bot.emplace();
      play->writesBefore = battle->gains.writes;
    }
    const BotFinger f = play->bot->Decide(*battle);
    const engine::ui::Vec2 at{f.x, f.y};
    if (f.down && !(play->holding && in.held())) {
      in.PointerDown(at);
      play->holding = true;
    } else if (f.down) {
      in.PointerMove(at);
    } else {
      letGo();
    }
  });
}

int RunBattleBot(engine::App& app, const BattleBotOption& option, int64_t frames, const std::string& record,
                 const std::string& input, const std::string& screenshot) {
  using engine::render::InputState;
  using engine::render::Renderer;
  std::optional<engine::render::InputScript> script;
  if (!input.empty()) {
    std::string error;
    script = engine::render::InputScript::Load(input, &error);
    if (!script) {
      std::fprintf(stderr, "kelvarrow: %s\n", error.c_str());
      return 2;
    }
  }
  Renderer& renderer = Renderer::Get();
  if (!screenshot.empty()) {
    // Every frame drawn by the software back end, as a window would be; the last one kept.
    std::string why;
    auto software = engine::render::sdl::OpenSoftware(720, 1280, &why);
    if (!software) {
      std::fprintf(stderr, "kelvarrow: no software drawing (%s)\n", why.c_str());
      return 1;
    }
    renderer.SetBackend(std::move(software), true);
  }
  // The battle page's own scene, as --page GAMEPAGE plays it headless.
  Qz::GamePageScene* scene = BuildHeadlessBattle();
  if (!scene) return 1;
  Qz::GamePage& battle = scene->page();
  // What the page asks of the pages around it: the continue offer (given up as its give-up button
  // does: play resumes, 0.2 s later the answer) and the page that follows the run.
  bool offered = false, leftForHub = false;
  Qz::NoticeUI::RegisterNotice(
      Qz::NoticeID::INITDIEPAGE,
      Qz::NoticeCall::Of(&battle, 1, [&](Qz::NoticeID, const Qz::NoticeArgs&) { offered = true; }));
  Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEPAGE,
                               Qz::NoticeCall::Of(&battle, 2, [&](Qz::NoticeID, const Qz::NoticeArgs& a) {
                                 const auto* to = a.empty() ? nullptr : std::any_cast<Qz::PageType>(&a[0]);
                                 if (to && *to == Qz::PageType::SELLPAGE) leftForHub = true;
                               }));
  Qz::NoticeArgs items{option.gameId};
  if (option.stage > 0) items.emplace_back(option.stage);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::INITGAMEPAGE, items);
  if (!battle.gcInit.gc || battle.gameLevel != option.gameId) {
    std::fprintf(stderr, "kelvarrow: battle %d cannot start\n", option.gameId);
    return 1;
  }
  BattleBot bot;
  FingerRecorder recorder;
  if (script) {
    renderer.SetInputScript(std::move(*script));
  } else {
    renderer.SetInputFeeder([&](InputState& in, double now) {
      const BotFinger f = bot.Decide(battle);
      PutFinger(in, f);
      if (!record.empty()) recorder.Add(now, f);
    });
  }
  engine::Time::SetTimeScale(1.5f);
  const int64_t cap = frames > 0 ? frames : kDefaultCap;
  double giveUpIn = -1;
  const char* outcome = nullptr;
  int64_t endFrames = 0;
  bool ended = false;
  bool leftField = false;
  for (int64_t i = 0; !ended; ++i) {
    if (offered) {
      offered = false;
      battle.resumeAll();
      giveUpIn = 0.2;
    }
    const double scale = engine::Time::timeScale();
    app.Step(kFrame);
    // The hero stays between the walls every frame of a run; a frame outside is said once. A big shake
    // moves the field and its walls 2 units aside for a frame: the walls may press into the hero by
    // as much until the next contact step. The death zoom scales the view: not a place in the field.
    if (battle.isPageRunning && !leftField && battle.hero.GetHealth() > 0 && battle.dieZoomScale == 1.0f) {
      const engine::Vector2 p = battle.hero.position();
      const float r = battle.hero.body->size().x / 2;
      const float shake = battle.pageAnimState.rfind("shock", 0) == 0 ? 2.0f : 0.0f;
      if (std::fabs(p.x) > Qz::GamePage::fieldHalfWidth - r + shake + 1e-3f) {
        leftField = true;
        std::fprintf(stderr, "kelvarrow: the hero left the field at frame %lld (x %.2f, y %.2f)\n",
                     static_cast<long long>(i), p.x, p.y);
      }
    }
    if (giveUpIn >= 0) {
      giveUpIn -= scale * kFrame;
      if (giveUpIn <= 1e-9) {
        giveUpIn = -1;
        Qz::NoticeUI::Broadcast(Qz::NoticeID::DIEOPTION, {Qz::DieOptionType::QUIT, 1});
      }
    }
    if (!outcome) {
      if (battle.bonusStarts > 0)
        outcome = "goal";
      else if (battle.hero.GetHealth() <= 0)
        outcome = "dead";
      else if (i + 1 >= cap)
        outcome = "cap";
      if (outcome) {
        std::string columns;
        for (size_t c = 0; c < battle.blocks.size(); ++c)
          columns += (c ? "," : "") + std::to_string(battle.blocks[c].size());
        std::printf("battle %d-%d outcome %s tick %d patterns %d blocks [%s] score %d hash %016" PRIx64
                    " broken %d\n",
                    battle.gameLevel, battle.previousStage, outcome, battle.tick, battle.patternCombineNum,
                    columns.c_str(), battle.totalScore, battle.StateHash(), battle.hitBlockCount);
        std::fflush(stdout);
        if (std::string(outcome) == "cap") break;
      }
      continue;
    }
    // Played on to the run's end: a loss once the page leaves for the hub, a win once its gains are in.
    const bool done = battle.runEnded && (battle.endInfo.isWin ? battle.gains.writes > 0 : leftForHub);
    if (done || ++endFrames >= kEndCap) ended = true;
  }
  renderer.SetInputFeeder(nullptr);
  if (!record.empty()) {
    std::ofstream out(record, std::ios::binary);
    out << recorder.Json();
    if (!out) {
      std::fprintf(stderr, "kelvarrow: cannot write %s\n", record.c_str());
      return 2;
    }
  }
  if (!screenshot.empty() && !renderer.SaveScreenshot(screenshot)) return 1;
  if (!ended || !battle.runEnded) {
    std::printf("result none\n");
    return 3;
  }
  const Qz::GameEndInfo& r = battle.endInfo;
  // The run's gains; only a won run's reach the player.
  std::printf("result %s coins %d juice %d diamonds %d hash %016" PRIx64 "\n", r.isWin ? "win" : "loss",
              r.coinInc, r.fragmentInc, r.diamondInc, battle.StateHash());
  return 0;
}

}  // namespace kelvarrow
