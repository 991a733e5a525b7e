/*
 * Feeds a frame its input and turns the App's state into one draw list. Two hooks set in the
 * constructor drive it: the input phase fills the shared InputState, and the render phase builds
 * the list and presents it. Frames and screenshots go through the same Build, but a screenshot
 * fills a list of its own, so drawList() still holds the last frame's.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <iterator>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/DrawListJson.h"
#include "engine/render/Sprite.h"
#include "engine/render/UIDraw.h"
#include "engine/ui/GRoot.h"

namespace engine::render {

namespace {

// Channels outside 0..1 are clamped after scaling and rounding: 0.5 gives 127.5, stored as 128,
// and 1.2 gives 255.
Rgba Bytes(const SpriteColor& c) {
  auto b = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

Renderer::Renderer() {
  App& app = App::Current();
  inputHook_ = app.AddPhaseHook(FramePhase::Input, [this] { OnInput(); });
  renderHook_ = app.AddPhaseHook(FramePhase::Render, [this] { OnRender(); });
}

// The hooks die with the App that owns this renderer.
Renderer::~Renderer() = default;

Renderer& Renderer::Get() {
  return App::Current().Singleton<Renderer>();
}

void Renderer::SetBackend(std::unique_ptr<Backend> backend, bool presentEachFrame) {
  backend_ = std::move(backend);
  // True only together with a back end, which is why OnRender calls Present without testing the
  // pointer.
  present_ = backend_ && presentEachFrame;
}

void Renderer::SetInputScript(InputScript script) {
  script_ = std::move(script);
}

void Renderer::Build(DrawList& out) const {
  out.Clear();
  const auto& root = ui::GRoot::inst();
  out.size = {root.width(), root.height()};
  out.contentScale = root.contentScaleFactor();
  // The UI first: a window whose backdrop covers the whole screen (a home scene over the parked hero
  // pages) hides the scenes and the canvas below, which are then not built at all.
  DrawList& stage = stage_;
  stage.Clear();
  stage.size = out.size;
  AppendStage(root, stage);
  // One covering command is enough. The clear colour, the effects and the vignette are still set
  // when the scenes are skipped.
  const bool hidden = std::any_of(stage.commands.begin(), stage.commands.end(), [&](const DrawCommand& c) {
    return CoversTarget(c, out.size.x, out.size.y);
  });
  if (Camera* cam = Camera::main()) {
    out.clearColor = Bytes(cam->backgroundColor);
    out.clearColor.a = 255;
    if (!hidden) {
      AppendSprites(*cam, out);
      AppendCanvas(out);
    }
    out.effects.vignette = cam->vignette;
    out.effects.colorFringe = cam->colorFringe;
    if (cam->vignette) {
      DrawCommand& v = out.Add(DrawKind::Vignette);
      v.rect = {0, 0, out.size.x, out.size.y};
      v.clip = v.rect;
      v.color = {0, 0, 0, 170};
    }
  } else {
    out.clearColor = DrawList{}.clearColor;
    if (!hidden) AppendCanvas(out);
  }
  // The UI goes in last, after the vignette, so the darkening falls on the sprites and the canvas
  // and not on the UI.
  out.commands.insert(out.commands.end(), std::make_move_iterator(stage.commands.begin()),
                      std::make_move_iterator(stage.commands.end()));
}

void Renderer::OnInput() {
  auto& input = InputState::Get();
  // This has to come before the three sources below, which all add to the same frame's input.
  input.BeginFrame();
  // Quit does not leave this method: the script and the feeder still run in the frame in which the
  // window closes.
  if (backend_ && !backend_->Poll(input)) App::Current().Quit();
  if (script_) script_->Feed(input, App::Current().time().unscaledTime);
  if (feeder_) feeder_(input, App::Current().time().unscaledTime);
}

void Renderer::OnRender() {
  if (!present_ && !keep_) return;
  Build(list_);
  if (present_) {
    backend_->Present(list_);
    ++presented_;
  }
}

bool Renderer::SaveScreenshot(const std::string& file) {
  // A bare ".json" has no more than five characters and is taken as a PNG name. This branch stands
  // before the back end check, so a draw list can be saved headless.
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) {
    // The frame as its draw list, to be drawn again elsewhere (the redraw goldens, benchmarks).
    DrawList list;
    Build(list);
    if (!io::WriteFileAtomic(file, DrawListToJson(list))) {
      Log::Error("screenshot: cannot write \"", file, "\"");
      return false;
    }
    return true;
  }
  if (!backend_) {
    Log::Error("screenshot: nothing draws frames here");
    return false;
  }
  DrawList list;
  Build(list);
  auto picture = backend_->Capture(list);
  if (!picture) return false;  // the back end logged why
  std::string error;
  auto png = image::EncodeToPNG(*picture, &error);
  if (!png) {
    Log::Error("screenshot: ", error);
    return false;
  }
  if (!io::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
    Log::Error("screenshot: cannot write \"", file, "\"");
    return false;
  }
  return true;
}

}  // namespace engine::render
