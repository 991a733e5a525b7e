// The flying sprite of the level screen, on real time (it flies on while the game's time stands):
// `SetFly` flies a destroyed block's picture from the board up to the target panel; `SetFlyToBox` flies
// the animal of the level's "IngredientsAnimal" target from the panel into its box at level start.
//
// One flight at a time: the object's first child is the sprite, and a new flight restarts it wherever
// it is. The curves' random parts come from the stream given (the cosmetic one in a level).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Step.h"

namespace Fernlace::Scripts::Core {

class FlyToTarget : public engine::Behaviour {
 public:
  static FlyToTarget* instance();
  // Where a block's picture flies to, in this object's space (the target panel).
  static constexpr engine::Vector2 kPanel{-1, 7.7f};
  // Where the animal starts for its box, in this object's space.
  static constexpr engine::Vector2 kBoxStart{-3.5f, 4.5f};
  static constexpr float kBoxDelay = 0.3f;      // real seconds before the animal sets off
  static constexpr float kSubSquareGap = 0.2f;  // real seconds between the box's parts showing

  engine::Random* stream = nullptr;  // unset: the level's cosmetic stream

  // The flight's curves: x reaches `to` at t = 0.4, y at t = 0.5 by way of a key at 0.2 of from.y +
  // `rise` (drawn in [-2, 0.5]); the flight runs while t = real seconds x `speed` (drawn in [0.4, 0.6])
  // is below 0.5.
  struct Path {
    engine::anim::AnimationCurve x, y;
    float speed = 0.5f;
    static Path Make(engine::Vector2 from, engine::Vector2 to, float rise, float speed);
    engine::Vector2 At(float t) const { return {x.Evaluate(t), y.Evaluate(t)}; }
    float Duration() const { return 0.5f / speed; }
  };

  // A destroyed block's picture, from `startPos` (world) to the panel.
  void SetFly(engine::Vector2 startPos, const std::string& sprite);
  // The animal into its box at `endPos` (world): 0.3 s, the flight, then `subSquares` shown one by one
  // 0.2 s apart, the parts named "SolidAnimalBlock" play "SolidAnimaBlockAn" (when they carry an
  // armature), `healthGO` shows and `callback` runs.
  void SetFlyToBox(engine::Vector2 endPos, const std::string& sprite,
                   std::vector<engine::GameObject*> subSquares, engine::GameObject* healthGO,
                   std::function<void()> callback);

  engine::GameObject* flyer() const;
  bool flying() const { return flying_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Step StartAnimateIngredient(engine::Vector2 to, std::string sprite, int serial);
  engine::Step StartAnimateIngredientToBox(engine::Vector2 to, std::string sprite,
                                           std::vector<engine::Ref<engine::GameObject>> subSquares,
                                           engine::Ref<engine::GameObject> healthGO,
                                           std::function<void()> callback, int serial);
  Path Draw(engine::Vector2 from, engine::Vector2 to);
  void Prepare(const std::string& sprite);
  int serial_ = 0;  // the running flight; an older one stops at its next frame
  bool flying_ = false;
};

}  // namespace Fernlace::Scripts::Core
