// A particle system advanced by hand (Simulate), not by the frame: its owner decides on which clock
// it runs. Particles are emitted at the system's origin at the emission rate, fly at the start
// speed in a direction drawn from the system's own seeded random source, turn at the rotation
// speed, and die at the end of their lifetime. The buffer holds at most maxParticles and is made
// once: nothing is allocated per particle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/Random.h"

namespace engine::canvas {

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  float rotation = 0;  // degrees
  float startSize = 1;
  float size = 1;  // the size now (the size over lifetime applied)
  Color startColor;
  Color color;  // the colour now
  float startLifetime = 1;
  float remainingLifetime = 1;
};

enum class SimulationSpace { Local, World };
enum class ScalingMode { Hierarchy, Local, Shape };

struct MainModule {
  int maxParticles = 1000;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  float startRotation = 0;  // degrees
  Color startColor;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  ScalingMode scalingMode = ScalingMode::Hierarchy;
};

struct EmissionModule {
  bool enabled = true;
  float rateOverTime = 10;  // particles per second
};

enum class SheetAnimation { WholeSheet, SingleRow };

struct TextureSheetAnimationModule {
  bool enabled = false;
  int numTilesX = 1;
  int numTilesY = 1;
  SheetAnimation animation = SheetAnimation::WholeSheet;
  int rowIndex = 0;
  float cycleCount = 1;
};

class ParticleSystem : public Behaviour {
 public:
  MainModule main;
  EmissionModule emission;
  TextureSheetAnimationModule textureSheetAnimation;
  float rotationSpeed = 0;  // degrees per second
  // The size's factor over the particle's life (0 at birth .. 1 at death); none keeps the start size.
  std::function<float(float)> sizeOverLifetime;
  uint32_t randomSeed = 1;

  // Advances by t seconds: emission, ageing, motion. `restart` clears first.
  void Simulate(float t, bool withChildren = false, bool restart = false);
  // Emits at once, as many as the buffer takes.
  void Emit(int count);
  void Clear();
  int particleCount() const { return static_cast<int>(particles_.size()); }
  bool IsAlive() const { return !particles_.empty(); }
  // Copies the live particles into the buffer; how many were copied.
  int GetParticles(std::span<Particle> buffer) const;
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void EnsureBuffer();
  std::vector<Particle> particles_;
  float emitDebt_ = 0;
  std::unique_ptr<Random> random_;
};

// How a particle system is drawn: its material.
class ParticleSystemRenderer : public Behaviour {
 public:
  MaterialRef sharedMaterial;
};

}  // namespace engine::canvas
