/*
 * Reads the steady clock as seconds and sleeps the calling thread until a given reading, returning
 * at once if it has passed.
 */
#include "engine/core/Pacer.h"

#include <chrono>
#include <thread>

namespace engine {

double SteadyPacer::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyPacer::SleepUntil(double seconds) {
  double wait = seconds - Now();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
