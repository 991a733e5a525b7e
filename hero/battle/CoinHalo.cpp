#include "hero/battle/CoinHalo.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace Qz {

namespace {
// Turns the image about the screen axis; the other two angles take the x and y of its rotation as it
// stands (0 for images that only turn in the screen plane), as the halo always did.
void Turn(engine::canvas::Image* image, float degrees) {
  engine::Quaternion q = image->transform()->localRotation();
  image->transform()->SetLocalEulerAngles({q.x, q.y, degrees});
}
}  // namespace

void CoinHalo::Update() {
  if (isPause) return;
  tick += 1;
  for (size_t i = 0; i < Lights.size(); ++i)
    if (auto* image = Lights[i].get())
      Turn(image, std::fmod(2 * tick, 360.0f) + 45.0f * static_cast<float>(i));
  for (size_t i = 0; i < Lights2.size(); ++i)
    if (auto* image = Lights2[i].get())
      Turn(image, 22.5f + 45.0f * static_cast<float>(i) + std::fmod(0.5f * tick, 360.0f));
}

void CoinHalo::DelayShowUp() {
  StartCoroutine(GrowIn());
}

engine::Step CoinHalo::GrowIn() {
  auto scaleAll = [this](float s) {
    for (auto* list : {&Lights, &Lights2})
      for (auto& ref : *list)
        if (auto* image = ref.get()) image->transform()->SetLocalScale({s, s, 0});
  };
  scaleAll(0.001f);
  co_await engine::WaitSeconds{pOneSec};
  for (int s = 1; s <= 10; ++s) {
    scaleAll(static_cast<float>(s) / 10);
    co_await engine::WaitSeconds{0.2f / 10};
  }
}

}  // namespace Qz
