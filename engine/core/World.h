// The App's registry of live behaviours, running steps and invocations, driven by
// App::Step in frame order. Game code does not use it directly.
#pragma once

namespace engine {

class World {
 public:
  World();
  ~World();

  void RunFixedUpdates();
  void RunStarts();
  void RunUpdates();
  void RunSteps();
  void RunInvokes();
  void RunLateUpdates();
  void RunEndOfFrame();
  void FlushDestroys();
  // Destroys everything still alive, in reverse creation order (App shutdown).
  void Shutdown();
};

}  // namespace engine
