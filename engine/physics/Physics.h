// The battle's contact layer: axis-aligned boxes and one circle, moved per axis against solids,
// with begin-contact reports dispatched after each physics step in a fixed order.
//
// Positions are world units of the field (its root is unscaled). Velocities, forces and gravity are
// physics units; kPhysicsUnitsPerFieldUnit converts. A physics step runs inside each fixed step of
// the App (none at time scale 0): push-outs by moved solids, then the dynamic bodies move (x, then
// y), then touching pairs are found and the new ones are reported.
//
// Push-out: a dynamic body left overlapping solids (a block came down on it, code placed it) takes
// the smallest move that frees it of all of them at once. The move may leave the solids it overlaps
// by any side but passes no other solid, and never crosses a static solid (a wall is left by its
// near face). With no such place the body stays and is squeezed: its squeeze handler hears it once,
// when the squeeze begins, with the solid pressing deepest. A circle is a circle against boxes: it
// stops where it meets them, and one resting on a box's corner slides off it.
//
// Reports: a pair touches when its shapes overlap or lie within kContactSkin, on layers that
// collide, with at least one side dynamic or a sensor (solids never pair with solids). A touch is
// reported once when it begins; it persists while it lasts; one that re-forms begins again. A
// body that is disabled, deactivated or destroyed ends its pairs, as does a layer change to layers
// that do not collide. New pairs go out sorted by (lower object id, higher), each to the lower side
// first and then the higher, the second even when the first handler deactivated an object; a pair
// is skipped when a handler of an earlier pair deactivated one of its bodies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class App;
}

namespace engine::physics {

// Physics units per field unit: the field is 172 units across a 720-point-wide design.
inline constexpr float kPhysicsUnitsPerFieldUnit = 720.0f / 172.0f;
// Downward, in physics units per second squared: a jump at 1714 rises about 2.5 blocks (18 units
// each) and the hero's run of 800 crosses the field in about a second.
inline constexpr float kGravity = 7800.0f;
// How near two shapes count as touching (field units): a body resting on a solid keeps touching.
inline constexpr float kContactSkin = 0.01f;
// The hero mode's physics step in game time.
inline constexpr double kBattleStep = 1.0 / 90.0;

enum class BodyKind {
  Static,   // never moves (walls, floor)
  Moved,    // a solid placed by code (blocks)
  Dynamic,  // moved by its velocity and gravity
};

class Body;
using ContactHandler = std::function<void(Body& self, Body& other)>;
// A dynamic body with no free place among the solids it overlaps: `presser` presses it deepest.
using SqueezeHandler = std::function<void(Body& self, Body& presser)>;

class Body : public Behaviour {
 public:
  Body() = default;
  explicit Body(BodyKind kind, bool sensor = false) : kind_(kind), sensor_(sensor) {}
  // A copy (a template's copy, a pool's object) has the shape, kind and gravity; it starts at rest,
  // unregistered and without report handlers.
  Body(const Body& other)
      : Behaviour(other),
        kind_(other.kind_),
        sensor_(other.sensor_),
        circle_(other.circle_),
        size_(other.size_),
        radius_(other.radius_),
        offset_(other.offset_),
        gravityScale_(other.gravityScale_) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Body>(*this); }

  BodyKind kind() const { return kind_; }
  void SetKind(BodyKind kind) { kind_ = kind; }
  // A sensor is passed through by everything and only reports.
  bool sensor() const { return sensor_; }
  void SetSensor(bool sensor) { sensor_ = sensor; }
  // Not a sensor and not dynamic: what dynamic bodies stop at and are pushed out of.
  bool solid() const { return !sensor_ && kind_ != BodyKind::Dynamic; }

  // Field units, from the object's position.
  void SetBox(Vector2 size, Vector2 offset = {});
  void SetCircle(float radius, Vector2 offset = {});
  bool circle() const { return circle_; }
  Vector2 size() const { return size_; }
  float radius() const { return radius_; }
  Vector2 offset() const { return offset_; }

  // Physics units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s) { gravityScale_ = s; }
  // Unit mass: the next step adds force x step time to the velocity, then forgets the force.
  void AddForce(Vector2 force) { force_ += force; }

  int AddContactHandler(ContactHandler handler);
  void RemoveContactHandler(int id);
  void SetSqueezeHandler(SqueezeHandler handler) { onSqueezed_ = std::move(handler); }
  // No free place was found for it in the last step.
  bool squeezed() const { return squeezed_; }

  // The object's instance id: the order of reports.
  int id() const;
  bool registered() const { return registered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // `running`: the world's scratch (a handler may even destroy this body).
  void Deliver(Body& other, std::vector<std::shared_ptr<ContactHandler>>& running);

  BodyKind kind_ = BodyKind::Static;
  bool sensor_ = false;
  bool circle_ = false;
  Vector2 size_{1, 1};
  float radius_ = 0.5f;
  Vector2 offset_;
  Vector2 velocity_;
  Vector2 force_;
  float gravityScale_ = 1.0f;
  bool registered_ = false;
  bool squeezed_ = false;
  // Shared, so that a delivery runs on a list a handler may change without copying the handlers.
  std::vector<std::pair<int, std::shared_ptr<ContactHandler>>> handlers_;
  SqueezeHandler onSqueezed_;
  int nextHandler_ = 1;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current App's world; made on first use and stepped by the App's fixed steps.
  static PhysicsWorld& Current();
  // Sets the App's fixed step (kept in double precision, so 3 steps fill a 1/30 s frame exactly).
  static void UseFixedStep(double seconds);

  // Layers 0-31; every pair collides until told otherwise. Out-of-range layers never collide.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // One physics step of dt seconds and its reports.
  void Step(double dt);
  int64_t stepCount() const { return steps_; }
  size_t bodyCount() const { return bodies_.size(); }
  size_t touchingPairs() const { return pairs_.size(); }

  struct State;  // a body's place during a step

 private:
  friend class Body;
  void Register(Body* b);
  void Unregister(Body* b);
  // A move of states_[i] along one axis (0 x, 1 y), stopped at the first solid ahead.
  struct AxisMove {
    float done = 0;
    bool blocked = false;
    int corner = 0;  // stopped only by a circle's meeting a corner: the side the centre lies on (-1, 1)
  };
  bool Collide(size_t i, size_t j) const;
  AxisMove MoveAxis(size_t i, int axis, float move);
  // Frees states_[i] of the solids it overlaps; false when it overlaps none (presser -1) or has no
  // free place (presser: the index of the solid pressing deepest).
  bool PushOut(size_t i, int& presser);
  Body* Find(int id) const;
  void DeliverBegun();
  void DeliverSqueezes();

  App* app_ = nullptr;
  int hook_ = 0;
  int64_t steps_ = 0;
  uint32_t matrix_[32];
  std::vector<Body*> bodies_;    // by id
  std::vector<uint64_t> pairs_;  // touching now, sorted: lower id in the high half
  // Scratch kept for its capacity.
  std::vector<State> states_;
  std::vector<uint64_t> touching_;
  std::vector<std::pair<int, int>> squeezes_;  // (body id, presser id) that began this step
  std::vector<uint64_t> begun_;
  std::vector<std::shared_ptr<ContactHandler>> running_;
  std::vector<std::pair<Ref<Body>, Ref<Body>>> order_;
};

}  // namespace engine::physics
