// The render phase of the frame (after the late updates): the draw list is built from the main
// camera's sprites and the UI root, and handed to the back end. Headless there is no back end and
// nothing is built, unless a test asks to keep the list. Input from the back end (and from a script)
// is read at the frame's input phase.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/image/Texture.h"
#include "engine/render/DrawList.h"
#include "engine/render/InputScript.h"

namespace engine::render {

// Where frames go: a window, an image in memory, or nowhere.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Hands what the player did since the last call to the input (and tells the UI root the window's
  // size); false when the player closed the window.
  virtual bool Poll(InputState& input) {
    (void)input;
    return true;
  }
  virtual void Present(const DrawList& list) = 0;
  // The list drawn into a picture of the screen's pixels (not shown).
  virtual std::optional<image::Texture> Capture(const DrawList& list) = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  // The current App's renderer; made (and hooked into the frame) on first use.
  static Renderer& Get();

  // `presentEachFrame` false: the back end only takes captures (the screenshot of a headless run).
  void SetBackend(std::unique_ptr<Backend> backend, bool presentEachFrame = true);
  Backend* backend() const { return backend_.get(); }

  // Keeps each frame's list for drawList() even with no back end (tests).
  void SetKeepDrawList(bool keep) { keep_ = keep; }
  const DrawList& drawList() const { return list_; }
  // Builds the list of the current state now.
  void Build(DrawList& out) const;

  void SetInputScript(InputScript script);
  // A program's own finger and keys (an automatic player), fed each frame after the script with the
  // same unscaled time, so what it does goes the mouse's way and can be recorded as a script.
  void SetInputFeeder(std::function<void(InputState&, double now)> feed) { feeder_ = std::move(feed); }

  // The current state drawn by the back end, encoded as PNG into `file` (a ".json" file: the draw
  // list itself, see DrawListJson.h). False (logged) when there is no back end or the file cannot be
  // written.
  bool SaveScreenshot(const std::string& file);

  int framesPresented() const { return presented_; }

 private:
  void OnInput();
  void OnRender();

  std::unique_ptr<Backend> backend_;
  bool present_ = false;
  bool keep_ = false;
  DrawList list_;
  mutable DrawList stage_;  // Build's UI part, kept for its room
  std::optional<InputScript> script_;
  std::function<void(InputState&, double)> feeder_;
  int presented_ = 0;
  int inputHook_ = 0;
  int renderHook_ = 0;
};

}  // namespace engine::render
