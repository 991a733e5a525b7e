/*
 * Answers calls to the phone's side by name, without a phone. Bridge::Current hands out the bridge
 * held for the App and makes a DesktopBridge if there is none. The desktop bridge matches class,
 * method and field names and returns fixed handles, which later calls pass back as their target;
 * what it does not know becomes a logged failure. The recording bridge writes each call down as
 * text and then looks up its answer by the bare name.
 */
#include "engine/platform/Bridge.h"

#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Device.h"

namespace engine::platform {
namespace {

// Kept as a singleton of the App, so an installed bridge belongs to that App only.
struct BridgeSlot {
  std::unique_ptr<Bridge> bridge;
};

// Escapes only quotes and backslashes; a line feed in the text stays as it is, so the result is
// for reading and not for parsing.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

BridgeResult Text(std::string s) {
  return BridgeResult::Value(std::move(s));
}
BridgeResult Nothing() {
  // The monostate stands for a void result or a null: ok is true, yet As gives null for every real
  // type.
  return BridgeResult::Value(std::monostate{});
}
BridgeResult NotHere(const std::string& what) {
  Log::Debug("Bridge: ", what, ": ", DesktopBridge::kNotOnPlatform);
  return BridgeResult::Failure(DesktopBridge::kNotOnPlatform);
}

}  // namespace

// The string a"b, the number 3, true, the array 1 and 2, and the object 101 give ("a\"b", 3, true,
// [1,2], #101). Both integer widths print alike, so a record does not show which one was passed.
// Tests may compare these texts, so a change of format reaches them too.
std::string DescribeArgs(const BridgeArgs& args) {
  std::ostringstream out;
  out << "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out << ", ";
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            out << Quoted(v);
          } else if constexpr (std::is_same_v<T, bool>) {
            out << (v ? "true" : "false");
          } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
            out << "[";
            for (size_t j = 0; j < v.size(); ++j) out << (j ? "," : "") << v[j];
            out << "]";
          } else if constexpr (std::is_same_v<T, BridgeObject>) {
            out << "#" << v.handle;
          } else {
            out << v;
          }
        },
        args[i]);
  }
  out << ")";
  return out.str();
}

Bridge& Bridge::Current() {
  auto& slot = App::Current().Singleton<BridgeSlot>();
  // Made on first use, and again after Install was given null.
  if (!slot.bridge) slot.bridge = std::make_unique<DesktopBridge>();
  return *slot.bridge;
}

void Bridge::Install(std::unique_ptr<Bridge> bridge) {
  // Destroys the bridge installed before, so a reference obtained from Current must not be kept
  // across this call.
  App::Current().Singleton<BridgeSlot>().bridge = std::move(bridge);
}

// ---- the desktop ----------------------------------------------------------------------------

std::string DesktopBridge::StandInUid() {
  // Stable for the installation like the phone's own id, and not the device id itself.
  return crypto::Md5Hex("bridge-uid:" + Device::UniqueId());
}

BridgeResult DesktopBridge::CallStatic(const std::string& className, const std::string& method,
                                       const BridgeArgs& args) {
  // A method not matched in this block falls through to the checks below, which look at the method
  // name alone, whatever the class.
  if (className == GameBridge::kClass) {
    if (method == "GetUid") return Text(StandInUid());
    if (method == "GetMcc" || method == "GetMnc" || method == "GetAdvertiseID") return Text("");
    if (method == "GetOSCountry") return Text(Device::Country());
    if (method == "GetOSLang") return Text(Device::LanguageCode());
    if (method == "oneKeyGroupAndroid") return BridgeResult::Value(false);
    if (method == "StartVibrator") {
      // The variant types must match exactly: an index passed as int64_t is not found by the
      // get_if for int32_t and leads to the failure below. The size checks come first, so a short
      // list is refused as well instead of being read past its end.
      const auto* pattern = args.size() > 0 ? std::get_if<std::vector<int64_t>>(&args[0]) : nullptr;
      const auto* index = args.size() > 1 ? std::get_if<int32_t>(&args[1]) : nullptr;
      if (!pattern || !index) return BridgeResult::Failure("StartVibrator needs a pattern and an index");
      Vibrate(*pattern, *index);
      return Nothing();
    }
  }
  // Each of these returns a fixed handle, so two calls give equal objects.
  if (method == "getInstance") return BridgeResult::Value(BridgeObject{kWrapper});
  if (method == "getAdvertisingIdInfo") return BridgeResult::Value(BridgeObject{kAdIdInfo});
  return NotHere("static " + className + "." + method + DescribeArgs(args));
}

BridgeResult DesktopBridge::Call(BridgeObject target, const std::string& method, const BridgeArgs& args) {
  // The handle alone decides which methods are known. A break leads to the refusal at the end, as
  // does handle 0, the null reference.
  switch (target.handle) {
    case kActivity:
      if (method == "CallNative") return Nothing();
      if (method == "GetNativeValue") return Text("");
      if (method == "getPackageName") return Text(Device::BundleIdentifier());
      if (method == "getPackageManager") return BridgeResult::Value(BridgeObject{kPackageManager});
      break;
    case kWrapper:
      // The partner data wrapper is not there: its calls do nothing.
      Log::Debug("Bridge: ", method, DescribeArgs(args), " has nobody to answer off the platform");
      // Succeeds for any method name, so a misspelt one shows up only in the debug log.
      return Nothing();
    case kPackageManager:
      if (method == "getPackageInfo") return BridgeResult::Value(BridgeObject{kPackageInfo});
      break;
    case kAdIdInfo:
      if (method == "getId") return Text("");
      break;
    default:
      break;
  }
  return NotHere("#" + std::to_string(target.handle) + "." + method + DescribeArgs(args));
}

BridgeResult DesktopBridge::GetStatic(const std::string& className, const std::string& field) {
  if (className == kPlayerClass && field == kActivityField)
    return BridgeResult::Value(BridgeObject{kActivity});
  // The cast matters: a caller reading the constant with As<int32_t> would get null from an
  // int64_t.
  if (className == "android.content.pm.PackageManager" && field == "GET_SIGNATURES")
    return BridgeResult::Value(int32_t{64});
  return NotHere(className + "." + field);
}

BridgeResult DesktopBridge::Get(BridgeObject target, const std::string& field) {
  // An unsigned desktop build: the package has no signatures.
  if (target.handle == kPackageInfo && field == "signatures") return Nothing();
  // Other fields, and the same field on another object, are refused.
  return NotHere("#" + std::to_string(target.handle) + "." + field);
}

// ---- the recording fake ---------------------------------------------------------------------

BridgeResult RecordingBridge::Answered(const std::string& name, bool objectByDefault) {
  // Keyed by method or field name only, so one answer serves every class and object with that
  // name, and a method and a field of the same name share it. An answer set by the test, a failure
  // included, comes before the default.
  auto it = answers_.find(name);
  if (it != answers_.end()) return it->second;
  // A new handle each time: on a fresh bridge two calls of getInstance give 100 and then 101. A
  // test that needs a fixed object sets it with Answer.
  if (objectByDefault) return BridgeResult::Value(NewObject());
  return Nothing();
}

BridgeResult RecordingBridge::CallStatic(const std::string& className, const std::string& method,
                                         const BridgeArgs& args) {
  // Written down before the answer is looked up, so calls that are set to fail appear in the list
  // too.
  calls_.push_back("static " + className + "." + method + DescribeArgs(args));
  return Answered(method, method == "getInstance");
}

BridgeResult RecordingBridge::Call(BridgeObject target, const std::string& method, const BridgeArgs& args) {
  calls_.push_back("call #" + std::to_string(target.handle) + "." + method + DescribeArgs(args));
  return Answered(method, false);
}

BridgeResult RecordingBridge::GetStatic(const std::string& className, const std::string& field) {
  calls_.push_back("getstatic " + className + "." + field);
  return Answered(field, field == kActivityField);
}

BridgeResult RecordingBridge::Get(BridgeObject target, const std::string& field) {
  calls_.push_back("get #" + std::to_string(target.handle) + "." + field);
  return Answered(field, false);
}

}  // namespace engine::platform
