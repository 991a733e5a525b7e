// Whether the device has a network, from the engine's reachability (0 none, 1 carrier, 2 LAN;
// the desktop default is LAN, the setting "network" can force "none").
#pragma once

#include "engine/core/Behaviour.h"

namespace Qz {

class NetworkManager : public engine::Behaviour {
 public:
  void Start() override {}
  static bool HasNetwork();
  static bool IsWiFi();
  static bool IsCellular();
};

}  // namespace Qz
