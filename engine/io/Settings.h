// Settings of the build: resources/settings.json in the application data folder, each key overridable
// by the environment variable KELVARROW_<KEY in upper snake case> ("aesKey" -> KELVARROW_AES_KEY,
// "tableFileIV" -> KELVARROW_TABLE_FILE_IV). A variable that is set wins even when empty, so
// KELVARROW_UPDATE_URL= turns the update server off.
//
// Keys of resources/settings.json:
//   aesKey             AES-256 key of the table files and script chunks; 32 characters (32 UTF-8 bytes)
//   tableFileIV        IV of the table files "Config/<Table>.node"; 16 characters
//   scriptIV           IV of the encrypted script chunks; 16 characters
//   webUrl             the game server's base address ("" = no server: the game plays from local saves)
//   updateUrl          the update server's base address ("" = no update server)
//   updateWaitSeconds  how long the start-up waits for a network before it starts with the files at
//                      hand (real seconds, 10)
//   updateDeadlineSeconds  how long the resource update may take from its first request (real
//                      seconds, 15); then it stops and the game starts with the files at hand
//   updateListMaxBytes, updateListMaxLines  the largest update list taken (4194304 bytes, 20000 lines)
//   downloadStallSeconds  how long a download may receive nothing before it fails (10)
//   apiReplyMaxBytes   the longest reply taken from the game server, in decoded bytes (262144)
//   jsonMaxDepth       the deepest nesting of a server reply that is parsed (64)
//   logExcerptBytes    how much of a reply, list or entry a log line shows (200)
//   adAppId            the ad SDK's app id
//   adInterstitialId   the interstitial ad unit id
//   adRewardedUnits    the rewarded ad unit ids handed to the SDK (a JSON array, or commas in the variable)
//   adIdClientClass    the platform class of the advertising id client
//   adFill, adLoadDelay, adVideoLength, adOutcome   the desktop's pretend videos (engine/platform/Ads.h)
//   analyticsAppKey    application key of the analytics services
//   analyticsServerUrl where the analytics services send ("" = record locally only)
//   analyticsNtpHost   the time server the analytics clock calibrates against
//   analyticsDependencies  what the first analytics service's dependency check answers on the desktop
//                      ("Available", "UnavailableMissing", ...)
//   mailHost, mailPort the SMTP server of the feedback mail (STARTTLS)
//   mailAccount        the sending mail account (also the SMTP user name)
//   mailRecipient      where feedback mail goes
//   mailCaFile         a CA file the mail client trusts besides the system's store ("" = none)
//   storeUrl           the app's store page
//   appVersion, companyName, productName, bundleIdentifier   the application's facts (engine/platform)
//   systemLanguage     the device language ("" = the locale; a name such as "ChineseTraditional" or a
//                      locale such as "zh_TW")
//   systemCountry      the device's country ("" = the locale's territory)
//   urlOpener          the program that opens web pages on the desktop (given the address as one argument)
//   unzipMaxTotalBytes the most bytes an archive may unpack to, all entries together (256 MiB)
//   unzipMaxRatio      the most an entry over 1 MiB may inflate, as a multiple of its stored size (100)
//
// Secrets never live in the file: Secret("mailPassword") reads KELVARROW_MAIL_PASSWORD and nothing
// else; a secret key found in settings.json is ignored with a warning. No value of a secret is ever
// logged. Secret keys: mailPassword.
//
// The file is read once per App (Reload() rereads it); the environment is read at every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

class Settings {
 public:
  // Strings as they stand; numbers and booleans as their JSON text; arrays joined with ",".
  static std::string Get(std::string_view key, std::string_view defaultValue = "");
  static int64_t GetInt(std::string_view key, int64_t defaultValue);
  // A decimal number in the C locale ("0.5", "2", "1e-3"); the default (logged) for any other text.
  static double GetDouble(std::string_view key, double defaultValue);
  static bool GetBool(std::string_view key, bool defaultValue);
  // An array setting (or a comma-separated text); empty items dropped.
  static std::vector<std::string> GetList(std::string_view key);
  static bool Has(std::string_view key);
  // Environment only; none when the variable is not set.
  static std::optional<std::string> Secret(std::string_view key);
  // "tableFileIV" -> "KELVARROW_TABLE_FILE_IV".
  static std::string EnvironmentName(std::string_view key);
  static void Reload();
};

}  // namespace engine::io

namespace engine {
using io::Settings;
}
