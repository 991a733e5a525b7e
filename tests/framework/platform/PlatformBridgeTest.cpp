/*
 * Checks the game's calls to the phone's Java side, first with no phone present and then against a
 * recording bridge. Without a phone the guarded calls answer with their method name and a fixed
 * text, while the others give empty or local values. With the recording bridge installed, a case
 * first sets the answers or failures, then makes the calls, and then looks at the results, the
 * recorded calls or the log. The opposite direction, from phone to game, is checked through a view
 * registered for the facade message.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Bridge.h"
#include "engine/platform/Device.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Base.h"
#include "framework/platform/AndroidHelper.h"
#include "framework/platform/PlatformManager.h"
#include "framework/platform/QzExtern.h"

namespace {

using BaseFramework::PlatformManager;
using engine::LogLevel;
using engine::platform::BridgeObject;
using engine::platform::RecordingBridge;
using PlatformTools::AndroidHelper;
using Qz::QzExtern;

class PlatformBridgeTest : public kvtest::DataFolderTest {
 protected:
  PlatformBridgeTest() { pm = engine::GameObject::Create("GameMain")->AddComponent<PlatformManager>(); }
  // Puts the test on the phone: a recording bridge that answers as told.
  RecordingBridge& OnThePhone() {
    auto owned = std::make_unique<RecordingBridge>();
    // The bridge is handed over to Bridge on installing; the raw pointer is kept so that the
    // caller can go on setting answers and reading calls.
    auto* fake = owned.get();
    engine::platform::Bridge::Install(std::move(owned));
    return *fake;
  }
  engine::LogCapture log;
  PlatformManager* pm = nullptr;
};

TEST_F(PlatformBridgeTest, GuardedCallsOffThePlatformAnswerForThemselves) {
  EXPECT_EQ(AndroidHelper::CallReturnFuncInBase("GetSig", ""), "GetSig---Not Correct Platform");
  EXPECT_TRUE(log.Contains("CallAndroid>>GetSig"));
  EXPECT_FALSE(AndroidHelper::CallFuncInBase("gameShare", "x"));
  EXPECT_TRUE(log.Contains("CallAndroid>>gameShare"));
  const std::pair<std::function<std::string()>, std::string> texts[] = {
      {[&] { return pm->GetServer(); }, "getServiceAddr---Not Correct Platform"},
      {[&] { return pm->GetToken(); }, "getUserToken---Not Correct Platform"},
      {[&] { return pm->GetChannel(); }, "getChannel---Not Correct Platform"},
      {[&] { return pm->GetSecret(); }, "getUserSecret---Not Correct Platform"},
      {[&] { return pm->GetSig("k"); }, "GetSig---Not Correct Platform"},
  };
  for (const auto& [call, want] : texts) EXPECT_EQ(call(), want);
  EXPECT_TRUE(log.Contains("getChannel:getChannel---Not Correct Platform"));
  pm->GamePause();
  pm->GameResume();
  EXPECT_TRUE(log.Contains("CallAndroid>>GamePause"));
  EXPECT_TRUE(log.Contains("CallAndroid>>GameResume"));
  // The off-platform text is no number.
  log.Clear();
  // The answer "getServerAjust---Not Correct Platform" does not read as a number, so the result is
  // 0 and the text is logged as an error. The log was cleared first to leave just this call in it.
  EXPECT_EQ(pm->GetAdjustTs(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "getServerAjust---Not Correct Platform"));
}

TEST_F(PlatformBridgeTest, UnguardedCallsOffThePlatformGetStandInsNeverAFailure) {
  engine::platform::ActionRecorder rec;
  std::string uid = QzExtern::DeviceBundleID();
  EXPECT_TRUE(std::regex_match(uid, std::regex("[0-9a-f]{32}"))) << uid;
  EXPECT_EQ(QzExtern::DeviceBundleID(), uid);
  EXPECT_NE(uid, engine::platform::Device::UniqueId());
  EXPECT_TRUE(log.Contains(uid + "-----------ID"));
  EXPECT_EQ(QzExtern::MCC(), "");
  EXPECT_EQ(QzExtern::MNC(), "");
  EXPECT_EQ(QzExtern::AdvertiseID(), "");
  EXPECT_EQ(QzExtern::OSCOUNTRY(), engine::platform::Device::Country());
  EXPECT_EQ(QzExtern::OSLANG(), engine::platform::Device::LanguageCode());
  EXPECT_EQ(QzExtern::SignatureMD5(), "");
  EXPECT_FALSE(QzExtern::OneKeyGroup("g", "i", "a"));
  QzExtern::StartVibrator({0, 80}, -1);
  EXPECT_EQ(rec.vibrations, (std::vector<engine::platform::Vibration>{{{0, 80}, -1}}));
  AndroidHelper::CallFuncInOther("login", "x");
  pm->CallNative("{}");
  EXPECT_EQ(pm->GetNativeValue("k"), "");
  EXPECT_EQ(pm->GetADID(), "");
  // The lack of a phone is not an error for these calls, unlike the adjust time, which logs one.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  pm->GameExit();
  EXPECT_EQ(rec.quits, 1);
}

TEST_F(PlatformBridgeTest, OnThePhoneCallsPassTheirArgumentsAndFailuresReachTheCaller) {
  auto& phone = OnThePhone();
  phone.Answer("GetSig", std::string("S1"));
  phone.Answer("getServiceAddr", std::string("http://10.0.0.2/"));
  EXPECT_EQ(pm->GetSig(""), "S1");
  EXPECT_EQ(pm->GetSig("key"), "S1");
  EXPECT_TRUE(AndroidHelper::CallFuncInBase("gameShare", "t"));
  EXPECT_EQ(pm->GetServer(), "http://10.0.0.2/");
  // A copy of the calls recorded so far. Only the end of each is compared, so the object they were
  // made on does not matter.
  auto calls = phone.calls();
  auto has = [&](const std::string& tail) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.ends_with(tail); });
  };
  EXPECT_TRUE(has(".GetSig()"));  // the empty text: no argument
  EXPECT_TRUE(has(".GetSig(\"key\")"));
  EXPECT_TRUE(has(".gameShare(\"t\")"));
  EXPECT_TRUE(has("BrvDataWrapper.getInstance()"));
  EXPECT_TRUE(has(".getServiceAddr()"));
  EXPECT_FALSE(log.Contains("CallAndroid>>"));

  // A failure on the base object reaches the caller; on the other object it is logged and gives "".
  phone.Fail("GetSig", "java.lang.SecurityException: denied");
  // GetSig throws while GetToken, whose phone call fails too, returns an empty text, so callers
  // must be ready for both.
  EXPECT_THROW(pm->GetSig(""), PlatformTools::BridgeError);
  phone.Fail("getUserToken", "java.lang.IllegalStateException: no session");
  EXPECT_EQ(pm->GetToken(), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no session"));
}

TEST_F(PlatformBridgeTest, TheAdjustTimeIsADecimalInt32OrZero) {
  auto& phone = OnThePhone();
  // The whole text must be a decimal number: a leading blank, a trailing letter, a hex prefix and
  // the empty text each give 0. 99999999999 is over the int32 limit of 2147483647 and gives 0 too.
  // A real "0" also gives 0, and only the missing error in the log sets it apart.
  const std::tuple<std::string, int32_t, bool> cases[] = {
      {"1234", 1234, false}, {"-5", -5, false}, {"0", 0, false},          {"12a", 0, true},
      {"", 0, true},         {" 7", 0, true},   {"99999999999", 0, true}, {"0x10", 0, true},
  };
  for (const auto& [text, want, logged] : cases) {
    SCOPED_TRACE(text);
    log.Clear();
    phone.Answer("getServerAjust", text);
    EXPECT_EQ(pm->GetAdjustTs(), want);
    EXPECT_EQ(log.Count(LogLevel::Error), logged ? 1 : 0);
  }
}

TEST_F(PlatformBridgeTest, TheSignatureIsTheCertificatesDigestInColonPairs) {
  EXPECT_EQ(QzExtern::ColonPairs("000102030405060708090a0b0c0d0e0f"),
            "00:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F");
  auto& phone = OnThePhone();
  const std::vector<uint8_t> cert = {0x30, 0x82, 0x01, 0x0a, 0xff};
  // Two signatures are answered, yet the result is the digest of one certificate: 32 hex digits in
  // 16 pairs with 15 colons between them make 47 characters.
  phone.Answer("signatures", std::vector<BridgeObject>{phone.NewObject(), phone.NewObject()});
  phone.Answer("toByteArray", cert);
  // The constant is read from the phone and passed on, which is why 64 turns up in the recorded
  // getPackageInfo call.
  phone.Answer("GET_SIGNATURES", int32_t{64});
  phone.Answer("getPackageName", std::string("app.kelvarrow.game"));
  phone.Answer("getPackageManager", phone.NewObject());
  phone.Answer("getPackageInfo", phone.NewObject());
  std::string sig = QzExtern::SignatureMD5();
  EXPECT_EQ(sig.size(), 47u);
  EXPECT_EQ(sig, QzExtern::ColonPairs(engine::crypto::Md5Hex(cert)));
  auto calls = phone.calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.ends_with(".getPackageInfo(\"app.kelvarrow.game\", 64)");
  }));
  // A package with no signatures gives an empty text and not the digest of nothing.
  phone.Answer("signatures", std::vector<BridgeObject>{});
  EXPECT_EQ(QzExtern::SignatureMD5(), "");
}

TEST_F(PlatformBridgeTest, AKeyedIdIsMadeOnceAndSaved) {
  std::string a = pm->GetUUIDByKey("uuidA");
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{32}"))) << a;
  EXPECT_EQ(pm->GetUUIDByKey("uuidA"), a);
  // The id is saved in the preferences under the very key given, so that key must not collide with
  // another setting's.
  EXPECT_EQ(engine::io::Prefs::Current().GetString("uuidA"), a);
  EXPECT_NE(pm->GetUUIDByKey("uuidB"), a);
}

struct Listener : BaseFramework::View {
  std::vector<std::string> got;
  void OnMessage(const BaseFramework::IMessage& m) override {
    got.push_back(m.Name() + "=" + BaseFramework::Message::BodyText(m.Body()));
  }
};

TEST_F(PlatformBridgeTest, ThePhonesMessageReachesTheGameAsAFacadeMessage) {
  auto* view = engine::GameObject::Create("view")->AddComponent<Listener>();
  // Registered before the call, since the message is delivered within NativeCallGame: the list is
  // read right after it with no frame in between.
  view->RegisterMessage(view, {"PlatformMessage"});
  pm->NativeCallGame(R"({"method":"OnApplicationFocus","value":"1"})");
  EXPECT_EQ(view->got,
            (std::vector<std::string>{R"(PlatformMessage={"method":"OnApplicationFocus","value":"1"})"}));
  EXPECT_EQ(PlatformManager::Find(), pm);
}

}  // namespace
