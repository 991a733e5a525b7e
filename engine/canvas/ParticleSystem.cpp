/*
 * Ages, moves and emits particles held in one vector. Simulate first compacts the survivors and
 * then emits what the rate owes, so a new particle keeps its full lifetime and stays at the origin
 * until the next call. Both Simulate and Emit go through EnsureBuffer, which prepares the random
 * source and the storage.
 */
#include "engine/canvas/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine::canvas {

void ParticleSystem::EnsureBuffer() {
  // The seed is read once. Clear leaves the source alone, so a restart continues the random
  // sequence.
  if (!random_) random_ = std::make_unique<Random>(randomSeed);
  size_t cap = static_cast<size_t>(std::max(0, main.maxParticles));
  if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::Clear() {
  particles_.clear();
  emitDebt_ = 0;
}

void ParticleSystem::Emit(int count) {
  EnsureBuffer();
  Vector3 origin = main.simulationSpace == SimulationSpace::World ? transform()->position() : Vector3{};
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(main.maxParticles); ++i) {
    float angle = random_->Range(0.0f, 2 * Mathf::PI);
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(angle) * main.startSpeed, std::sin(angle) * main.startSpeed, 0};
    p.rotation = main.startRotation;
    p.startSize = p.size = main.startSize;
    p.startColor = p.color = main.startColor;
    p.startLifetime = p.remainingLifetime = main.startLifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float t, bool /*withChildren*/, bool restart) {
  EnsureBuffer();
  if (restart) Clear();
  if (t <= 0) return;
  // Age and move the living, dropping those whose life ran out (in place, order kept).
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= t;
    if (p.remainingLifetime <= 0) continue;
    p.position = p.position + p.velocity * t;
    p.rotation += rotationSpeed * t;
    if (sizeOverLifetime) {
      // With a lifetime of 5 and 4 remaining, age is 0.2. Scaling startSize, not size, keeps the
      // factors from compounding.
      float age = p.startLifetime > 0 ? 1 - p.remainingLifetime / p.startLifetime : 1;
      p.size = p.startSize * sizeOverLifetime(age);
    }
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (emission.enabled && emission.rateOverTime > 0) {
    emitDebt_ += emission.rateOverTime * t;
    int n = static_cast<int>(emitDebt_);
    // The fraction carries over: at rate 10 and t 0.25 the debt is 2.5, so 2 are emitted now and 3
    // next time.
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
  size_t n = std::min(buffer.size(), particles_.size());
  std::copy_n(particles_.begin(), n, buffer.begin());
  return static_cast<int>(n);
}

}  // namespace engine::canvas
