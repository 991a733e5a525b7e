/*
 * Advances bodies by a fixed time step against solids taken as their bounding boxes, and reports
 * contacts as they begin. Step copies each registered body into states_, works on the copies and
 * writes moved positions back to the transforms. Its order matters: overlapping dynamic bodies are
 * pushed out first, then moved one axis at a time, then pairs are tested on the area each body
 * covered, and handlers run last, once states_ is no longer needed. bodies_ stays sorted by id,
 * which Find relies on.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine::physics {
namespace {

// Below this a penetration or an overlap of ranges is treated as none: flush neighbours (a body on
// a floor, blocks side by side) neither block nor push each other.
constexpr float kEps = 1e-4f;

struct Aabb {
  float minX, minY, maxX, maxY;
};

Aabb Union(const Aabb& a, const Aabb& b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
          std::max(a.maxY, b.maxY)};
}

// The lower id goes in the upper half, so a pair has one key whichever way it is given: 7 and 3 as
// well as 3 and 7 give 0x0000000300000007.
uint64_t Key(int a, int b) {
  auto lo = static_cast<uint32_t>(std::min(a, b));
  auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

// The skin makes flush neighbours count as touching, though MoveAxis leaves no real overlap
// between a body and the solid that stopped it.
bool BoxesTouch(const Aabb& a, const Aabb& b) {
  return a.minX <= b.maxX + kContactSkin && b.minX <= a.maxX + kContactSkin &&
         a.minY <= b.maxY + kContactSkin && b.minY <= a.maxY + kContactSkin;
}

bool CircleTouchesBox(Vector2 c, float r, const Aabb& b) {
  float px = std::clamp(c.x, b.minX, b.maxX);
  float py = std::clamp(c.y, b.minY, b.maxY);
  float dx = c.x - px, dy = c.y - py;
  float reach = r + kContactSkin;
  return dx * dx + dy * dy <= reach * reach;
}

}  // namespace

// ---- Body ----

void Body::SetBox(Vector2 size, Vector2 offset) {
  circle_ = false;
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  offset_ = offset;
}

void Body::SetCircle(float radius, Vector2 offset) {
  circle_ = true;
  radius_ = std::fabs(radius);
  offset_ = offset;
}

int Body::AddContactHandler(ContactHandler handler) {
  int id = nextHandler_++;
  handlers_.emplace_back(id, std::make_shared<ContactHandler>(std::move(handler)));
  return id;
}

void Body::RemoveContactHandler(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

int Body::id() const {
  return gameObject()->GetInstanceID();
}

void Body::OnEnable() {
  PhysicsWorld::Current().Register(this);
}

void Body::OnDisable() {
  // The world's destructor clears registered_, so a body that outlives it does not reach for
  // Current() again.
  if (registered_) PhysicsWorld::Current().Unregister(this);
}

void Body::Deliver(Body& other, std::vector<std::shared_ptr<ContactHandler>>& running) {
  // The list as it was: a handler may add or remove handlers.
  running.clear();
  for (const auto& h : handlers_) running.push_back(h.second);
  for (const auto& fn : running) {
    try {
      (*fn)(*this, other);
    } catch (const std::exception& e) {
      Log::Error("Exception in a contact handler of '", name(), "': ", e.what());
    } catch (...) {
      Log::Error("Exception in a contact handler of '", name(), "'");
    }
  }
}

// ---- PhysicsWorld ----

struct PhysicsWorld::State {
  Body* body;
  Vector2 start;  // where this step's own motion began
  Vector2 pos;
  float z;
  bool moved;
  int layer;
  int id;
  // Set when the step begins and again after all moves, so PushOut and MoveAxis test against each
  // solid where the step found it.
  Aabb area;  // where it was this step, once the moves are done
  Aabb At(Vector2 p) const {
    Vector2 c = p + body->offset();
    float hx = body->circle() ? body->radius() : body->size().x * 0.5f;
    float hy = body->circle() ? body->radius() : body->size().y * 0.5f;
    return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
  }
  Aabb Box() const { return At(pos); }
  // The region the body passed through this step.
  Aabb Swept() const { return moved ? Union(At(start), At(pos)) : At(pos); }
};

namespace {

bool Touch(const PhysicsWorld::State& a, const PhysicsWorld::State& b);

float Axis(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float Lo(const Aabb& b, int axis) {
  return axis == 0 ? b.minX : b.minY;
}
float Hi(const Aabb& b, int axis) {
  return axis == 0 ? b.maxX : b.maxY;
}

// How far the shape centred at c reaches along `axis` towards box b, or -1 when it does not meet b's
// span on the other axis. `corner` is set when a circle meets b beyond b's span on the other axis.
float Reach(const Body& body, Vector2 c, const Aabb& b, int axis, bool& corner) {
  const int across = 1 - axis;
  const float ca = Axis(c, across);
  corner = false;
  if (!body.circle()) {
    const float half = Axis(body.size(), across) * 0.5f;
    // Boxes that share no more than kEps on the other axis pass each other, so a box can slide
    // along a floor it rests on.
    if (std::min(ca + half, Hi(b, across)) - std::max(ca - half, Lo(b, across)) <= kEps) return -1;
    return Axis(body.size(), axis) * 0.5f;
  }
  const float r = body.radius();
  // How far the centre lies outside b's span on the other axis, 0 within it. Beyond the span only
  // part of the radius counts: radius 5 with the centre 3 outside reaches 4 along the axis.
  const float off = std::max({0.0f, Lo(b, across) - ca, ca - Hi(b, across)});
  if (off >= r - kEps) return -1;
  if (off <= kEps) return r;
  corner = true;
  return std::sqrt(r * r - off * off);
}

// The shape centred at c goes into box b deeper than kEps.
bool Penetrates(const Body& body, Vector2 c, const Aabb& b) {
  if (!body.circle()) {
    const float hx = body.size().x * 0.5f, hy = body.size().y * 0.5f;
    return std::min(c.x + hx, b.maxX) - std::max(c.x - hx, b.minX) > kEps &&
           std::min(c.y + hy, b.maxY) - std::max(c.y - hy, b.minY) > kEps;
  }
  const float r = body.radius() - kEps;
  if (r <= 0) return false;
  const float dx = c.x - std::clamp(c.x, b.minX, b.maxX), dy = c.y - std::clamp(c.y, b.minY, b.maxY);
  return dx * dx + dy * dy < r * r;
}

float OverlapArea(const Aabb& a, const Aabb& b) {
  return std::max(0.0f, std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX)) *
         std::max(0.0f, std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY));
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  std::fill(std::begin(matrix_), std::end(matrix_), 0xFFFFFFFFu);
  app_ = &App::Current();
  hook_ = app_->AddPhaseHook(FramePhase::FixedStep, [this] { Step(app_->time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
  for (Body* b : bodies_) b->registered_ = false;
  app_->RemovePhaseHook(hook_);
}

PhysicsWorld& PhysicsWorld::Current() {
  return App::Current().Singleton<PhysicsWorld>();
}

void PhysicsWorld::UseFixedStep(double seconds) {
  if (seconds > 0) App::Current().time().fixedDeltaTime = seconds;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("layer collision out of range: ", a, ", ", b);
    return;
  }
  // Both rows are changed because Collide and LayersCollide read only one: clearing 3 and 5 drops
  // bit 5 of row 3 and bit 3 of row 5.
  if (collide) {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (matrix_[a] >> b) & 1u;
}

void PhysicsWorld::Register(Body* b) {
  if (b->registered_) return;
  b->registered_ = true;
  int id = b->id();
  // Inserting in id order keeps the list ready for binary search and makes the order within a step
  // independent of the order of enabling.
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id, [](Body* x, int v) { return x->id() < v; });
  bodies_.insert(it, b);
}

void PhysicsWorld::Unregister(Body* b) {
  if (!b->registered_) return;
  b->registered_ = false;
  std::erase(bodies_, b);
  auto id = static_cast<uint32_t>(b->id());
  // Forgetting its pairs makes a body that comes back while still touching begin the contact anew.
  std::erase_if(pairs_, [id](uint64_t k) {
    return static_cast<uint32_t>(k >> 32) == id || static_cast<uint32_t>(k) == id;
  });
}

void PhysicsWorld::Step(double dt) {
  ++steps_;
  if (dt <= 0) return;
  const auto fdt = static_cast<float>(dt);
  states_.clear();
  states_.reserve(bodies_.size());
  for (Body* b : bodies_) {
    Vector3 p = b->transform()->position();
    states_.push_back({b, {p.x, p.y}, {p.x, p.y}, p.z, false, b->gameObject()->layer(), b->id(), {}});
    states_.back().area = states_.back().Box();
  }
  const size_t n = states_.size();
  auto collide = [this](size_t i, size_t j) { return Collide(i, j); };
  // Layer -1 collides with nothing, and Collide tests for it before it indexes matrix_.
  for (State& s : states_)
    if (s.layer < 0 || s.layer > 31) s.layer = -1;

  // A dynamic body left overlapping solids is freed of all of them at once, or squeezed.
  squeezes_.clear();
  for (size_t i = 0; i < n; ++i) {
    State& d = states_[i];
    if (d.body->kind_ != BodyKind::Dynamic || d.body->sensor_) continue;
    // The old flag is kept so that the handler hears of a squeeze when it starts, not on each step
    // it lasts.
    const bool was = d.body->squeezed_;
    d.body->squeezed_ = false;
    int presser = -1;
    if (PushOut(i, presser)) {
      d.moved = true;
    } else if (presser >= 0) {
      d.body->squeezed_ = true;
      if (!was) squeezes_.emplace_back(d.id, states_[static_cast<size_t>(presser)].id);
    }
    // The push is not the body's own motion: Swept and Touch follow the path from here on.
    d.start = d.pos;
  }

  // Dynamic bodies move per axis; a non-sensor stops at the first solid ahead on that axis.
  for (size_t i = 0; i < n; ++i) {
    State& d = states_[i];
    Body& body = *d.body;
    if (body.kind_ != BodyKind::Dynamic) continue;
    // The new velocity already drives this step's move. Force is used up at once, so a lasting one
    // has to be applied again for each step.
    body.velocity_ += (body.force_ + Vector2{0, -kGravity * body.gravityScale_}) * fdt;
    body.force_ = {};
    Vector2 delta = body.velocity_ * (fdt / kPhysicsUnitsPerFieldUnit);
    if (delta.x == 0 && delta.y == 0) continue;
    d.moved = true;
    if (body.sensor_) {
      d.pos += delta;
      continue;
    }
    // x goes first and y starts from where it ended. A blocked axis loses its speed and the other
    // keeps its own, so a body on the floor still slides.
    if (delta.x != 0 && MoveAxis(i, 0, delta.x).blocked) body.velocity_.x = 0;
    if (delta.y == 0) continue;
    const AxisMove down = MoveAxis(i, 1, delta.y);
    if (!down.blocked) continue;
    if (down.corner == 0) {
      body.velocity_.y = 0;
      continue;
    }
    // On a corner only: what was left of the fall carries it sideways, off the corner.
    float slide = std::min(std::fabs(delta.y - down.done), body.radius_);
    // Falling 5, stopped after 2, with radius 4 leaves 3 to go sideways, to the left when corner
    // is -1. The fall speed survives a clear slide, so the body keeps dropping in the next step; a
    // blocked or tiny slide ends it.
    if (slide <= kEps || MoveAxis(i, 0, static_cast<float>(down.corner) * slide).blocked)
      body.velocity_.y = 0;
  }
  for (State& s : states_) {
    if (!s.moved) continue;
    s.body->transform()->SetPosition({s.pos.x, s.pos.y, s.z});
    s.area = s.Swept();
  }

  // Touching pairs: every dynamic body or sensor against every body it may pair with.
  touching_.clear();
  auto reporter = [&](size_t i) {
    return states_[i].body->kind_ == BodyKind::Dynamic || states_[i].body->sensor_;
  };
  for (size_t i = 0; i < n; ++i) {
    if (!reporter(i)) continue;
    for (size_t j = 0; j < n; ++j) {
      // Two reporters are paired once, from the lower index; a pair with one reporter is found
      // from that one's side. With reporters 0 and 2 and a plain body 1 that gives 0-1, 0-2 and
      // 2-1.
      if (j == i || (j < i && reporter(j)) || !collide(i, j)) continue;
      if (Touch(states_[i], states_[j])) touching_.push_back(Key(states_[i].id, states_[j].id));
    }
  }
  // set_difference needs both lists sorted; pairs_ is the sorted list of the step before. A key
  // found only in the new list is a contact that has just begun.
  std::sort(touching_.begin(), touching_.end());
  begun_.clear();
  std::set_difference(touching_.begin(), touching_.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(begun_));
  // Swapped before handlers run, so an Unregister from a handler removes the body's pairs from the
  // current list.
  pairs_.swap(touching_);
  if (!begun_.empty()) DeliverBegun();
  DeliverSqueezes();
}

void PhysicsWorld::DeliverBegun() {
  auto find = [this](uint32_t id) { return Find(static_cast<int>(id)); };
  // All pairs are looked up before the first handler runs. get() and registered_ are then checked
  // for each pair, since an earlier handler may have removed a body.
  order_.clear();
  for (uint64_t k : begun_)
    order_.emplace_back(find(static_cast<uint32_t>(k >> 32)), find(static_cast<uint32_t>(k)));
  for (auto& [ra, rb] : order_) {
    Body* a = ra.get();
    Body* b = rb.get();
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    a->Deliver(*b, running_);
    if (rb.get()) b->Deliver(*a, running_);
  }
}

Body* PhysicsWorld::Find(int id) const {
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id, [](Body* x, int v) { return x->id() < v; });
  return it != bodies_.end() && (*it)->id() == id ? *it : nullptr;
}

void PhysicsWorld::DeliverSqueezes() {
  for (auto [self, presser] : squeezes_) {
    Body* a = Find(self);
    Body* b = Find(presser);
    if (!a || !b || !a->onSqueezed_) continue;
    try {
      a->onSqueezed_(*a, *b);
    } catch (const std::exception& e) {
      Log::Error("Exception in the squeeze handler of '", a->name(), "': ", e.what());
    }
  }
}

bool PhysicsWorld::Collide(size_t i, size_t j) const {
  const int a = states_[i].layer, b = states_[j].layer;
  return a >= 0 && b >= 0 && ((matrix_[a] >> b) & 1u);
}

PhysicsWorld::AxisMove PhysicsWorld::MoveAxis(size_t i, int axis, float move) {
  State& d = states_[i];
  const Body& body = *d.body;
  const Vector2 c = d.pos + body.offset();
  const float cc = Axis(c, axis);
  AxisMove out;
  bool flat = false;
  // What the shape sweeps on this move: solids wholly outside it are passed over at once.
  Aabb reach = d.At(d.pos);
  (axis == 0 ? (move > 0 ? reach.maxX : reach.minX) : (move > 0 ? reach.maxY : reach.minY)) += move;
  for (size_t j = 0; j < states_.size(); ++j) {
    const State& s = states_[j];
    if (s.area.minX > reach.maxX || s.area.maxX < reach.minX || s.area.minY > reach.maxY ||
        s.area.maxY < reach.minY)
      continue;
    if (!s.body->solid() || !Collide(i, j)) continue;
    bool corner = false;
    const float reach = Reach(body, c, s.area, axis, corner);
    if (reach < 0) continue;  // not across the path
    // Positive: room left before the shape meets the solid, in the move's direction.
    const float gap = move > 0 ? Lo(s.area, axis) - (cc + reach) : (cc - reach) - Hi(s.area, axis);
    // A solid already overlapped or behind does not block, so a squeezed body can still move out.
    if (gap < -kEps) continue;  // already past or inside it
    const float room = std::max(gap, 0.0f);
    // The nearest solid wins. With half height 1, centre at 5 and a solid's top at 3, a move of -3
    // has room 1, so done is -1 and the centre stops at 4.
    if (!out.blocked || room < std::fabs(out.done)) {
      if (room >= std::fabs(move)) continue;
      out.blocked = true;
      out.done = move > 0 ? room : -room;
      flat = !corner;
      out.corner = corner ? (Axis(c, 1 - axis) < Lo(s.area, 1 - axis) ? -1 : 1) : 0;
    } else if (room == std::fabs(out.done) && !corner) {
      // A flat face at the same distance outweighs a corner, so a circle on the seam of two blocks
      // rests and does not slide off.
      flat = true;
    }
  }
  if (!out.blocked) out.done = move;
  if (flat) out.corner = 0;
  if (axis == 0)
    d.pos.x += out.done;
  else
    d.pos.y += out.done;
  return out;
}

bool PhysicsWorld::PushOut(size_t i, int& presser) {
  State& d = states_[i];
  const Body& body = *d.body;
  const Vector2 off = body.offset();
  const Vector2 c0 = d.pos + off;
  constexpr size_t kMost = 8;
  // The first `overlapped` entries are the solids the body starts in; blockers found later are
  // added behind them.
  size_t near[kMost];
  size_t k = 0;
  const Aabb at = d.At(d.pos);
  for (size_t j = 0; j < states_.size() && k < kMost; ++j) {
    const Aabb& b = states_[j].area;
    if (b.minX >= at.maxX || b.maxX <= at.minX || b.minY >= at.maxY || b.maxY <= at.minY) continue;
    if (j != i && states_[j].body->solid() && Collide(i, j) && Penetrates(body, c0, b)) near[k++] = j;
  }
  presser = -1;
  if (k == 0) return false;
  const size_t overlapped = k;
  const float hx = body.circle() ? body.radius() : body.size().x * 0.5f;
  const float hy = body.circle() ? body.radius() : body.size().y * 0.5f;
  const Aabb from = d.At(d.pos);

  // May the shape go from c0 to c? Free there, past no solid it did not start in, and leaving the
  // static solids it started in by their near face. Else `blocker` is a solid that stands in its way.
  auto allowed = [&](Vector2 c, size_t& blocker) {
    const Aabb path = Union(from, d.At(c - off));
    for (size_t j = 0; j < states_.size(); ++j) {
      if (j == i || !states_[j].body->solid() || !Collide(i, j)) continue;
      const Aabb& b = states_[j].area;
      if (Penetrates(body, c, b)) {
        blocker = j;
        return false;
      }
      // A solid the body did not start in must not lie in between, or the push could carry the
      // body through a wall.
      if (std::find(near, near + overlapped, j) == near + overlapped) {
        if (std::min(path.maxX, b.maxX) - std::max(path.minX, b.minX) > kEps &&
            std::min(path.maxY, b.maxY) - std::max(path.minY, b.minY) > kEps) {
          blocker = j;
          return false;
        }
      } else if (states_[j].body->kind_ == BodyKind::Static) {
        const float mx = (b.minX + b.maxX) * 0.5f, my = (b.minY + b.maxY) * 0.5f;
        // Crossing the middle of a static solid would mean leaving by the far side: with a solid
        // from 0 to 10, a centre at 4 may go out to the left, not to the right.
        if ((c0.x - mx) * (c.x - mx) < 0 || (c0.y - my) * (c.y - my) < 0) return false;
      }
    }
    return true;
  };

  float bestD2 = std::numeric_limits<float>::infinity();
  Vector2 best = c0;
  // Each round tries every mix of the present and the flush positions and keeps the shortest
  // shift. On a thick floor with its top at 0, half height 1 and the centre at 0.75, y 1 wins. If
  // nothing is free, the blockers met add their own flush positions for the next round.
  for (int round = 0; round < 3 && bestD2 == std::numeric_limits<float>::infinity(); ++round) {
    float xs[1 + 2 * kMost], ys[1 + 2 * kMost];
    size_t nx = 0, ny = 0;
    xs[nx++] = c0.x, ys[ny++] = c0.y;
    for (size_t q = 0; q < k; ++q) {
      const Aabb& b = states_[near[q]].area;
      xs[nx++] = b.minX - hx, xs[nx++] = b.maxX + hx;
      ys[ny++] = b.minY - hy, ys[ny++] = b.maxY + hy;
    }
    const size_t before = k;
    auto consider = [&](Vector2 c) {
      const float d2 = (c - c0).sqrMagnitude();
      if (d2 == 0 || d2 >= bestD2) return;
      size_t blocker = states_.size();
      if (allowed(c, blocker)) {
        bestD2 = d2, best = c;
      } else if (blocker < states_.size() && k < kMost && std::find(near, near + k, blocker) == near + k) {
        near[k++] = blocker;
      }
    };
    for (size_t a = 0; a < nx; ++a)
      for (size_t b = 0; b < ny; ++b) consider({xs[a], ys[b]});
    if (body.circle()) {
      // Off a corner along the line from the corner to the centre.
      for (size_t q = 0; q < before; ++q) {
        const Aabb& b = states_[near[q]].area;
        const Vector2 corner{std::clamp(c0.x, b.minX, b.maxX), std::clamp(c0.y, b.minY, b.maxY)};
        const Vector2 out = c0 - corner;
        const float len = out.magnitude();
        // Against a flat side the positions above already cover the exit. Past a corner at (0,0),
        // a centre at (3,4) with radius 10 goes to (6,8), just flush.
        if (corner.x == c0.x || corner.y == c0.y || len <= 0) continue;
        consider(corner + out * (body.radius() / len));
      }
    }
    if (k == before) break;  // nothing new stands in the way: no place to find
  }
  if (bestD2 < std::numeric_limits<float>::infinity()) {
    d.pos = best - off;
    return true;
  }
  // The solid pressing deepest; a moved one before a static one.
  float deepest = -1;
  for (size_t q = 0; q < overlapped; ++q) {
    const State& s = states_[near[q]];
    // The added 1e6 puts a Moved solid ahead of a static one as long as overlap areas stay below
    // it.
    const float depth = OverlapArea(from, s.area) + (s.body->kind_ == BodyKind::Moved ? 1e6f : 0.0f);
    if (depth > deepest) deepest = depth, presser = static_cast<int>(near[q]);
  }
  return false;
}

namespace {

bool Touch(const PhysicsWorld::State& a, const PhysicsWorld::State& b) {
  // For bodies that moved the areas are the swept ones, so a fast box does not jump over another
  // unnoticed.
  if (!a.body->circle() && !b.body->circle()) return BoxesTouch(a.area, b.area);
  if (a.body->circle() && b.body->circle()) {
    Vector2 d = (a.pos + a.body->offset()) - (b.pos + b.body->offset());
    float reach = a.body->radius() + b.body->radius() + kContactSkin;
    return d.sqrMagnitude() <= reach * reach;
  }
  const auto& c = a.body->circle() ? a : b;
  const auto& box = a.body->circle() ? b : a;
  const Aabb& area = box.area;
  float r = c.body->radius();
  if (!c.moved) return CircleTouchesBox(c.pos + c.body->offset(), r, area);
  // A moving circle is tested along its path, at most a radius apart.
  Vector2 path = c.pos - c.start;
  // A path of 10 with radius 3 gives 4 steps of 2.5, so 5 points, tested from the end back to the
  // start. The cap of 64 bounds the work.
  int samples = r > 0 ? std::clamp(static_cast<int>(std::ceil(path.magnitude() / r)), 1, 64) : 1;
  for (int k = samples; k >= 0; --k) {
    Vector2 p = c.start + path * (static_cast<float>(k) / static_cast<float>(samples));
    if (CircleTouchesBox(p + c.body->offset(), r, area)) return true;
  }
  return false;
}

}  // namespace

}  // namespace engine::physics
