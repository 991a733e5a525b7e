#include "hero/battle/FlyPoint.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Slerp.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/kernel/NoticeUI.h"

namespace Qz {

void FlyPoint::initFly(float x1, float y1, float x2, float y2, int p) {
  isSellPagePause = false;
  mFloat = 0;
  property = 1;
  point = p;
  startX = x1;
  startY = y1;
  endX = x2;
  endY = y2;
  auto& rnd = engine::App::Current().random();
  mF1 = rnd.Range(-20.0f, 20.0f);
  mF2 = rnd.Range(100.0f, 300.0f);
  mF3 = rnd.Range(-100.0f, 100.0f);
  if (mF3 < 0) mF2 = -mF2;  // the arc bows to either side
  if (auto* body = GetComponent<engine::physics::Body>()) body->SetVelocity({0, 0});
  transform()->SetLocalPosition({x1, y1, 0});
  fromP = {x1, y1, 0};
  toP = {x2, y2, 0};
  startUpdate = true;
}

void FlyPoint::Start() {
  if (auto* body = GetComponent<engine::physics::Body>())
    body->AddContactHandler([](engine::physics::Body& self, engine::physics::Body& other) {
      NoticeUI::Broadcast(NoticeID::FLYPOINTCOLL, {self.gameObject(), other.gameObject()});
    });
}

void FlyPoint::Update() {
  if (!startUpdate || isPause || isSellPagePause) return;
  float y = transform()->localPosition().y;
  // The divisor stays positive: a token at or past two units above its end would divide by zero or
  // turn the rate negative.
  float divisor = std::max(endY - y + 2, 1e-3f);
  property = std::clamp(2 * (y - startY + 2) / divisor + 0.4f, 0.4f, 10.0f);
  mFloat += engine::Time::deltaTime() * property;
  engine::Vector3 c = (fromP + toP) * 0.5f - engine::Vector3{mF1, mF2, 0};
  // At the end of the arc the token rests on toP itself, free of the rounding of c + (toP - c).
  transform()->SetLocalPosition(mFloat >= 1 ? toP : c + engine::Slerp(fromP - c, toP - c, mFloat));
  // Local against local: the end is given in the parent's space.
  if (transform()->localPosition() == toP) startUpdate = false;
}

}  // namespace Qz
