// The game's own class on the phone's side (static methods only), and the build and device
// questions the engine answers. Off the phone the desktop bridge answers these with stand-ins
// (engine/platform/Bridge.h), never with a failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Qz {

class QzExtern {
 public:
  // The pattern of off/on durations and the index to repeat from (-1: play once).
  static void StartVibrator(const std::vector<int64_t>& mpattern, int32_t index);
  static std::string DeviceBundleID();  // "GetUid": the analytics user and account id
  static std::string AdvertiseID();     // "GetAdvertiseID"
  static std::string MCC();             // "GetMcc"
  static std::string MNC();             // "GetMnc"
  static std::string OSCOUNTRY();       // "GetOSCountry"
  static std::string OSLANG();          // "GetOSLang"
  // "oneKeyGroupAndroid" with androidkey only.
  static bool OneKeyGroup(const std::string& groupuin, const std::string& iOSkey,
                          const std::string& androidkey);
  // MD5 of the package's first signing certificate as 16 upper-case pairs joined by ":"; "" when the
  // package has no signature or the phone's side has no answer.
  static std::string SignatureMD5();
  // MD5 of the bytes, 32 lower-case hexadecimal digits.
  static std::string GetMD5Hash(std::span<const uint8_t> bytedata);
  // 32 hexadecimal digits as SignatureMD5 writes them: upper case, a ":" before every pair but the first.
  static std::string ColonPairs(const std::string& hex);
};

class Platform {
 public:
  // Nothing to open on this platform; logged.
  static void OpenSystemSetting();
  static std::string GetSoucre() { return "android"; }
  static std::string GetVersion();
  static std::string GetOSVersion();
  static std::string GetDeviceModel();
};

}  // namespace Qz
