/*
 * A JSON list of timed events is checked, sorted by time and then played into an InputState as
 * frames pass. Parse stops at the first bad event and returns nothing, so a script is either
 * complete or absent. Feed keeps its place in next_ and the presses still down in active_. Each
 * call first moves or releases those and then starts what has come due, so an event's own release
 * waits for a later call.
 */
#include "engine/render/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/Paths.h"

namespace engine::render {

using nlohmann::json;

namespace {

bool ReadPoint(const json& j, ui::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  // A number can be finite in the JSON and still too large for a float, such as 1e300, so the
  // converted values are what is tested.
  return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source,
                                              std::string* error) {
  auto fail = [&](const std::string& where, const std::string& what) -> std::optional<InputScript> {
    if (error) *error = source + ": " + where + (where.empty() ? "" : ": ") + what;
    return std::nullopt;
  };
  // The last argument turns exceptions off; broken text comes back as a discarded value instead.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("", "not valid JSON");
  if (!doc.is_array()) return fail("", "must be a list of events");
  InputScript script;
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& e = doc[i];
    std::string at = "[";  // appended piece by piece: GCC 12 misreads a chain of + here (-Wrestrict)
    at += std::to_string(i);
    at += ']';
    if (!e.is_object()) return fail(at, "an event must be an object");
    Event ev;
    auto t = e.find("at");
    if (t == e.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
      return fail(at + ".at", "needs a time in seconds, 0 or more");
    ev.at = t->get<double>();
    int kinds = static_cast<int>(e.contains("tap")) + static_cast<int>(e.contains("drag")) +
                static_cast<int>(e.contains("key")) + static_cast<int>(e.contains("text"));
    if (kinds != 1) return fail(at, "needs exactly one of \"tap\", \"drag\", \"key\" and \"text\"");
    if (auto it = e.find("tap"); it != e.end()) {
      ev.kind = Kind::Tap;
      ui::Vec2 p;
      if (!ReadPoint(*it, p)) return fail(at + ".tap", "must be [x, y]");
      ev.points.push_back(p);
    } else if (auto it = e.find("drag"); it != e.end()) {
      ev.kind = Kind::Drag;
      if (!it->is_array() || it->size() < 2) return fail(at + ".drag", "needs at least two points");
      for (size_t k = 0; k < it->size(); ++k) {
        ui::Vec2 p;
        if (!ReadPoint((*it)[k], p)) return fail(at + ".drag[" + std::to_string(k) + "]", "must be [x, y]");
        ev.points.push_back(p);
      }
      if (auto d = e.find("duration"); d != e.end()) {
        if (!d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() < 0)
          return fail(at + ".duration", "must be seconds, 0 or more");
        ev.duration = d->get<double>();
      }
    } else if (auto it = e.find("text"); it != e.end()) {
      if (!it->is_string()) return fail(at + ".text", "must be a text");
      ev.kind = Kind::Text;
      ev.key = it->get<std::string>();
    } else {
      // The count above left "key" as the one kind possible here, so the iterator can be used
      // without a test against end().
      auto k = e.find("key");
      if (!k->is_string() || k->get<std::string>().empty()) return fail(at + ".key", "must be a key name");
      ev.kind = Kind::Key;
      ev.key = k->get<std::string>();
      if (auto d = e.find("duration"); d != e.end()) {
        if (!d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() < 0)
          return fail(at + ".duration", "must be seconds, 0 or more");
        // A key's "duration" goes into hold, not into the duration field that drags use.
        ev.hold = d->get<double>();
      }
    }
    script.events_.push_back(std::move(ev));
  }
  // Feed only steps forward, so it needs the events in time order. The stable sort keeps the
  // file's order for equal times, so a tap written before a text at the same second still comes
  // first.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const Event& a, const Event& b) { return a.at < b.at; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string* error) {
  auto text = io::ReadFile(file);
  if (!text) {
    if (error) *error = file + ": cannot be read";
    return std::nullopt;
  }
  return Parse(*text, file, error);
}

bool InputScript::finished() const {
  // Both parts count: after the last event has started, its release may still be waiting in
  // active_.
  return next_ >= events_.size() && active_.empty();
}

namespace {

// The point of a drag's path at a fraction 0..1 of its length, piece by piece.
ui::Vec2 Along(const std::vector<ui::Vec2>& pts, double f) {
  // Each piece takes an equal share of the time, whatever its length. With three points, f = 0.75
  // gives pos 1.5, so piece 1 at t = 0.5.
  double pos = std::clamp(f, 0.0, 1.0) * static_cast<double>(pts.size() - 1);
  // The cap keeps f = 1 on the last piece with t = 1. It needs two points or more, which Parse
  // demands of a drag; with fewer the subtraction would wrap round.
  size_t i = std::min(static_cast<size_t>(pos), pts.size() - 2);
  float t = static_cast<float>(pos - static_cast<double>(i));
  return {pts[i].x + (pts[i + 1].x - pts[i].x) * t, pts[i].y + (pts[i + 1].y - pts[i].y) * t};
}

}  // namespace

void InputScript::Feed(InputState& input, double now) {
  // Releases first: what began in an earlier frame ends before anything new begins.
  for (auto it = active_.begin(); it != active_.end();) {
    const Event& ev = events_[it->event];
    // Taps and keys let go one frame after they went down; a drag once it has moved to its end.
    if (ev.kind == Kind::Key && ev.hold > 0 && now - it->started + 1e-9 < ev.hold) {
      ++it;  // still held
      continue;
    }
    if (it->ending || ev.kind != Kind::Drag) {
      if (ev.kind == Kind::Key)
        input.KeyUp(ev.key);
      else
        input.PointerUp(ev.points.back());
      it = active_.erase(it);
      continue;
    }
    // A duration of 0 goes straight to the end. For a drag of 0.5 seconds begun at 2.0, a call at
    // 2.25 moves it to the middle and one at 2.5 to the end; the call after that releases it.
    double f = ev.duration > 0 ? (now - it->started) / ev.duration : 1.0;
    input.PointerMove(Along(ev.points, f));
    if (f >= 1.0) it->ending = true;
    ++it;
  }
  const double due = now + 1e-9;  // summed frame times against the written ones
  // After a slow frame several events may be due, and all of them start in this one call, in
  // order.
  while (next_ < events_.size() && events_[next_].at <= due) {
    const Event& ev = events_[next_];
    if (ev.kind == Kind::Text) {
      input.Text(ev.key);  // typed at once: nothing to let go
      ++next_;
      continue;
    }
    if (ev.kind == Kind::Key)
      input.KeyDown(ev.key);
    else
      input.PointerDown(ev.points.front());
    // The start is the time of this call, not the written one, so a late frame shortens neither a
    // drag nor a hold.
    active_.push_back({next_, now, false});
    ++next_;
  }
}

}  // namespace engine::render
