/*
 * Keeps one network state per App in an atomic int, which Parse fills from the "network" setting
 * on first use and Set replaces later. Cell shares ownership of that int, so a holder can go on
 * reading it without looking up the App.
 */
#include "engine/net/Reachability.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace engine::net {
namespace {

struct ReachabilityState {
  // The build setting "network" (KELVARROW_NETWORK=none plays a whole run offline).
  ReachabilityState() : cell(std::make_shared<std::atomic<int>>(static_cast<int>(Initial()))) {}
  static NetworkReachability Initial() { return Reachability::Parse(io::Settings::Get("network", "lan")); }
  std::shared_ptr<std::atomic<int>> cell;
};

}  // namespace

std::shared_ptr<std::atomic<int>> Reachability::Cell() {
  return App::Current().Singleton<ReachabilityState>().cell;
}

NetworkReachability Reachability::Current() {
  return static_cast<NetworkReachability>(Cell()->load());
}

void Reachability::Set(NetworkReachability value) {
  Cell()->store(static_cast<int>(value));
}

// Case does not matter, so "LAN" equals "lan"; an unknown word is logged and counts as online.
NetworkReachability Reachability::Parse(std::string_view setting) {
  std::string s(setting);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s == "none" || s == "0") return NetworkReachability::NotReachable;
  if (s == "carrier" || s == "1") return NetworkReachability::ViaCarrierDataNetwork;
  if (s == "lan" || s == "2") return NetworkReachability::ViaLocalAreaNetwork;
  Log::Warning("unknown network setting \"", s, "\", using lan");
  return NetworkReachability::ViaLocalAreaNetwork;
}

FakeNetwork::FakeNetwork() : saved_(Reachability::Current()) {
  // Never NotReachable: a network that was offline at the start gives local area here, while
  // saved_ keeps the true value for the destructor.
  restored_ = saved_ == NetworkReachability::NotReachable ? NetworkReachability::ViaLocalAreaNetwork : saved_;
}

FakeNetwork::~FakeNetwork() {
  if (App::HasCurrent()) Reachability::Set(saved_);
}

}  // namespace engine::net
