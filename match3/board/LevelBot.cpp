#include "match3/board/LevelBot.h"

#include <cinttypes>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GRoot.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/LevelScene.h"
#include "match3/board/Tutorial.h"

namespace Fernlace::Scripts::Core {

namespace {

// The finger of the bot: what it does at the next frame's input phase.
struct Finger {
  enum Act { None, Press, Drag, Lift } act = None;
  engine::ui::Vec2 at;
};

// A world point as the UI root's design units (where pointer input arrives).
engine::ui::Vec2 ToDesign(const engine::render::Camera& cam, engine::Vector2 world) {
  engine::Vector3 px = cam.WorldToScreenPoint({world.x, world.y, 0});
  auto& root = engine::ui::GRoot::inst();
  float s = root.contentScaleFactor() > 0 ? root.contentScaleFactor() : 1;
  return {px.x / s, root.height() - px.y / s};
}

bool Lost(GameState s) {
  return s == GameState::PreFailed || s == GameState::GameOver || s == GameState::BombFailed;
}
// In Tutorial the bot waits for what the tutorial shows (its move, or the single tutorial's item).
bool Shown(GameState s) {
  TutorialManager* t = TutorialManager::THIS();
  return s == GameState::Tutorial && t && (t->tutorialShown || t->singleShown);
}
// The win counts once its sequence is over: the moves left have gone off and paid.
bool Won(GameState s) {
  return s == GameState::Win;
}

}  // namespace

bool PickLevelMove(LevelManager& lm, engine::Random& picks, engine::ui::Vec2& from, engine::ui::Vec2& to) {
  GameState state = lm.gameStatus();
  auto* board = dynamic_cast<FieldBoard*>(lm.field());
  auto* cam = engine::render::Camera::main();
  if (!(state == GameState::Playing || Shown(state)) || !board || !board->built() || !cam ||
      !board->IsSettled() || lm.DragBlocked())
    return false;
  // A tutorial showing its move lets only that move be made: the bot makes it.
  TutorialManager* tutorial = TutorialManager::THIS();
  bool shown = tutorial && tutorial->tutorialShown && tutorial->move.a >= 0;
  auto legal = shown ? std::vector<Board::Move>{tutorial->move} : board->core().LegalMoves();
  if (legal.empty()) {
    lm.flow->NoMatches();
    return false;
  }
  Board::Move m = shown ? legal[0] : legal[picks.Range(0, static_cast<int>(legal.size()))];
  from = ToDesign(*cam, board->SquarePosition(m.a));
  to = ToDesign(*cam, board->SquarePosition(m.b));
  return true;
}

LevelBotResult PlayLevelBot(const LevelBotOptions& options) {
  engine::App& app = engine::App::Current();
  LevelBotResult out;
  // The renderer starts each frame's input afresh; the bot's finger acts after it.
  engine::render::Renderer::Get();
  Finger finger;
  int hook = app.AddPhaseHook(engine::FramePhase::Input, [&finger] {
    auto& input = engine::render::InputState::Get();
    switch (finger.act) {
      case Finger::Press:
        input.PointerDown(finger.at);
        break;
      case Finger::Drag:
        input.PointerMove(finger.at);
        break;
      case Finger::Lift:
        input.PointerUp(finger.at);
        break;
      case Finger::None:
        break;
    }
    finger.act = Finger::None;
  });

  LevelScene scene = BuildLevelScene(options.draw);
  if (options.setUp) options.setUp(scene);
  engine::Ref<LevelManager> lm(scene.manager);
  const double dt = 1.0 / 60.0;
  app.Step(dt);  // the scene's first frame
  if (options.hint) lm->DebugSettings.AI = true;
  out.started = StartLevel(*lm, options.level);

  engine::Random picks(options.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(options.level));
  engine::ui::Vec2 partner;
  int gesture = 0;  // frames of the running drag: press, drag, lift
  int64_t frame = 0;
  for (; out.started && frame < options.frameCap && lm; ++frame) {
    GameState state = lm->gameStatus();
    if (Won(state) || Lost(state)) {
      out.decided = true;
      out.won = Won(state);
      break;
    }
    if (gesture == 1) {
      finger = {Finger::Drag, partner};
      gesture = 2;
    } else if (gesture == 2) {
      finger = {Finger::Lift, partner};
      gesture = 0;
    } else if (!options.hint && PickLevelMove(*lm, picks, finger.at, partner)) {
      finger.act = Finger::Press;
      gesture = 1;
    }
    app.Step(dt);
  }
  app.RemovePhaseHook(hook);

  out.frames = frame;
  if (lm) {
    out.score = lm->Score;
    out.stars = lm->stars;
    out.limit = lm->levelData ? lm->levelData->limit : 0;
    out.moves = lm->moveID;
    if (auto* board = dynamic_cast<FieldBoard*>(lm->field()); board && board->built())
      out.boardHash = board->core().StateHash();
  }
  if (out.decided) {
    // The level manager's own words for a result.
    out.line = std::string(out.won ? "win " : "lose ") + " score " + std::to_string(out.score) + " stars " +
               std::to_string(out.stars) + " moves/time rest " + std::to_string(out.limit);
  } else {
    out.line = "no result";
  }
  char summary[160];
  std::snprintf(summary, sizeof summary,
                "bot level %d seed %" PRIu64 " moves %d frames %" PRId64 " hash %016" PRIx64, options.level,
                options.seed, out.moves, out.frames, out.boardHash);
  out.summary = summary;
  return out;
}

}  // namespace Fernlace::Scripts::Core
