#pragma once

#include "engine/core/Math.h"

namespace Qz {

// An actor's 2D body (the hero's, a shot's): position in local field units, velocity in physics units
// per second.
class ActorBody {
 public:
  virtual ~ActorBody() = default;
  virtual engine::Vector2 position() const = 0;
  virtual void SetPosition(engine::Vector2 p) = 0;
  virtual engine::Vector2 velocity() const = 0;
  virtual void SetVelocity(engine::Vector2 v) = 0;
  virtual int layer() const = 0;
  virtual void SetLayer(int layer) = 0;
  virtual bool active() const = 0;
  virtual void SetActive(bool active) = 0;   // the body's object on or off
  virtual engine::Vector2 size() const = 0;  // the collider's width and height
};

// A body that keeps what it is told: an actor's before a scene gives it a physics body.
class StubBody : public ActorBody {
 public:
  engine::Vector2 pos{0, -30}, vel;
  int lay = 8;
  bool isActive = true;
  float radius = 7.0f;
  engine::Vector2 position() const override { return pos; }
  void SetPosition(engine::Vector2 p) override { pos = p; }
  engine::Vector2 velocity() const override { return vel; }
  void SetVelocity(engine::Vector2 v) override { vel = v; }
  int layer() const override { return lay; }
  void SetLayer(int l) override { lay = l; }
  bool active() const override { return isActive; }
  void SetActive(bool a) override { isActive = a; }
  engine::Vector2 size() const override { return {2 * radius, 2 * radius}; }
};

}  // namespace Qz
