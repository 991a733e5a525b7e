#include "engine/render/Renderer.h"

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
  present_ = backend_ && presentEachFrame;
}

void Renderer::SetInputScript(InputScript script) {
  script_ = std::move(script);
}

// A plain opaque box over the whole screen in the UI's part of the list: nothing drawn before it shows.
static bool CoversScreen(const DrawList& list, size_t from) {
  for (size_t i = from; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.kind != DrawKind::FillRect || c.radius > 0 || c.color.a != 255) continue;
    const Affine& t = c.transform;
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0) continue;
    const float x0 = t.a * c.rect.x + t.tx, y0 = t.d * c.rect.y + t.ty;
    const float x1 = x0 + t.a * c.rect.width, y1 = y0 + t.d * c.rect.height;
    const ui::Rect& k = c.clip;
    if (x0 <= 0 && y0 <= 0 && x1 >= list.size.x && y1 >= list.size.y && k.x <= 0 && k.y <= 0 &&
        k.x + k.width >= list.size.x && k.y + k.height >= list.size.y)
      return true;
  }
  return false;
}

void Renderer::Build(DrawList& out) const {
  out.Clear();
  const auto& root = ui::GRoot::inst();
  out.size = {root.width(), root.height()};
  out.contentScale = root.contentScaleFactor();
  // The UI first: a window whose backdrop covers the whole screen (a home scene over the parked hero
  // pages) hides the scenes and the canvas below, which are then not built at all.
  DrawList stage;
  stage.size = out.size;
  AppendStage(root, stage);
  const bool hidden = CoversScreen(stage, 0);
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
  for (DrawCommand& c : stage.commands) out.commands.push_back(std::move(c));
}

void Renderer::OnInput() {
  auto& input = InputState::Get();
  input.BeginFrame();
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
