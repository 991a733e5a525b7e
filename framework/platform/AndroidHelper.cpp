/*
 * Turns a method name and its arguments into a call through the platform bridge, and a failed
 * result into a BridgeError. The calls by name fetch their target object anew each time, so no
 * reference to it is held between calls. Checked then unwraps the bridge's result, and As narrows
 * the value to the wanted type. No state is kept here.
 */
#include "framework/platform/AndroidHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace PlatformTools {

using engine::platform::Bridge;
using engine::platform::BridgeArgs;
using engine::platform::BridgeObject;
using engine::platform::BridgeValue;

namespace {

BridgeValue Checked(const std::string& what, engine::platform::BridgeResult r) {
  if (!r.ok) throw BridgeError(what + ": " + r.error);
  return std::move(r.value);
}

// Throws both when the value holds something other than an object and when it holds a null one, so
// the caller can use the result as a call target without testing it.
BridgeObject ObjectIn(const std::string& what, const BridgeValue& v) {
  const auto* o = std::get_if<BridgeObject>(&v);
  if (!o || !*o) throw BridgeError(what + ": no object");
  return *o;
}

}  // namespace

BridgeArgs AndroidHelper::Args(const std::string& str) {
  if (str.empty()) return {};
  return {str};
}

BridgeValue AndroidHelper::Call(BridgeObject target, const std::string& method, const BridgeArgs& args) {
  return Checked(method, Bridge::Current().Call(target, method, args));
}

BridgeValue AndroidHelper::CallStatic(const std::string& className, const std::string& method,
                                      const BridgeArgs& args) {
  return Checked(method, Bridge::Current().CallStatic(className, method, args));
}

BridgeObject AndroidHelper::GetAndroidBaseObject() {
  return ObjectIn(baseGetInsName,
                  Checked(baseGetInsName, Bridge::Current().GetStatic(baseClassName, baseGetInsName)));
}

BridgeObject AndroidHelper::GetAndroidOtherObject() {
  return ObjectIn(otherGetInsName, CallStatic(otherClassName, otherGetInsName, {}));
}

bool AndroidHelper::CallFuncInBase(const std::string& method, const std::string& str) {
  // The returned bool tells only whether the call was made. The method's own answer is dropped,
  // and a failure on the phone throws instead of giving false.
  if (!engine::platform::Device::IsMobilePlatform()) {
    engine::Log::Debug("CallAndroid>>", method);
    return false;
  }
  Call(GetAndroidBaseObject(), method, Args(str));
  return true;
}

std::string AndroidHelper::CallReturnFuncInBase(const std::string& method, const std::string& str) {
  if (!engine::platform::Device::IsMobilePlatform()) {
    engine::Log::Debug("CallAndroid>>", method);
    return method + kNotCorrectPlatform;
  }
  return As<std::string>(method, Call(GetAndroidBaseObject(), method, Args(str)));
}

void AndroidHelper::CallFuncInOther(const std::string& method, const std::string& str) {
  Call(GetAndroidOtherObject(), method, Args(str));
}

std::string AndroidHelper::CallReturnFuncInOther(const std::string& method, const std::string& str) {
  // Off the phone the text is not empty: "getUserToken" gives "getUserToken---Not Correct
  // Platform". An empty result therefore means a failure, an empty text or an answer of nothing,
  // which As turns into "".
  if (!engine::platform::Device::IsMobilePlatform()) return method + kNotCorrectPlatform;
  try {
    return As<std::string>(method, Call(GetAndroidOtherObject(), method, Args(str)));
  } catch (const std::exception& e) {
    // The failure's text is no value: a caller would take it for the server address or the token.
    engine::Log::Error("CallReturnFuncInOther ", method, " failed: ", e.what());
    return "";
  }
}

}  // namespace PlatformTools
