// The one place through which the game reports what players do. At creation it identifies the
// device to the analytics services, sets the user properties and checks that the first service can
// run; afterwards every game event goes out through OnEvent to the three services (the stand-ins of
// engine/platform/Analytics.h). A module of the module host.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/serial/OrderedMap.h"
#include "framework/kernel/RootModule.h"

namespace Qz {

// An event's parameters: name -> boxed value, in the order added.
using EventParams = engine::serial::OrderedMap<std::string, std::any>;

class StatsModule : public BaseModule {
 public:
  // The module from the module host; the first access makes it, and its creation runs Init.
  static StatsModule* Instance();

  void Notify(RootModule::ModuleEvent ev, int data) override;

  void Init();
  // Runs the first service's dependency check; the callback hears true when it can run.
  void HaveStoreServices(std::function<void(bool)> callback);
  void InitSDK(const std::string& channel);
  void SetAccount(const std::string& accountID);

  // To the first service: strings, 64-bit and 32-bit integers (widened) and doubles; any other value is
  // logged ("<key> Error Parameter <type>") and left out. To the other two: the whole map.
  void OnEvent(const std::string& key, const EventParams& dict);

  void OnGameStartEvent(int32_t lv, const std::vector<int32_t>& props);
  void OnGameEndEvent(int32_t lv, int32_t score, int32_t result, int32_t limit);
  void OnGuideEvent(int32_t line, int32_t step);
  void OnFirstLoginEvent(int32_t isFirst);
  void OnResurrectionEvent(int32_t Molecular, int32_t Denominator);
  void OnResurrectionClick();
  void OnResurrectionSure();
  void OnUsePropEvent(int32_t propID, int32_t level);
  void OnGetADVideo(const std::string& scene, int32_t lv);
  void OnGetAdReward(const std::string& scene, int32_t lv);
  void CrashLog(const std::string& message);

  // Reserved; they do nothing.
  void OnReward(int32_t, const std::string&) {}
  void UserLevel(int32_t) {}
  void StartStage(int32_t) {}
  void EndStage(int32_t) {}

  // The type name an unsupported parameter is logged with.
  static std::string TypeNameOf(const std::any& value);

  // The first service's application handle, kept once its dependency check succeeded.
  int64_t app = 0;
};

// A module whose operations do nothing beyond keeping the stage.
class AnalyticsModule : public BaseModule {
 public:
  static AnalyticsModule* Instance();
  void Notify(RootModule::ModuleEvent ev, int data) override;
  void Init() {}
  void Event(const std::string&) {}
  void Event(const std::string&, int32_t) {}
  void UserLevel(int32_t) {}
  void StartStage(int32_t stage) { stageID = stage; }
  void EndStage(int32_t) {}

  int32_t stageID = 0;
};

// The rating window's choice, as events of the engine's own analytics.
class AnalyticsManager : public engine::Behaviour {
 public:
  static void ReportRateApp(int32_t stars);             // "rate_app" {"rate_app": stars}
  static void ReportRateType(const std::string& type);  // "rate_type" {"rate_type": type}
};

}  // namespace Qz
