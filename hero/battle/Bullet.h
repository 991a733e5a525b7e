// One shot of the hero: a pooled object that flies sideways, gains speed step by step up to its top
// speed and goes back to the pool "GamePageObjPool" when its life runs out. On a contact it decides
// nothing: the battle page handles BULLETCOLL and returns it.
//
// The flight is the shot's timed step: each wait of 0.01 s resumes at the next frame, so Step (once a
// frame) is one flight step. The life is single precision, lowered by the single-precision 0.1: 5.0
// lives 51 steps.
#pragma once

#include <functional>
#include <string>

#include "hero/battle/ActorBody.h"

namespace Qz {

class Bullet {
 public:
  static constexpr int FACELEFT = -1;
  static constexpr int FACERIGHT = 1;
  static constexpr int TailInterval = 5;

  explicit Bullet(std::string templateName = "bullet1") : templateName_(std::move(templateName)) {
    stubBody.radius = 0;
  }
  Bullet(const Bullet&) = delete;
  Bullet& operator=(const Bullet&) = delete;

  float speed = 600, maxSpeed = 1500, accSpeed = 10, existTime = 5;
  int power = 1;
  int direct = 0;

  // Scene state: the shot's scale (x -1 mirrored), its image shown, its collider's size.
  float scaleX = 1, scaleY = 1;
  bool imageShown = true;
  float colliderW = 12, colliderH = 4;
  float rectWidth = 12;  // the layout rectangle's width

  StubBody stubBody;
  ActorBody* body = &stubBody;  // the stub until a scene hands its own
  // Returns the shot to its pool (the pool's despawn); set by whoever spawned it.
  std::function<void(Bullet&)> despawn;

  const std::string& templateName() const { return templateName_; }
  bool active() const { return active_; }
  void SetActive(bool a) {
    active_ = a;
    body->SetActive(a);
    if (!a) flying_ = false;  // deactivation ends the flight step
  }

  void SetSpeedAndTime(float s, float m, float a, float time);
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void SetPower(int p) { power = p; }
  int GetPower() const { return power; }
  // One frame: the flight step resumes once.
  void Step();
  bool flying() const { return flying_; }
  int flightSteps = 0;  // steps taken in this flight

 private:
  void EndOfLife();
  std::string templateName_;
  bool active_ = true;
  bool flying_ = false;
  bool fresh_ = false;  // started this frame: the first wait resumes next frame
};

}  // namespace Qz
