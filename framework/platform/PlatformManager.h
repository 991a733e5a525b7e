// The framework's named operations on the phone's side (the partner SDK's data, the activity's
// share, pause and native calls), the message from the phone's side to the game, quitting and the
// per-installation ids. One component, on the object that holds the game manager; fetched by type.
// Calls marked "other" go through AndroidHelper::CallReturnFuncInOther, "base" ones through
// CallFuncInBase or CallReturnFuncInBase.
#pragma once

#include <map>
#include <string>

#include "framework/kernel/Base.h"

namespace BaseFramework {

class PlatformManager : public Manager {
 public:
  // The one in the loaded scenes, or null.
  static PlatformManager* Find();

  void Awake() override;

  std::string GetServer();   // "getServiceAddr" (other)
  std::string GetToken();    // "getUserToken" (other); never logged
  std::string GetChannel();  // "getChannel" (other); logged as "getChannel:" and the text
  // "getServerAjust" (other) as a decimal int32; any other text gives 0 and an error log.
  int32_t GetAdjustTs();
  std::string GetSecret();                      // "getUserSecret" (other); never logged
  std::string GetSig(const std::string& args);  // "GetSig" (base)
  void GameShare(const std::string& args);      // "gameShare" (base)
  void GamePause();                             // "GamePause" (base)
  void GameResume();                            // "GameResume" (base)
  // On the current activity with no platform guard.
  void CallNative(const std::string& args);
  std::string GetNativeValue(const std::string& args);
  void GameExit();
  // From the phone's side: the facade message "PlatformMessage" with `back` as its body.
  void NativeCallGame(const std::string& back);
  // The preference `key`, made once as 32 lower-case hexadecimal digits of a new GUID and saved.
  std::string GetUUIDByKey(const std::string& key);
  // The advertising id from the client class of the setting "adIdClientClass"; "" (logged
  // "Catch Java Exception") when the phone's side has no answer.
  std::string GetADID();

  // Reserved hooks of other services; they do nothing.
  void TkOnStart(const std::string&, const std::string&) {}
  void TkOnEnd() {}
  void TkOnEvent(const std::string&, const std::map<std::string, std::string>&) {}
  void TkSetAccountId(const std::string&) {}
  void TkSetAccountName(const std::string&) {}
  void TkSetAccountLevel(int) {}
  void TkSetGameServer(const std::string&) {}
  void TkOnUse(const std::string&, int) {}
  void TkOnBegin(const std::string&) {}
  void TkOnCompleted(const std::string&) {}
  void TkOnFailed(const std::string&, const std::string&) {}
  void TkOnReward(double, const std::string&) {}
  void CrashInit(const std::string&) {}
  void CrashEnable() {}
  void CrashSetUID(const std::string&) {}
};

}  // namespace BaseFramework
