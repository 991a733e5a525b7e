// Scripted input: timed taps, drags, keys and typed text read from a JSON file (format in InputScript.md
// beside this reader), fed frame by frame into the same input path as the mouse.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Input.h"

namespace engine::render {

class InputScript {
 public:
  enum class Kind { Tap, Drag, Key, Text };
  struct Event {
    double at = 0;
    Kind kind = Kind::Tap;
    std::vector<ui::Vec2> points;  // tap: one; drag: two or more
    double duration = 0.2;
    std::string key;  // a key's name; typed text's UTF-8
    double hold = 0;  // a key's seconds held down; 0: released on the next frame
  };

  // None, with the reason in *error ("<source>: [i].field: what"), when the text breaks the format.
  static std::optional<InputScript> Parse(const std::string& text, const std::string& source,
                                          std::string* error);
  static std::optional<InputScript> Load(const std::string& file, std::string* error);

  const std::vector<Event>& events() const { return events_; }
  // Feeds what is due at `now` (seconds of unscaled time) into the input. Once a frame.
  void Feed(InputState& input, double now);
  bool finished() const;

 private:
  struct Active {
    size_t event;
    double started;
    bool ending;  // the release goes out on the next frame
  };
  std::vector<Event> events_;
  size_t next_ = 0;
  std::vector<Active> active_;
};

}  // namespace engine::render
