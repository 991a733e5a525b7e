/*
 * Fades the quit notice from opaque to transparent white in game time, then moves it far to the
 * left; it stays there until fading is set again.
 */
#include "hero/pages/SceneMarkers.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Qz {

void QuitWindow::Start() {
  originalColor = {1, 1, 1, 1};
  transparentColor = {1, 1, 1, 0};
  SetColor(transparentColor);
}

void QuitWindow::Update() {
  if (!fading) return;
  // With fadingSpeed 0.5, one second gives t = 0.5 and alpha 0.5, and kGoneAlpha is passed just
  // before two seconds.
  const float t = std::clamp((engine::Time::time() - startFadingTimep) * fadingSpeed, 0.0f, 1.0f);
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  const engine::canvas::Color c{
      lerp(originalColor.r, transparentColor.r), lerp(originalColor.g, transparentColor.g),
      lerp(originalColor.b, transparentColor.b), lerp(originalColor.a, transparentColor.a)};
  SetColor(c);
  if (c.a < kGoneAlpha) {
    SetColor(transparentColor);
    fading = false;
    startFadingTimep = 0;
    transform()->SetPosition(kParkedAt);
  }
}

void QuitWindow::SetColor(const engine::canvas::Color& c) {
  for (auto& image : components)
    if (image) image->color = c;
  if (showText) showText->color = c;
}

}  // namespace Qz
