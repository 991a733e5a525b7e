/*
 * Adjusts or generates canvas geometry and drives a focus cover. TextSpacing moves the finished
 * quads of a text sideways, line by line. CatBackParticleSystem steps a particle system in Update
 * and turns its live particles into quads in OnPopulateMesh; both rely on the state Initialize
 * prepares. UIFocusHelper measures a target in Start, then Update eases two shader values from the
 * canvas extent to the target's half-size. AlphaAllow copies a threshold to the image beside it.
 */
#include "framework/widgets/MeshEffects.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

using engine::Vector2;
using engine::Vector3;
using engine::canvas::TextAnchor;
using engine::canvas::UIVertex;
using engine::canvas::VertexHelper;

namespace {

// Counts UTF-8 characters in the bytes [from, to) by leaving out continuation bytes, those of the
// form 10xxxxxx. "é" takes two bytes but counts as 1, which keeps the count in step with quads
// rather than bytes.
int CodePoints(const std::string& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from; i < to; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// ---- TextSpacing ----

void TextSpacing::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  auto* text = GetComponent<engine::canvas::Text>();
  if (!text) {
    engine::Log::Error("Missing Text component");
    return;
  }
  // Right is the starting value, so an anchor not listed below is handled as right-aligned.
  HorizontalAligmentType alignment = HorizontalAligmentType::Right;
  switch (text->alignment()) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      alignment = HorizontalAligmentType::Left;
      break;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      alignment = HorizontalAligmentType::Center;
      break;
    default:
      break;
  }
  vh.GetUIVertexStream(stream_);
  const std::string& t = text->text();
  const int streamSize = static_cast<int>(stream_.size());
  int start = 0;
  size_t pos = 0;
  for (;;) {
    size_t end = t.find('\n', pos);
    bool last = end == std::string::npos;
    if (last) end = t.size();
    const int n = CodePoints(t, pos, end);
    // The line break is counted as a character of its line, except on the last line, which has
    // none. The spacing formulas use n without it, so it does not shift the alignment.
    Line line(start, n + (last ? 0 : 1));
    for (int j = line.StartVertexIndex; j <= line.EndVertexIndex; ++j) {
      // Text with more characters than the mesh has quads gives indexes past the stream; those are
      // skipped.
      if (j < 0 || j >= streamSize) continue;
      // The stream holds six vertices per character, so all six get the same k and the glyph moves
      // without stretching.
      const int k = (j - line.StartVertexIndex) / 6;
      float shift = 0;
      switch (alignment) {
        case HorizontalAligmentType::Left:
          shift = Spacing * static_cast<float>(k);
          break;
        case HorizontalAligmentType::Center:
          // Spreads the shifts evenly around the middle. With n = 4 they are -1.5, -0.5, 0.5 and
          // 1.5 times Spacing; with n = 3, where n / 2 is 1, they are -1, 0 and 1.
          shift = Spacing * (static_cast<float>(k - n / 2) + (n % 2 == 0 ? 0.5f : 0.0f));
          break;
        case HorizontalAligmentType::Right:
          // The last character stays put and earlier ones move left: for n = 4 the factors are -3,
          // -2, -1 and 0.
          shift = Spacing * static_cast<float>(k - n + 1);
          break;
      }
      UIVertex v = stream_[static_cast<size_t>(j)];
      v.position.x += shift;
      stream_[static_cast<size_t>(j)] = v;
      // Maps the six stream entries back to the four mesh vertices of the quad. Entries 0, 1, 2
      // and 4 go to corners 0 to 3; 3 and 5 are passed over. For j = 10, quad is 4 and corner is
      // 4, so vertex 7 is written.
      const int quad = 4 * (j / 6);
      const int corner = j % 6;
      if (corner <= 2)
        vh.SetUIVertex(v, quad + corner);
      else if (corner == 4)
        vh.SetUIVertex(v, quad + 3);
    }
    if (last) break;
    start = line.EndVertexIndex + 1;
    pos = end + 1;
  }
}

// ---- CatBackParticleSystem ----

bool CatBackParticleSystem::Initialize() {
  // Must succeed before anything is drawn: without a particle system the component disables
  // itself, and Update and OnPopulateMesh return early on the null pointer.
  _transform = transform();
  _particleSystem = GetComponent<engine::canvas::ParticleSystem>();
  if (!_particleSystem) {
    SetEnabled(false);
    return false;
  }
  auto* renderer = GetComponent<engine::canvas::ParticleSystemRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<engine::canvas::ParticleSystemRenderer>();
  // A texture on the renderer's material replaces one set on this component.
  if (renderer->sharedMaterial && renderer->sharedMaterial->HasProperty("_MainTex"))
    particleTexture = renderer->sharedMaterial->mainTexture;
  _particleSystem->main.scalingMode = engine::canvas::ScalingMode::Local;
  // Sized once from maxParticles, this is the buffer that OnPopulateMesh has filled on each
  // rebuild.
  _particles.resize(static_cast<size_t>(std::max(0, _particleSystem->main.maxParticles)));
  if (particleTexture)
    _uv = {0, 0, 1, 1};
  else if (particleSprite)
    _uv = particleSprite->outerUV;
  const auto& sheet = _particleSystem->textureSheetAnimation;
  if (sheet.enabled) {
    // A sheet of 4 × 2 tiles gives 8 frames, each 0.25 wide and 0.5 high in texture coordinates.
    _textureSheetAnimationFrames = sheet.numTilesX * sheet.numTilesY;
    _textureSheedAnimationFrameSize = {1.0f / static_cast<float>(sheet.numTilesX),
                                       1.0f / static_cast<float>(sheet.numTilesY)};
  } else {
    _textureSheetAnimationFrames = 0;
    _textureSheedAnimationFrameSize = {0, 0};
  }
  return true;
}

std::shared_ptr<engine::image::Texture> CatBackParticleSystem::mainTexture() const {
  if (particleTexture) return particleTexture;
  if (particleSprite) return particleSprite->texture;
  return nullptr;
}

void CatBackParticleSystem::Update() {
  if (!_particleSystem) return;
  // Unscaled time keeps the particles moving when the game's time scale is 0.
  _particleSystem->Simulate(engine::Time::unscaledDeltaTime(), false, false);
  SetAllDirty();
}

void CatBackParticleSystem::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (!_particleSystem || !gameObject()->activeInHierarchy()) return;
  const int count = _particleSystem->GetParticles(_particles);
  if (count == 0) return;
  const auto& main = _particleSystem->main;
  const auto& sheet = _particleSystem->textureSheetAnimation;
  const auto* canvas = GetComponentInParent<engine::canvas::Canvas>();
  // A missing canvas or a zero scale factor counts as 1, which keeps the divisions below valid.
  const float canvasScale = canvas && canvas->scaleFactor != 0 ? canvas->scaleFactor : 1.0f;
  // The half-extents of a particle drawn without rotation: the picture's size.
  Vector2 half{0, 0};
  // The sprite decides the size when both pictures are set, while mainTexture() and _uv prefer the
  // texture.
  if (particleSprite) {
    half = {particleSprite->rect.width / 2, particleSprite->rect.height / 2};
  } else if (particleTexture) {
    half = {static_cast<float>(particleTexture->width() / 2),
            static_cast<float>(particleTexture->height() / 2)};
  }
  for (int i = 0; i < count; ++i) {
    const engine::canvas::Particle& particle = _particles[static_cast<size_t>(i)];
    // World-space particles are brought into this object's space, since the mesh is built in local
    // coordinates.
    Vector3 p = main.simulationSpace == engine::canvas::SimulationSpace::Local
                    ? particle.position
                    : _transform->InverseTransformPoint(particle.position);
    if (main.scalingMode == engine::canvas::ScalingMode::Shape) {
      p.x /= canvasScale;
      p.y /= canvasScale;
    }
    const float rotation = particle.rotation;
    const engine::canvas::Color color = particle.color;
    const float size = particle.size;
    engine::canvas::Vector4 uv = _uv;
    if (sheet.enabled && _textureSheetAnimationFrames > 0) {
      float progress =
          particle.startLifetime > 0 ? 1 - particle.remainingLifetime / particle.startLifetime : 1;
      progress = progress * sheet.cycleCount;
      // Keeps only the fraction, so each cycle starts again at frame 0. With lifetime 4, 1
      // remaining and 2 cycles, 0.75 becomes 1.5 and then 0.5: frame 4 of 8, which on a 4 × 2
      // sheet is column 0, row 1.
      progress -= std::floor(progress);
      int frame = 0;
      if (sheet.animation == engine::canvas::SheetAnimation::SingleRow) {
        frame = static_cast<int>(std::floor(progress * static_cast<float>(sheet.numTilesX))) +
                sheet.rowIndex * sheet.numTilesX;
      } else {
        frame = static_cast<int>(std::floor(progress * static_cast<float>(_textureSheetAnimationFrames)));
      }
      // Wraps a row index beyond the sheet back into range; the frame count was checked to be
      // above 0.
      frame %= _textureSheetAnimationFrames;
      uv.x = static_cast<float>(frame % sheet.numTilesX) * _textureSheedAnimationFrameSize.x;
      uv.y = static_cast<float>(frame / sheet.numTilesX) * _textureSheedAnimationFrameSize.y;
      uv.z = uv.x + _textureSheedAnimationFrameSize.x;
      uv.w = uv.y + _textureSheedAnimationFrameSize.y;
    }
    for (auto& v : _quad) v.color = color;
    // The corners run lower left, upper left, upper right, lower right; the positions below must
    // keep this order or the picture is twisted.
    _quad[0].uv0 = {uv.x, uv.y};
    _quad[1].uv0 = {uv.x, uv.w};
    _quad[2].uv0 = {uv.z, uv.w};
    _quad[3].uv0 = {uv.z, uv.y};
    if (rotation != 0) {
      // The minus sign makes a positive rotation turn clockwise. r and u are the half-width and
      // half-height vectors of a square of side size; the particle's size counts only in this
      // branch.
      const float a = -rotation * engine::Mathf::Deg2Rad;
      const Vector3 r = Vector3{std::cos(a), std::sin(a), 0} * (size / 2);
      const Vector3 u =
          Vector3{std::cos(a + engine::Mathf::PI / 2), std::sin(a + engine::Mathf::PI / 2), 0} * (size / 2);
      _quad[0].position = p - r - u;
      _quad[1].position = p - r + u;
      _quad[2].position = p + r + u;
      _quad[3].position = p + r - u;
    } else if (particleSprite || particleTexture) {
      _quad[0].position = {p.x - half.x, p.y - half.y, 0};
      _quad[1].position = {p.x - half.x, p.y + half.y, 0};
      _quad[2].position = {p.x + half.x, p.y + half.y, 0};
      _quad[3].position = {p.x + half.x, p.y - half.y, 0};
    } else {
      for (auto& v : _quad) v.position = {0, 0, 0};
    }
    // Flattens the rotated corners too, which carry the particle's depth from p.
    for (auto& v : _quad) v.position.z = 0;
    vh.AddUIVertexQuad(_quad);
  }
}

// ---- UIFocusHelper ----

engine::canvas::RectTransform* UIFocusHelper::CanvasRect() {
  // Looked up by name until found, then kept for later calls.
  if (!_canvas) _canvas = engine::GameObject::Find("Canvas");
  return _canvas ? _canvas->GetComponent<engine::canvas::RectTransform>() : nullptr;
}

Vector2 UIFocusHelper::CanvasPosition(const Vector3& world) {
  engine::canvas::RectTransform* rect = CanvasRect();
  engine::canvas::ScreenToWorld camera;
  if (rect) {
    if (auto* cam = rect->GetComponent<engine::render::Camera>())
      camera = [cam](const Vector3& screen) { return cam->ScreenToWorldPoint(screen); };
  }
  // The world x and y serve as the screen point, and also as the result if the conversion leaves
  // local unwritten.
  Vector2 local{world.x, world.y};
  engine::canvas::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {world.x, world.y}, camera,
                                                                           local);
  return local;
}

void UIFocusHelper::Start() {
  auto* image = target.get();
  auto* cover = _coverImage.get();
  auto* targetRect = image ? image->GetComponent<engine::canvas::RectTransform>() : nullptr;
  if (!targetRect || !cover) {
    engine::Log::Error("UIFocusHelper: no target or cover");
    return;
  }
  corners = targetRect->GetWorldCorners();
  // Corner 0 to corner 3 spans the width and corner 0 to corner 1 the height; half of each is the
  // size Update eases towards.
  offsetX = Vector2::Distance(CanvasPosition(corners[0]), CanvasPosition(corners[3])) / 2;
  offsetY = Vector2::Distance(CanvasPosition(corners[0]), CanvasPosition(corners[1])) / 2;
  Vector3 middle{corners[0].x + (corners[3].x - corners[0].x) / 2,
                 corners[0].y + (corners[1].y - corners[0].y) / 2, 0};
  Vector2 centre = CanvasPosition(middle);
  // Set only once the target has been measured. While it is null, Update does nothing.
  _material = cover->material;
  if (!_material) {
    engine::Log::Error("UIFocusHelper: the cover has no material");
    return;
  }
  _material->SetVector("_Center", {centre.x, centre.y, 0, 0});
  if (auto* canvasRect = CanvasRect()) {
    auto canvasCorners = canvasRect->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
      float d = Vector2::Distance(CanvasPosition(canvasCorners[static_cast<size_t>(i)]), centre);
      // Corners 0 and 2 feed the x value, 1 and 3 the y value, each keeping its largest distance.
      // On a canvas reaching from (-400, -300) to (400, 300) with the centre at (100, 0), both
      // distances reach about 583.
      float& current = i % 2 == 0 ? currentX : currentY;
      current = std::max(current, d);
    }
  }
  _material->SetFloat("_SliderX", currentX);
  _material->SetFloat("_SliderY", currentY);
}

void UIFocusHelper::Update() {
  if (!_material) return;
  float dt = engine::Time::deltaTime();
  // xVelocity carries the speed from frame to frame; resetting it between calls would make the
  // motion jerk.
  float x = engine::Mathf::SmoothDamp(currentX, offsetX, xVelocity, kSmoothTime, dt);
  // Once the value has settled, the material is no longer written.
  if (!engine::Mathf::Approximately(x, currentX)) {
    currentX = x;
    _material->SetFloat("_SliderX", currentX);
  }
  float y = engine::Mathf::SmoothDamp(currentY, offsetY, yVelocity, kSmoothTime, dt);
  if (!engine::Mathf::Approximately(y, currentY)) {
    currentY = y;
    _material->SetFloat("_SliderY", currentY);
  }
}

// ---- AlphaAllow ----

void AlphaAllow::Start() {
  // Applied once at start, so a later change of alpahThreshold does not reach the image through
  // here.
  if (auto* image = GetComponent<engine::canvas::Image>())
    image->alphaHitTestMinimumThreshold = alpahThreshold;
}
