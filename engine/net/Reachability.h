// Whether the device has a network: 0 none, 1 a carrier data network, 2 a local area network.
// The desktop has no radio to ask, so the value comes from the build setting "network" ("lan",
// "carrier" or "none"; default "lan"; the environment variable KELVARROW_NETWORK overrides it) and
// can be changed while running. "none" plays offline: requests and downloads then fail at once, as
// on a device without network.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

namespace engine::net {

enum class NetworkReachability : int {
  NotReachable = 0,
  ViaCarrierDataNetwork = 1,
  ViaLocalAreaNetwork = 2,
};

// The value for the current App, shared with the transfer threads.
class Reachability {
 public:
  static NetworkReachability Current();
  static void Set(NetworkReachability value);
  // "none", "carrier" or "lan" (any case); anything else keeps LAN and logs a warning.
  static NetworkReachability Parse(std::string_view setting);
  // The App's own cell, readable from other threads for as long as they hold it.
  static std::shared_ptr<std::atomic<int>> Cell();
};

// For tests: drops the network and restores it; the value before it is put back when it dies.
class FakeNetwork {
 public:
  FakeNetwork();
  ~FakeNetwork();
  FakeNetwork(const FakeNetwork&) = delete;
  FakeNetwork& operator=(const FakeNetwork&) = delete;

  void Drop() { Reachability::Set(NetworkReachability::NotReachable); }
  void Restore() { Reachability::Set(restored_); }
  void UseCarrier() { Reachability::Set(NetworkReachability::ViaCarrierDataNetwork); }

 private:
  NetworkReachability saved_;
  NetworkReachability restored_;
};

}  // namespace engine::net
