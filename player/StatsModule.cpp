/*
 * Turns the game's calls into analytics events and hands them to the services behind
 * engine/platform/Analytics.h. Creation of the module reaches Init through Notify; Init sets
 * identity and user properties, then starts a dependency check whose answer comes back through a
 * callback. The On... methods only build a parameter map and pass it to OnEvent, which filters it
 * for the typed service and converts it whole to JSON for the other two. The static rating reports
 * at the end bypass that path and need no module.
 */
#include "player/StatsModule.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/platform/Analytics.h"
#include "framework/platform/QzExtern.h"

namespace Qz {

namespace analytics = engine::platform;
using analytics::Json;

namespace {

// The whole map as the second and third services take it.
Json ToJson(const std::any& v) {
  // The pointer form of any_cast answers null unless the boxed type matches exactly, so nothing is
  // converted and the order of these tests does not matter. A boxed string literal is a const
  // char*, not a std::string, and would fall through to the last line.
  if (const auto* s = std::any_cast<std::string>(&v)) return *s;
  if (const auto* i = std::any_cast<int32_t>(&v)) return *i;
  if (const auto* l = std::any_cast<int64_t>(&v)) return *l;
  if (const auto* d = std::any_cast<double>(&v)) return *d;
  if (const auto* f = std::any_cast<float>(&v)) return *f;
  if (const auto* b = std::any_cast<bool>(&v)) return *b;
  if (const auto* li = std::any_cast<std::vector<int32_t>>(&v)) return *li;
  if (const auto* ll = std::any_cast<std::vector<int64_t>>(&v)) return *ll;
  if (const auto* ls = std::any_cast<std::vector<std::string>>(&v)) return *ls;
  // An empty box fails every cast above and becomes a JSON null, so its key still appears in the
  // event.
  if (!v.has_value()) return nullptr;
  // Any other type travels as its type name instead of its value: a boxed uint32_t of 5 goes out
  // as the text "unsigned int".
  return StatsModule::TypeNameOf(v);
}

Json MapOf(const EventParams& dict) {
  // Starts as an object so that an event without parameters is sent as {} and not as null.
  Json j = Json::object();
  for (const auto& [k, v] : dict) j[k] = ToJson(v);
  return j;
}

// An empty box reports the type void and so is no list.
bool IsList(const std::any& v) {
  const std::type_info& t = v.type();
  return t == typeid(std::vector<int32_t>) || t == typeid(std::vector<int64_t>) ||
         t == typeid(std::vector<std::string>);
}

std::string DeviceId() {
  return QzExtern::DeviceBundleID();
}

}  // namespace

std::string StatsModule::TypeNameOf(const std::any& value) {
  if (!value.has_value()) return "null";
  const std::type_info& t = value.type();
  if (t == typeid(bool)) return "System.Boolean";
  if (t == typeid(float)) return "System.Single";
  if (t == typeid(std::vector<int32_t>)) return "System.Collections.Generic.List`1[System.Int32]";
  if (t == typeid(std::vector<int64_t>)) return "System.Collections.Generic.List`1[System.Int64]";
  if (t == typeid(std::vector<std::string>)) return "System.Collections.Generic.List`1[System.String]";
  // Other types get their demangled C++ name. The demangler allocates the buffer with malloc,
  // hence the free deleter; if it fails, the raw type name is answered.
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : t.name();
}

StatsModule* StatsModule::Instance() {
  // Without a module host the answer is null, so callers must test it.
  RootModule* host = RootModule::Instance();
  return host ? host->GetModule<StatsModule>() : nullptr;
}

void StatsModule::Notify(RootModule::ModuleEvent ev, int) {
  if (ev == RootModule::ModuleEvent::InitModule) Init();
}

void StatsModule::Init() {
  engine::Log::Debug("StatsModule: analytics set-up begins");
  // The same device id serves as user id here, as identity of the tracked service below, and as
  // account once the check succeeds.
  std::string did = DeviceId();
  analytics::TypedEventService::SetUserId(did);
  analytics::TypedEventService::SetUserProperty("u_mcc", QzExtern::MCC());
  analytics::TypedEventService::SetUserProperty("u_mnc", QzExtern::MNC());
  analytics::TypedEventService::SetUserProperty("u_os_country", QzExtern::OSCOUNTRY());
  analytics::TypedEventService::SetUserProperty("u_os_lang", QzExtern::OSLANG());
  analytics::TypedEventService::SetUserProperty("u_signature_md5", QzExtern::SignatureMD5());
  // The callback captures nothing, so it does not depend on the module still existing when the id
  // arrives.
  analytics::EngineAnalytics::RequestAdvertisingIdentifier(
      [](const std::string& id, bool, const std::string&) {
        analytics::TypedEventService::SetUserProperty("u_advertisingId", id);
      });
  engine::Log::Debug("StatsModule: the dependency check begins");
  HaveStoreServices(
      [](bool ok) { analytics::TypedEventService::SetUserProperty("u_havegp", ok ? "True" : "False"); });
  analytics::TrackedEventService::Identify(did);
  analytics::TrackedEventService::CalibrateTimeWithNtp(engine::io::Settings::Get("analyticsNtpHost"));
  analytics::TrackedEventService::EnableAutoTrack();
}

void StatsModule::HaveStoreServices(std::function<void(bool)> callback) {
  // The answer may come after the module is gone, so the lambda holds a Ref and tests it rather
  // than using this. In that case the caller's callback is not called at all.
  engine::Ref<StatsModule> self(this);
  analytics::TypedEventService::CheckAndFixDependencies(
      [self, callback = std::move(callback)](analytics::TypedEventService::Dependencies status) {
        StatsModule* module = self.get();
        if (!module) return;  // the host went away meanwhile
        if (status == analytics::TypedEventService::Dependencies::Available) {
          // The handle, the first-login event and the account are all set before the callback
          // hears true. On failure none of them is touched, and app keeps its earlier value.
          module->app = analytics::TypedEventService::DefaultApp();
          engine::Log::Debug("StatsModule: the analytics dependencies are available");
          module->OnFirstLoginEvent(1);
          module->SetAccount(DeviceId());
          if (callback) callback(true);
        } else {
          engine::Log::Error("StatsModule: could not resolve all analytics dependencies: ",
                             analytics::TypedEventService::NameOf(status));
          if (callback) callback(false);
        }
      });
}

// The channel is ignored. This runs the same check as Init, including what follows its success;
// the outcome shows only in the log and in app.
void StatsModule::InitSDK(const std::string&) {
  engine::Log::Debug("StatsModule: InitSDK");
  HaveStoreServices([](bool) {});
}

// Gives one id to all four services, so that their records and the crash reports can be matched by
// account.
void StatsModule::SetAccount(const std::string& accountID) {
  analytics::TypedEventService::SetUserProperty("u_gid", accountID);
  analytics::CrashReporter::SetUserId(accountID);
  engine::Log::Debug("StatsModule: account ", accountID);
  analytics::TrackedEventService::Login(accountID);
  analytics::AccountEventService::SetAccountId(accountID);
}

void StatsModule::OnEvent(const std::string& key, const EventParams& dict) {
  analytics::TypedEventService::Params typed;
  for (const auto& [name, value] : dict) {
    if (const auto* s = std::any_cast<std::string>(&value)) {
      typed.emplace_back(name, *s);
    } else if (const auto* l = std::any_cast<int64_t>(&value)) {
      typed.emplace_back(name, *l);
    } else if (const auto* d = std::any_cast<double>(&value)) {
      typed.emplace_back(name, *d);
    } else if (const auto* i = std::any_cast<int32_t>(&value)) {
      // The typed service gets integers as 64-bit only, so a boxed int32_t 7 is sent as int64_t 7.
      typed.emplace_back(name, static_cast<int64_t>(*i));
    } else if (IsList(value)) {
      // The first service takes no lists; events carry them by design ("StartGame"'s "props"), so
      // leaving one out is routine, not an error.
      engine::Log::Debug(key, " Error Parameter ", TypeNameOf(value));
    } else {
      // Floats, bools and empty boxes end up here too. Only the typed service misses them, since
      // the JSON below is built from the unfiltered map.
      engine::Log::Error(key, " Error Parameter ", TypeNameOf(value));
    }
  }
  analytics::TypedEventService::LogEvent(key, typed);
  // Built once for both remaining services: Track must come first, because the last call moves the
  // object away.
  Json whole = MapOf(dict);
  analytics::TrackedEventService::Track(key, whole);
  analytics::AccountEventService::OnEvent(key, std::move(whole));
}

namespace {
// Boxes each number as exactly int32_t, a type both OnEvent and ToJson recognise. If a name is
// given twice, the later value wins.
EventParams Ints(std::initializer_list<std::pair<const char*, int32_t>> items) {
  EventParams p;
  for (const auto& [k, v] : items) p[k] = v;
  return p;
}
}  // namespace

// The props list reaches only the two JSON services; the typed one receives lv alone.
void StatsModule::OnGameStartEvent(int32_t lv, const std::vector<int32_t>& props) {
  EventParams p;
  p["lv"] = lv;
  p["props"] = props;
  OnEvent("StartGame", p);
  // Begins timing the level. The name must stay the same as the one OnGameEndEvent sends, or the
  // timing would not belong to that event.
  analytics::TrackedEventService::TimeEvent("EndGame");
}

void StatsModule::OnGameEndEvent(int32_t lv, int32_t score, int32_t result, int32_t limit) {
  OnEvent("EndGame", Ints({{"lv", lv}, {"score", score}, {"result", result}, {"limit", limit}}));
}

void StatsModule::OnGuideEvent(int32_t line, int32_t step) {
  OnEvent("GuideStep", Ints({{"line", line}, {"step", step}}));
}

void StatsModule::OnFirstLoginEvent(int32_t isFirst) {
  OnEvent("FirstLogin", Ints({{"isFirst", isFirst}}));
}

// The parameter names are the event's field names as well: a call with 1 and 3 sends Molecular 1
// and Denominator 3.
void StatsModule::OnResurrectionEvent(int32_t Molecular, int32_t Denominator) {
  OnEvent("Resurrection", Ints({{"Molecular", Molecular}, {"Denominator", Denominator}}));
}

void StatsModule::OnResurrectionClick() {
  OnEvent("ResurrectionClick", {});
}

void StatsModule::OnResurrectionSure() {
  OnEvent("ResurrectionSure", {});
}

void StatsModule::OnUsePropEvent(int32_t propID, int32_t level) {
  OnEvent("UseProp", Ints({{"propID", propID}, {"level", level}}));
}

void StatsModule::OnGetADVideo(const std::string& scene, int32_t lv) {
  EventParams p;
  p["scene"] = scene;
  p["lv"] = lv;
  OnEvent("GetADVideo", p);
}

void StatsModule::OnGetAdReward(const std::string& scene, int32_t lv) {
  EventParams p;
  p["scene"] = scene;
  p["lv"] = lv;
  OnEvent("GetAdReward", p);
}

// Goes to the crash reporter alone and sends no event.
void StatsModule::CrashLog(const std::string& message) {
  analytics::CrashReporter::Log(message);
}

AnalyticsModule* AnalyticsModule::Instance() {
  RootModule* host = RootModule::Instance();
  return host ? host->GetModule<AnalyticsModule>() : nullptr;
}

// Other module events are ignored.
void AnalyticsModule::Notify(RootModule::ModuleEvent ev, int) {
  if (ev == RootModule::ModuleEvent::InitModule) Init();
}

void AnalyticsManager::ReportRateApp(int32_t stars) {
  Json p = Json::object();
  p["rate_app"] = stars;
  analytics::EngineAnalytics::CustomEvent("rate_app", std::move(p));
}

void AnalyticsManager::ReportRateType(const std::string& type) {
  Json p = Json::object();
  p["rate_type"] = type;
  analytics::EngineAnalytics::CustomEvent("rate_type", std::move(p));
}

}  // namespace Qz
