// Small components of the engine's own canvas (not of the toolkit's windows), placed on scene objects
// and set up there: letter spacing of a text, a particle system drawn as a UI mesh, a cover whose
// window closes in on a target, and an image that lets touches through its see-through pixels.
#pragma once

#include <array>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/ParticleSystem.h"
#include "engine/canvas/Text.h"

// Spreads the characters of the text on its object apart by Spacing per character, keeping each
// line where its alignment puts it. Counts on the text's mesh having one quad per character, line
// breaks included.
class TextSpacing : public engine::canvas::BaseMeshEffect {
 public:
  enum class HorizontalAligmentType { Left = 0, Center = 1, Right = 2 };

  // One line's range of the text's vertex stream.
  class Line {
   public:
    Line(int startVertexIndex, int length)
        : StartVertexIndex(startVertexIndex),
          EndVertexIndex(startVertexIndex + length * 6 - 1),
          VertexCount(length * 6) {}
    const int StartVertexIndex;
    const int EndVertexIndex;
    const int VertexCount;
  };

  float Spacing = 1;
  void ModifyMesh(engine::canvas::VertexHelper& vh) override;

 private:
  std::vector<engine::canvas::UIVertex> stream_;
};

// A particle system (on the same object) drawn as a mesh of the canvas, so it sorts and masks with the
// rest of the UI. It steps the system by the unscaled frame time, so particles move while the game's
// time scale is 0. One quad and one particle buffer serve every rebuild.
class CatBackParticleSystem : public engine::canvas::MaskableGraphic {
 public:
  std::shared_ptr<engine::image::Texture> particleTexture;
  engine::canvas::SpriteRef particleSprite;

  std::shared_ptr<engine::image::Texture> mainTexture() const override;
  // Set-up; disables the component when the object has no particle system.
  bool Initialize();
  void Awake() override { Initialize(); }
  void Update() override;

 protected:
  void OnPopulateMesh(engine::canvas::VertexHelper& vh) override;

 private:
  engine::Transform* _transform = nullptr;
  engine::canvas::ParticleSystem* _particleSystem = nullptr;
  std::vector<engine::canvas::Particle> _particles;
  std::array<engine::canvas::UIVertex, 4> _quad{};
  engine::canvas::Vector4 _uv{0, 0, 1, 1};
  int _textureSheetAnimationFrames = 0;
  engine::Vector2 _textureSheedAnimationFrameSize{0, 0};
};

// Drives a full-screen cover whose material cuts a rectangular window around a target image: the
// window starts wide enough to show the whole canvas and closes in on the target. The cover's shader
// takes "_Center" (x, y: the window's centre in the canvas's local units) and "_SliderX", "_SliderY"
// (its half-width and half-height).
class UIFocusHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::canvas::Image> target;
  engine::Ref<engine::canvas::Image> _coverImage;
  static constexpr float kSmoothTime = 0.3f;

  void Start() override;
  void Update() override;

  float offsetX = 0, offsetY = 0;
  float currentX = 0, currentY = 0;
  float xVelocity = 0, yVelocity = 0;

 private:
  // A world point's x and y as a screen point, in the canvas rectangle's local units.
  engine::Vector2 CanvasPosition(const engine::Vector3& world);
  engine::canvas::RectTransform* CanvasRect();
  engine::canvas::MaterialRef _material;
  std::array<engine::Vector3, 4> corners{};
  engine::Ref<engine::GameObject> _canvas;
};

// Lets touches on the image's nearly transparent pixels through: on the first frame its hit
// threshold becomes alpahThreshold.
class AlphaAllow : public engine::Behaviour {
 public:
  float alpahThreshold = 0.8f;
  void Start() override;
};
