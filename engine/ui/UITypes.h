// Small value types and callback lists shared by the UI toolkit.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::ui {

struct Vec2 {
  float x = 0;
  float y = 0;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// A colour with components in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

// "#RGB", "#RRGGBB", "#RRGGBBAA" (case ignored) or a few names ("white", "black", "red", "green",
// "blue", "yellow", "orange", "gray"/"grey", "clear"). False (and `out` untouched) for anything else.
bool ParseColor(const std::string& text, Color& out);
// The parsed colour, or `fallback` when the text is not one.
Color ColorOr(const std::string& text, Color fallback);
// "#RRGGBB", or "#RRGGBBAA" when not opaque.
std::string ToHex(Color c);

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, SineInOut, BackOut };

float Evaluate(Ease ease, float t);
// Unknown names give Linear (the caller logs).
bool ParseEase(const std::string& name, Ease& out);

// An ordered list of callbacks. Add returns an id for Remove; Set replaces all of them.
// Call runs a snapshot, so callbacks may add, remove or clear while it runs.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() : alive_(std::make_shared<bool>(true)) {}
  Signal(const Signal& other)
      : entries_(other.entries_), nextId_(other.nextId_), alive_(std::make_shared<bool>(true)) {}
  Signal& operator=(const Signal& other) {
    entries_ = other.entries_;
    nextId_ = other.nextId_;
    return *this;
  }
  ~Signal() { *alive_ = false; }

  int Add(Fn fn) {
    int id = nextId_++;
    entries_.push_back({id, std::move(fn)});
    return id;
  }
  int Set(Fn fn) {
    Clear();
    return Add(std::move(fn));
  }
  void Remove(int id) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
        entries_.end());
  }
  void Clear() { entries_.clear(); }
  bool isEmpty() const { return entries_.empty(); }
  size_t count() const { return entries_.size(); }

  void Call(Args... args) const {
    auto snapshot = entries_;
    auto alive = alive_;  // a callback may destroy the owner of this list
    for (auto& e : snapshot) {
      if (!*alive) return;
      if (!Contains(e.id)) continue;  // removed by an earlier callback of this call
      e.fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  bool Contains(int id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine::ui
