/*
 * Reads the engine's reachability afresh on each call; nothing is cached.
 */
#include "framework/net/NetworkManager.h"

#include "engine/net/Reachability.h"

namespace Qz {

using engine::net::NetworkReachability;
using engine::net::Reachability;

bool NetworkManager::HasNetwork() {
  return Reachability::Current() != NetworkReachability::NotReachable;
}

// True for a local network of whatever kind, so a desktop on its default counts as Wi-Fi.
bool NetworkManager::IsWiFi() {
  return Reachability::Current() == NetworkReachability::ViaLocalAreaNetwork;
}

bool NetworkManager::IsCellular() {
  return Reachability::Current() == NetworkReachability::ViaCarrierDataNetwork;
}

}  // namespace Qz
