// Calls to the phone's side by method name, on one of two objects: the base object (the current
// activity) and the other object (the partner login SDK's data wrapper). An empty `str` calls the
// method with no argument, any other text with that one text.
//
// Off the phone the guarded calls answer for themselves: the base calls log "CallAndroid>>" and the
// method name; the calls that return a text give the method name followed by "---Not Correct Platform".
// A failure raised by the phone's side reaches the caller as a BridgeError, except in
// CallReturnFuncInOther, which logs it and returns "".
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/platform/Bridge.h"

namespace PlatformTools {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AndroidHelper : public engine::Behaviour {
 public:
  static constexpr const char* baseClassName = engine::platform::Bridge::kPlayerClass;
  static constexpr const char* baseGetInsName = engine::platform::Bridge::kActivityField;
  static constexpr const char* otherClassName = "com.brolvane.sdk.auth.BrvDataWrapper";
  static constexpr const char* otherGetInsName = "getInstance";
  static constexpr const char* kNotCorrectPlatform = "---Not Correct Platform";

  static engine::platform::BridgeObject GetAndroidBaseObject();
  static engine::platform::BridgeObject GetAndroidOtherObject();

  static bool CallFuncInBase(const std::string& method, const std::string& str);
  static std::string CallReturnFuncInBase(const std::string& method, const std::string& str);
  static void CallFuncInOther(const std::string& method, const std::string& str);
  static std::string CallReturnFuncInOther(const std::string& method, const std::string& str);

  // The value of type T (a text, int32, int64 or bool; nothing gives T's empty value) that the method
  // returns for the arguments. No platform guard.
  template <class T, class... A>
  static T CallFuncInBase(const std::string& method, A&&... args) {
    return As<T>(method, Call(GetAndroidBaseObject(), method, {engine::platform::BridgeArg(args)...}));
  }
  template <class T, class... A>
  static T CallFuncInOther(const std::string& method, A&&... args) {
    return As<T>(method, Call(GetAndroidOtherObject(), method, {engine::platform::BridgeArg(args)...}));
  }

  // The checked forms the bridge classes share: the value, or a BridgeError with the other side's text.
  static engine::platform::BridgeValue Call(engine::platform::BridgeObject target, const std::string& method,
                                            const engine::platform::BridgeArgs& args);
  static engine::platform::BridgeValue CallStatic(const std::string& className, const std::string& method,
                                                  const engine::platform::BridgeArgs& args);
  template <class T>
  static T As(const std::string& what, const engine::platform::BridgeValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return T{};
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw BridgeError(what + ": the answer is of another type");
  }

 private:
  static engine::platform::BridgeArgs Args(const std::string& str);
};

}  // namespace PlatformTools
