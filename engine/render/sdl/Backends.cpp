/*
 * Implements two SDL back ends that hand a DrawList to a Painter: one draws into a memory surface,
 * the other into a desktop window. The open functions build a back end and return it only when its
 * renderer exists; after that Present draws a frame and Capture draws one and reads its pixels
 * back. The window version also turns SDL events into input in Poll, and passes size changes to
 * the UI root and the screen capture. Both own their SDL objects and release them in reverse order
 * of creation.
 */
#include "engine/render/sdl/Backends.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/sdl/Painter.h"
#include "engine/ui/GRoot.h"

namespace engine::render::sdl {

namespace {

// Pixels read top row first, 4 bytes each (R, G, B, A in memory, or B, G, R, A when `bgra`), into an
// engine picture.
image::Texture ToTexture(const uint8_t* pixels, int width, int height, int pitch, bool bgra = false) {
  const int r = bgra ? 2 : 0, b = bgra ? 0 : 2;
  image::Texture t(width, height, image::PixelFormat::RGBA32);
  std::vector<image::Color> colors(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the pitch in bytes, which can be larger than width * 4 when the source
    // pads its rows.
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    // The engine keeps rows from the bottom.
    image::Color* out = colors.data() + static_cast<size_t>(height - 1 - y) * width;
    for (int x = 0; x < width; ++x)
      out[x] = {row[x * 4 + r] / 255.0f, row[x * 4 + 1] / 255.0f, row[x * 4 + b] / 255.0f,
                row[x * 4 + 3] / 255.0f};
  }
  t.SetPixels(colors);
  return t;
}

// The list's size in screen pixels.
void PixelSize(const DrawList& list, int& w, int& h) {
  // At least one pixel each way, so an empty list still gives a surface that can be created. A 720
  // x 1280 list at scale 0.5625 gives 405 x 720.
  w = std::max(1, static_cast<int>(std::lround(list.size.x * list.contentScale)));
  h = std::max(1, static_cast<int>(std::lround(list.size.y * list.contentScale)));
}

// Draws into a surface in memory. The painter uses the renderer and the renderer draws into the
// surface, so they are made in the order surface, renderer, painter and taken down the other way
// round.
class SoftwareBackend : public Backend {
 public:
  explicit SoftwareBackend(bool changesOnly) : changesOnly_(changesOnly) {}
  ~SoftwareBackend() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  const char* name() const override { return "software"; }

  // Builds the surface, renderer and painter for one size, releasing earlier ones first. It serves
  // both the first opening and later size changes; on failure it returns false and puts SDL's
  // message in *why when that is given.
  bool Make(int width, int height, std::string* why) {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    // ARGB: the pixel layout the renderer's fast blits and the painter's own fills use.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      if (why) *why = std::string("software renderer: ") + SDL_GetError();
      return false;
    }
    painter_ = std::make_unique<Painter>(renderer_, surface_);
    painter_->SetRepaintChangesOnly(changesOnly_);
    return true;
  }

  void Present(const DrawList& list) override { Paint(list); }

  std::optional<image::Texture> Capture(const DrawList& list) override {
    if (!Paint(list)) return std::nullopt;
    // SDL may queue draw calls; flushing makes them reach the surface before its memory is read
    // directly.
    SDL_RenderFlush(renderer_);
    // ARGB8888 names the channels from the highest byte down, so on a little-endian machine memory
    // holds B, G, R, A; hence the true for bgra.
    return ToTexture(static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch,
                     true);
  }

 private:
  bool Paint(const DrawList& list) {
    int w = 0, h = 0;
    PixelSize(list, w, h);
    // The surface is kept while the list's pixel size stays the same. A new size replaces the
    // painter as well, since it is bound to the old surface.
    if (!surface_ || surface_->w != w || surface_->h != h) {
      std::string why;
      if (!Make(w, h, &why)) {
        Log::Error(why);
        return false;
      }
    }
    painter_->Draw(list);
    return true;
  }

  bool changesOnly_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
};

// Draws into a window and feeds its events to the engine. It takes over the video subsystem that
// StartVideo began, so it must be created only after that call has succeeded.
class WindowBackend : public Backend {
 public:
  ~WindowBackend() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Balances the SDL_InitSubSystem in StartVideo, and comes last because the window and renderer
    // need video while they are destroyed.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  const char* name() const override { return "window"; }

  bool Open(const WindowOptions& o, std::string* why) {
    int w = o.width, h = o.height;
    if (w <= 0 || h <= 0) {
      SDL_Rect screen{0, 0, 1280, 1024}, usable = screen;
      SDL_GetDisplayBounds(0, &screen);
      // When the usable area cannot be read, the whole screen stands in for it.
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = screen;
      // Portrait, two thirds of the screen's height, and always inside the usable area.
      h = std::min(screen.h * 2 / 3, usable.h - 48);
      h = std::max(h, 320);
      // Keeps the 720 : 1280 shape. On a 1080 high screen with enough usable room the height is
      // 720 and the width 405.
      w = static_cast<int>(std::lround(h * 720.0 / 1280.0));
    }
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      if (why) *why = std::string("the window did not open: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // No vsync: the App paces frames at its own target rate (60, or 45 in the hero mode).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to SDL's software renderer where no accelerated one can be made, so the window
    // still opens.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      if (why) *why = std::string("no renderer for the window: ") + SDL_GetError();
      return false;
    }
    painter_ = std::make_unique<Painter>(renderer_);
    // Gives the UI root its size before the first frame, without waiting for a resize event.
    SyncSize();
    return true;
  }

  // Handles the events waiting in SDL's queue and returns false once the window should close. The
  // queue is emptied even then, so input that arrived along with the close is still delivered.
  bool Poll(InputState& input) override {
    SyncSize();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            SyncSize();
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) App::Current().SetFocus(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) App::Current().SetFocus(false);
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(Map(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          // Moves count only while the left button is held, so the pointer acts like a finger and
          // there is no hovering.
          if (e.motion.state & SDL_BUTTON_LMASK) input.PointerMove(Map(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(Map(e.button.x, e.button.y));
          break;
        case SDL_KEYDOWN:
          // Auto-repeat is dropped, so a held key is one KeyDown until its KeyUp. Typed characters
          // come separately, as SDL_TEXTINPUT.
          if (!e.key.repeat) input.KeyDown(SDL_GetKeyName(e.key.keysym.sym));
          break;
        case SDL_KEYUP:
          input.KeyUp(SDL_GetKeyName(e.key.keysym.sym));
          break;
        case SDL_TEXTINPUT:
          input.Text(e.text.text);
          break;
        default:
          break;
      }
    }
    return open;
  }

  void Present(const DrawList& list) override {
    painter_->Draw(list);
    SDL_RenderPresent(renderer_);
  }

  std::optional<image::Texture> Capture(const DrawList& list) override {
    // Draws the frame afresh and reads it before any SDL_RenderPresent, as the back buffer's
    // contents are not defined after presenting.
    painter_->Draw(list);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order ToTexture
    // expects by default. Rows are packed, so the pitch is exactly w * 4.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0) {
      Log::Error("screenshot: the window's pixels cannot be read (", SDL_GetError(), ")");
      return std::nullopt;
    }
    return ToTexture(pixels.data(), w, h, w * 4);
  }

 private:
  // The UI root follows the window: its content scale is the window's pixel width over 720.
  void SyncSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A size of zero is ignored and the last good size kept. An unchanged size returns early too,
    // so calling this on every Poll does not set the screen size again.
    if (w <= 0 || h <= 0 || (w == pixelW_ && h == pixelH_)) return;
    pixelW_ = w;
    pixelH_ = h;
    ui::GRoot::inst().SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    image::ScreenCapture::SetScreenSize(w, h);
  }

  // Converts a mouse position to the UI's design units. SDL reports the mouse in window units,
  // which on a high-DPI display can differ from pixels (a 405 wide window may have 810 pixels), so
  // both sizes are passed on.
  ui::Vec2 Map(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return WindowToDesign(
        {static_cast<float>(x), static_cast<float>(y)}, {static_cast<float>(ww), static_cast<float>(wh)},
        {static_cast<float>(pixelW_), static_cast<float>(pixelH_)}, ui::GRoot::inst().contentScaleFactor());
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  int pixelW_ = 0, pixelH_ = 0;
};

// Starts SDL's video for a real display. A driver the environment asks for is taken as asked.
bool StartVideo(std::string* why) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // An empty variable counts as not set.
  if (asked && *asked) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (why) *why = std::string("video driver \"") + asked + "\": " + SDL_GetError();
    return false;
  }
  std::string errors;
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) {
    if (why) *why = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  // X11 is tried before Wayland when both displays are set.
  for (const char* driver : {"x11", "wayland"}) {
    const char* display = std::string(driver) == "x11" ? x11 : wayland;
    if (!display || !*display) continue;  // a driver with no display to talk to only prints noise
    // The hint must be set before the init call, which is when SDL picks its driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // Each driver's error is kept, joined by "; ", so that the final message explains every
    // attempt.
    errors += std::string(errors.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
  }
  if (why) *why = "no display (" + errors + ")";
  return false;
}

}  // namespace

// The back end is made only after video has started, because its destructor stops video whether or
// not Open succeeded.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options, std::string* why) {
  if (!StartVideo(why)) return nullptr;
  auto backend = std::make_unique<WindowBackend>();
  if (!backend->Open(options, why)) return nullptr;  // its destructor stops the video again
  return backend;
}

std::unique_ptr<Backend> OpenSoftware(int width, int height, std::string* why, bool repaintChangesOnly) {
  auto backend = std::make_unique<SoftwareBackend>(repaintChangesOnly);
  // Sizes below 1 are raised to 1. This is just the first size: a later list with other pixel
  // dimensions rebuilds the surface.
  if (!backend->Make(std::max(1, width), std::max(1, height), why)) return nullptr;
  return backend;
}

}  // namespace engine::render::sdl
