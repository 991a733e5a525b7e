/*
 * Passes the game's requests to the phone's side through AndroidHelper, and a message from there
 * on to the facade. What a failure looks like depends on the route: texts from the other object
 * come back as "", while calls on the base object throw a BridgeError to the caller. Answers are
 * asked for again on each call; only the id of GetUUIDByKey is stored, in the preferences.
 */
#include "framework/platform/PlatformManager.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/platform/Actions.h"
#include "framework/kernel/AppConst.h"
#include "framework/platform/AndroidHelper.h"

namespace BaseFramework {

using PlatformTools::AndroidHelper;

PlatformManager* PlatformManager::Find() {
  return engine::Object::FindObjectOfType<PlatformManager>();
}

void PlatformManager::Awake() {
  // Keeps the owning object through scene changes, so that Find still meets this component after a
  // load.
  if (auto* go = gameObject()) engine::Object::DontDestroyOnLoad(go);
}

std::string PlatformManager::GetServer() {
  return AndroidHelper::CallReturnFuncInOther("getServiceAddr", "");
}

std::string PlatformManager::GetToken() {
  return AndroidHelper::CallReturnFuncInOther("getUserToken", "");
}

std::string PlatformManager::GetChannel() {
  std::string channel = AndroidHelper::CallReturnFuncInOther("getChannel", "");
  engine::Log::Debug("getChannel:", channel);
  return channel;
}

int32_t PlatformManager::GetAdjustTs() {
  std::string text = AndroidHelper::CallReturnFuncInOther("getServerAjust", "");
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number. "-30" gives -30; "12a" stops at the "a", so at is not end;
  // "+5" and " 5" are refused by from_chars, and 3000000000 is out of range for int32. The
  // platform text given off the phone also ends here as 0.
  if (text.empty() || ec != std::errc() || at != end) {
    engine::Log::Error("GetAdjustTs: \"", text, "\" is not a decimal number; using 0");
    return 0;
  }
  return value;
}

std::string PlatformManager::GetSecret() {
  return AndroidHelper::CallReturnFuncInOther("getUserSecret", "");
}

std::string PlatformManager::GetSig(const std::string& args) {
  return AndroidHelper::CallReturnFuncInBase("GetSig", args);
}

void PlatformManager::GameShare(const std::string& args) {
  AndroidHelper::CallFuncInBase("gameShare", args);
}

void PlatformManager::GamePause() {
  AndroidHelper::CallFuncInBase("GamePause", "");
}

void PlatformManager::GameResume() {
  AndroidHelper::CallFuncInBase("GameResume", "");
}

void PlatformManager::CallNative(const std::string& args) {
  // The argument list is built here, so an empty args still arrives as one empty text, where
  // CallFuncInBase would call the method with no argument.
  AndroidHelper::Call(AndroidHelper::GetAndroidBaseObject(), "CallNative", {args});
}

std::string PlatformManager::GetNativeValue(const std::string& args) {
  return AndroidHelper::As<std::string>(
      "GetNativeValue", AndroidHelper::Call(AndroidHelper::GetAndroidBaseObject(), "GetNativeValue", {args}));
}

void PlatformManager::GameExit() {
  engine::platform::Quit();
}

void PlatformManager::NativeCallGame(const std::string& back) {
  facade()->SendMessageCommand(NotiConst::PLATFORM_MESSAGE, back);
}

std::string PlatformManager::GetUUIDByKey(const std::string& key) {
  auto& prefs = engine::io::Prefs::Current();
  std::string value = prefs.GetString(key, "");
  // A stored empty text counts as no id and is replaced. A GUID has 36 characters, four of them
  // hyphens, which leaves the 32 digits. Saving right after setting lets the next run find the
  // same id instead of making another.
  if (value.empty()) {
    std::string guid = engine::crypto::NewGuid();
    std::erase(guid, '-');
    value = guid;
    prefs.SetString(key, value);
    prefs.Save();
  }
  engine::Log::Debug(value);
  return value;
}

std::string PlatformManager::GetADID() {
  try {
    auto activity = AndroidHelper::GetAndroidBaseObject();
    // The static call answers with an info object, not with the id, so a second call has to ask
    // that object for it. The null test between them keeps getId from being called on nothing. A
    // throw at any step, the missing activity included, ends in the catch below.
    auto info = AndroidHelper::CallStatic(engine::io::Settings::Get("adIdClientClass"),
                                          "getAdvertisingIdInfo", {activity});
    const auto* client = std::get_if<engine::platform::BridgeObject>(&info);
    if (!client || !*client) throw PlatformTools::BridgeError("getAdvertisingIdInfo: no answer");
    return AndroidHelper::As<std::string>("getId", AndroidHelper::Call(*client, "getId", {}));
  } catch (const std::exception& e) {
    engine::Log::Debug("Catch Java Exception");
    engine::Log::Debug(e.what());
    return "";
  }
}

}  // namespace BaseFramework
