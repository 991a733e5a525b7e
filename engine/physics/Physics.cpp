#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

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

uint64_t Key(int a, int b) {
  auto lo = static_cast<uint32_t>(std::min(a, b));
  auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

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
  handlers_.emplace_back(id, std::move(handler));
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
  if (registered_) PhysicsWorld::Current().Unregister(this);
}

void Body::Deliver(Body& other) {
  // A copy: a handler may add or remove handlers.
  auto run = handlers_;
  for (auto& [hid, fn] : run) {
    try {
      fn(*this, other);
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
  auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id, [](Body* x, int v) { return x->id() < v; });
  bodies_.insert(it, b);
}

void PhysicsWorld::Unregister(Body* b) {
  if (!b->registered_) return;
  b->registered_ = false;
  std::erase(bodies_, b);
  auto id = static_cast<uint32_t>(b->id());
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
  auto collide = [&](size_t i, size_t j) {
    int a = states_[i].layer, b = states_[j].layer;
    return a >= 0 && b >= 0 && ((matrix_[a] >> b) & 1u);
  };
  for (State& s : states_)
    if (s.layer < 0 || s.layer > 31) s.layer = -1;

  // A solid moved into a dynamic body pushes it out along the shallower axis, by the overlap only.
  for (size_t i = 0; i < n; ++i) {
    State& d = states_[i];
    if (d.body->kind_ != BodyKind::Dynamic || d.body->sensor_) continue;
    for (size_t j = 0; j < n; ++j) {
      const State& s = states_[j];
      if (!s.body->solid() || !collide(i, j)) continue;
      Aabb a = d.Box(), b = s.area;
      float penX = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
      float penY = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
      if (penX <= kEps || penY <= kEps) continue;
      if (penX < penY) {
        d.pos.x += (a.minX + a.maxX >= b.minX + b.maxX) ? penX : -penX;
      } else {
        d.pos.y += (a.minY + a.maxY >= b.minY + b.maxY) ? penY : -penY;
      }
      d.moved = true;
    }
    d.start = d.pos;
  }

  // Dynamic bodies move per axis; a non-sensor stops at the first solid ahead on that axis.
  for (size_t i = 0; i < n; ++i) {
    State& d = states_[i];
    Body& body = *d.body;
    if (body.kind_ != BodyKind::Dynamic) continue;
    body.velocity_ += (body.force_ + Vector2{0, -kGravity * body.gravityScale_}) * fdt;
    body.force_ = {};
    Vector2 delta = body.velocity_ * (fdt / kPhysicsUnitsPerFieldUnit);
    if (delta.x == 0 && delta.y == 0) continue;
    if (body.sensor_) {
      d.pos += delta;
      d.moved = true;
      continue;
    }
    for (int axis = 0; axis < 2; ++axis) {
      float move = axis == 0 ? delta.x : delta.y;
      if (move == 0) continue;
      bool blocked = false;
      Aabb a = d.Box();
      for (size_t j = 0; j < n; ++j) {
        const State& s = states_[j];
        if (!s.body->solid() || !collide(i, j)) continue;
        const Aabb& b = s.area;
        // Only solids across the path on the other axis stop the move.
        float side = axis == 0 ? std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY)
                               : std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
        if (side <= kEps) continue;
        if (move > 0) {
          float gap = axis == 0 ? b.minX - a.maxX : b.minY - a.maxY;
          if (gap >= -kEps && gap < move) {
            move = std::max(gap, 0.0f);
            blocked = true;
          }
        } else {
          float gap = axis == 0 ? b.maxX - a.minX : b.maxY - a.minY;
          if (gap <= kEps && gap > move) {
            move = std::min(gap, 0.0f);
            blocked = true;
          }
        }
      }
      if (axis == 0) {
        d.pos.x += move;
        if (blocked) body.velocity_.x = 0;
      } else {
        d.pos.y += move;
        if (blocked) body.velocity_.y = 0;
      }
    }
    d.moved = true;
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
      if (j == i || (j < i && reporter(j)) || !collide(i, j)) continue;
      if (Touch(states_[i], states_[j])) touching_.push_back(Key(states_[i].id, states_[j].id));
    }
  }
  std::sort(touching_.begin(), touching_.end());
  std::vector<uint64_t> begun;
  std::set_difference(touching_.begin(), touching_.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(begun));
  pairs_.swap(touching_);
  if (begun.empty()) return;

  auto find = [&](uint32_t id) -> Body* {
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), static_cast<int>(id),
                               [](Body* x, int v) { return x->id() < v; });
    return it != bodies_.end() && (*it)->id() == static_cast<int>(id) ? *it : nullptr;
  };
  std::vector<std::pair<Ref<Body>, Ref<Body>>> order;
  order.reserve(begun.size());
  for (uint64_t k : begun)
    order.emplace_back(find(static_cast<uint32_t>(k >> 32)), find(static_cast<uint32_t>(k)));
  for (auto& [ra, rb] : order) {
    Body* a = ra.get();
    Body* b = rb.get();
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    a->Deliver(*b);
    if (rb.get()) b->Deliver(*a);
  }
}

namespace {

bool Touch(const PhysicsWorld::State& a, const PhysicsWorld::State& b) {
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
  int samples = r > 0 ? std::clamp(static_cast<int>(std::ceil(path.magnitude() / r)), 1, 64) : 1;
  for (int k = samples; k >= 0; --k) {
    Vector2 p = c.start + path * (static_cast<float>(k) / static_cast<float>(samples));
    if (CircleTouchesBox(p + c.body->offset(), r, area)) return true;
  }
  return false;
}

}  // namespace

}  // namespace engine::physics
