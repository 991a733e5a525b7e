/*
 * Flies a shot by adjusting its body's velocity once a frame until its life runs out or it is
 * deactivated. SetSpeedAndTime comes before MoveLeft or MoveRight, which read speed and set the
 * direction in which Step accelerates.
 */
#include "hero/battle/Bullet.h"

#include <algorithm>

namespace Qz {

void Bullet::SetSpeedAndTime(float s, float m, float a, float time) {
  speed = s, maxSpeed = m, accSpeed = a, existTime = time;
  flightSteps = 0;
  // A shot with no life ends within this call, and Step then ignores it.
  if (existTime <= 0) {
    flying_ = false;
    EndOfLife();
    return;
  }
  flying_ = true;
  fresh_ = true;
}

void Bullet::MoveLeft() {
  body->SetVelocity({-speed, 0});
  direct = FACELEFT;
}

void Bullet::MoveRight() {
  body->SetVelocity({speed, 0});
  direct = FACERIGHT;
}

void Bullet::MoveUp() {
  body->SetVelocity({0, speed});
}
void Bullet::MoveDown() {
  body->SetVelocity({0, -2 * speed});
}

void Bullet::Step() {
  if (!flying_) return;
  if (fresh_) {
    fresh_ = false;  // the wait began in this frame
    return;
  }
  if (!active_) {
    flying_ = false;
    return;
  }
  // Only a sideways shot gains speed and ages. From 600 with acceleration 10, the 51 steps of a
  // life of 5 end at 1110, below the cap of 1500.
  if (direct != 0) {
    const float vx = body->velocity().x;
    float nx = direct == -1 ? vx - accSpeed : vx + accSpeed;
    if (nx < -maxSpeed) nx = -maxSpeed;
    if (nx > maxSpeed) nx = maxSpeed;
    body->SetVelocity({nx, 0});
    existTime -= 0.1f;
    ++flightSteps;
  }
  if (existTime > 0) return;
  flying_ = false;
  EndOfLife();
}

void Bullet::EndOfLife() {
  if (active_ && despawn) despawn(*this);
}

}  // namespace Qz
