/*
 * Asks one static class on the phone's side for texts and actions, and the engine's Device for
 * version and model. The static calls have no platform guard, and their failures reach the caller
 * as a BridgeError. SignatureMD5 is the exception: it walks from the activity to the package's
 * signature object by object, and catches what fails on the way. Nothing is cached, and the calls
 * need no order among themselves.
 */
#include "framework/platform/QzExtern.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Device.h"
#include "framework/platform/AndroidHelper.h"

namespace Qz {

using engine::platform::BridgeObject;
using engine::platform::GameBridge;
using PlatformTools::AndroidHelper;

namespace {

// For static methods without arguments. An answer of nothing becomes "", while an answer of
// another type throws.
std::string Text(const char* method) {
  return AndroidHelper::As<std::string>(method, AndroidHelper::CallStatic(GameBridge::kClass, method, {}));
}

// Used between the steps of SignatureMD5, where one answer is the target of the next call; a null
// has to stop the chain there.
BridgeObject ObjectOf(const char* what, const engine::platform::BridgeValue& v) {
  const auto* o = std::get_if<BridgeObject>(&v);
  if (!o || !*o) throw PlatformTools::BridgeError(std::string(what) + ": no object");
  return *o;
}

}  // namespace

void QzExtern::StartVibrator(const std::vector<int64_t>& mpattern, int32_t index) {
  AndroidHelper::CallStatic(GameBridge::kClass, "StartVibrator", {mpattern, index});
}

std::string QzExtern::DeviceBundleID() {
  engine::Log::Debug(GameBridge::kClass, "-----------ajc");
  std::string id = Text("GetUid");
  engine::Log::Debug(id, "-----------ID");
  return id;
}

std::string QzExtern::AdvertiseID() {
  return Text("GetAdvertiseID");
}
std::string QzExtern::MCC() {
  return Text("GetMcc");
}
std::string QzExtern::MNC() {
  return Text("GetMnc");
}
std::string QzExtern::OSCOUNTRY() {
  return Text("GetOSCountry");
}
std::string QzExtern::OSLANG() {
  return Text("GetOSLang");
}

bool QzExtern::OneKeyGroup(const std::string&, const std::string&, const std::string& androidkey) {
  // An answer of nothing reads as false too, so false does not prove that the phone's side
  // refused.
  return AndroidHelper::As<bool>(
      "oneKeyGroupAndroid",
      AndroidHelper::CallStatic(GameBridge::kClass, "oneKeyGroupAndroid", {androidkey}));
}

std::string QzExtern::GetMD5Hash(std::span<const uint8_t> bytedata) {
  return engine::crypto::Md5Hex(bytedata);
}

std::string QzExtern::ColonPairs(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i < hex.size(); ++i) {
    // A colon goes before each even index except 0: "0a1bff" gets one at 2 and at 4 and becomes
    // "0A:1B:FF". The 32 digits of an MD5 thus give 47 characters.
    if (i > 0 && i % 2 == 0) out += ':';
    // The cast to unsigned char is needed because toupper is undefined for a negative char.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
  }
  return out;
}

std::string QzExtern::SignatureMD5() {
  try {
    auto& bridge = engine::platform::Bridge::Current();
    BridgeObject activity = AndroidHelper::GetAndroidBaseObject();
    auto name =
        AndroidHelper::As<std::string>("getPackageName", AndroidHelper::Call(activity, "getPackageName", {}));
    BridgeObject pm = ObjectOf("getPackageManager", AndroidHelper::Call(activity, "getPackageManager", {}));
    // The flag's value is read from the platform class instead of being written here. Without this
    // flag getPackageInfo leaves the signatures field unset. GetStatic and Get are used on the
    // bridge directly, so their ok has to be tested by hand.
    auto flag = bridge.GetStatic("android.content.pm.PackageManager", "GET_SIGNATURES");
    if (!flag.ok) throw PlatformTools::BridgeError("GET_SIGNATURES: " + flag.error);
    int32_t flags = AndroidHelper::As<int32_t>("GET_SIGNATURES", flag.value);
    BridgeObject info = ObjectOf("getPackageInfo", AndroidHelper::Call(pm, "getPackageInfo", {name, flags}));
    auto sigs = bridge.Get(info, "signatures");
    if (!sigs.ok) throw PlatformTools::BridgeError("signatures: " + sigs.error);
    const auto* list = std::get_if<std::vector<BridgeObject>>(&sigs.value);
    // No list, or an empty one, is an ordinary answer and returns "" without a log; the failures
    // that throw are logged as errors below. Only the first signature is used.
    if (!list || list->empty()) return "";
    auto bytes = AndroidHelper::As<std::vector<uint8_t>>(
        "toByteArray", AndroidHelper::Call(list->front(), "toByteArray", {}));
    return ColonPairs(GetMD5Hash(bytes));
  } catch (const std::exception& e) {
    engine::Log::Error("SignatureMD5: ", e.what());
    return "";
  }
}

void Platform::OpenSystemSetting() {
  engine::Log::Debug("OpenSystemSetting: there are no system settings to open here");
}

std::string Platform::GetVersion() {
  return engine::platform::Device::AppVersion();
}
std::string Platform::GetOSVersion() {
  return engine::platform::Device::OperatingSystem();
}
std::string Platform::GetDeviceModel() {
  return engine::platform::Device::DeviceModel();
}

}  // namespace Qz
