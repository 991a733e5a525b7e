// A home scene window that takes its decoration lists from the start object: the start object hands
// the window it opened the matching decoration-list component of "GameMain" (the window casts it to
// its own kind, keeps the lists and does nothing else).
#pragma once

namespace engine {
class Component;
}

namespace BaseFramework {

class ISetData {
 public:
  virtual ~ISetData() = default;
  virtual void SetData(engine::Component* data) = 0;
};

}  // namespace BaseFramework
