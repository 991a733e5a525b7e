// The bridge to the phone's side of the program: classes named by their full name, methods and
// fields by their name, objects by a handle. Arguments are texts, numbers, booleans, number arrays or
// objects; results are texts, numbers, booleans, byte arrays, objects or arrays of objects.
//
// Two bridges ship:
//   DesktopBridge (the default): not on the platform. It answers the calls that the game makes without
//     asking where it runs with stand-in values (see DesktopBridge below) and refuses every other call
//     with "not on the platform".
//   RecordingBridge (tests): on the platform. It writes down every call and answers what the test told
//     it to, so the on-platform branches of the game are exercised too.
//
// Main thread only, as the phone's bridge is.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine::platform {

struct BridgeObject {
  int64_t handle = 0;  // 0: none (a null reference)
  explicit operator bool() const { return handle != 0; }
  bool operator==(const BridgeObject&) const = default;
};

using BridgeArg = std::variant<std::string, int32_t, int64_t, bool, std::vector<int64_t>, BridgeObject>;
using BridgeArgs = std::vector<BridgeArg>;
using BridgeValue = std::variant<std::monostate, std::string, int32_t, int64_t, bool, std::vector<uint8_t>,
                                 BridgeObject, std::vector<BridgeObject>>;

// A call's outcome: a value, or the failure the other side raised.
struct BridgeResult {
  bool ok = true;
  BridgeValue value;
  std::string error;

  static BridgeResult Value(BridgeValue v) { return {true, std::move(v), {}}; }
  static BridgeResult Failure(std::string why) { return {false, {}, std::move(why)}; }
  // The value as a T, or none when it failed or holds another type.
  template <class T>
  const T* As() const {
    return ok ? std::get_if<T>(&value) : nullptr;
  }
};

// The text of an argument list, for logs and records: ("a", 3, [1,2]).
std::string DescribeArgs(const BridgeArgs& args);

class Bridge {
 public:
  // The names the game reaches.
  static constexpr const char* kPlayerClass = "app.kelvarrow.player.GamePlayerActivity";
  static constexpr const char* kActivityField = "currentActivity";

  virtual ~Bridge() = default;

  // True when running on the phone.
  virtual bool OnPlatform() const = 0;

  virtual BridgeResult CallStatic(const std::string& className, const std::string& method,
                                  const BridgeArgs& args) = 0;
  virtual BridgeResult Call(BridgeObject target, const std::string& method, const BridgeArgs& args) = 0;
  virtual BridgeResult GetStatic(const std::string& className, const std::string& field) = 0;
  virtual BridgeResult Get(BridgeObject target, const std::string& field) = 0;

  // The bridge of the current App: the desktop one unless a test installed another.
  static Bridge& Current();
  // Installs a bridge for the current App (null restores the desktop one).
  static void Install(std::unique_ptr<Bridge> bridge);
};

// Off the platform. Stand-in answers, never a failure, for:
//   the game's own bridge class (GameBridge::kClass): "GetUid" a stable id of its own (derived from, but
//     not equal to, Device::UniqueId), "GetMcc" and "GetMnc" "", "GetOSCountry" Device::Country(),
//     "GetOSLang" Device::LanguageCode(), "GetAdvertiseID" "", "StartVibrator" (pattern, index) runs
//     engine::platform::Vibrate, "oneKeyGroupAndroid" false;
//   the current activity (static field kActivityField of kPlayerClass): "CallNative" nothing,
//     "GetNativeValue" "", "getPackageName" the bundle identifier, "getPackageManager" a package manager
//     whose "getPackageInfo" has no "signatures";
//   the partner data wrapper ("getInstance" of any class gives an object): every method answers nothing;
//   an advertising id client ("getAdvertisingIdInfo" of any class): its "getId" is "".
// Every other call fails with "not on the platform".
class DesktopBridge : public Bridge {
 public:
  static constexpr const char* kNotOnPlatform = "not on the platform";

  bool OnPlatform() const override { return false; }
  BridgeResult CallStatic(const std::string& className, const std::string& method,
                          const BridgeArgs& args) override;
  BridgeResult Call(BridgeObject target, const std::string& method, const BridgeArgs& args) override;
  BridgeResult GetStatic(const std::string& className, const std::string& field) override;
  BridgeResult Get(BridgeObject target, const std::string& field) override;

  // The id "GetUid" answers.
  static std::string StandInUid();

 private:
  enum Handle : int64_t { kActivity = 1, kWrapper, kPackageManager, kPackageInfo, kAdIdInfo };
};

// On the platform, for tests. Every call is written down as one line:
//   "static <class>.<method>(<args>)", "call #<handle>.<method>(<args>)", "getstatic <class>.<field>",
//   "get #<handle>.<field>".
// Answers: what Answer/Fail set for the method or field name (the latest wins), else an object for the
// static field kActivityField and for "getInstance", else nothing (a void call).
class RecordingBridge : public Bridge {
 public:
  bool OnPlatform() const override { return true; }
  BridgeResult CallStatic(const std::string& className, const std::string& method,
                          const BridgeArgs& args) override;
  BridgeResult Call(BridgeObject target, const std::string& method, const BridgeArgs& args) override;
  BridgeResult GetStatic(const std::string& className, const std::string& field) override;
  BridgeResult Get(BridgeObject target, const std::string& field) override;

  void Answer(const std::string& name, BridgeValue value) { answers_[name] = BridgeResult::Value(value); }
  void Fail(const std::string& name, std::string why) { answers_[name] = BridgeResult::Failure(why); }
  // A fresh object handle, for answers that are objects.
  BridgeObject NewObject() { return BridgeObject{nextHandle_++}; }

  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  BridgeResult Answered(const std::string& name, bool objectByDefault);

  std::map<std::string, BridgeResult> answers_;
  std::vector<std::string> calls_;
  int64_t nextHandle_ = 100;
};

// The game's own class on the phone's side and the names of its static methods.
struct GameBridge {
  static constexpr const char* kClass = "app.kelvarrow.player.QzExternAndroid";
};

}  // namespace engine::platform
