/*
 * Checks the two bridges that can stand behind Bridge::Current(). The desktop one answers a small
 * set of calls and refuses others with an error text. The recording one is installed by a test,
 * gives the answers it was told to give and writes down each call as text. A result carries ok, an
 * error and a value read with As<T>(), and objects travel as handles that one call returns and the
 * next one takes.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/io/TestDir.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Bridge.h"
#include "engine/platform/Device.h"

namespace {

namespace platform = engine::platform;
using platform::Bridge;
using platform::BridgeArgs;
using platform::BridgeObject;
using platform::BridgeResult;
using platform::GameBridge;

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    engine::AppOptions options;
    options.dataDir = (dir / "data").string();
    app = std::make_unique<engine::App>(options);
  }
  kvtest::TestDir dir;
  std::unique_ptr<engine::App> app;
};

TEST_F(BridgeTest, TheDesktopAnswersTheUnguardedCallsWithStandIns) {
  Bridge& b = Bridge::Current();
  EXPECT_FALSE(b.OnPlatform());
  // Country and language are compared with what Device reports, not with fixed texts, so the
  // result does not hang on the locale of the machine running the test.
  const std::pair<const char*, std::string> texts[] = {
      {"GetMcc", ""},
      {"GetMnc", ""},
      {"GetAdvertiseID", ""},
      {"GetOSCountry", platform::Device::Country()},
      {"GetOSLang", platform::Device::LanguageCode()},
  };
  for (const auto& [method, want] : texts) {
    SCOPED_TRACE(method);
    auto r = b.CallStatic(GameBridge::kClass, method, {});
    // As gives nothing when the value is of another type, so the assertion has to stop the test
    // before the value is dereferenced.
    ASSERT_TRUE(r.As<std::string>());
    EXPECT_EQ(*r.As<std::string>(), want);
  }
  // Its own id: stable, 32 hex digits, not the device id.
  auto uid = b.CallStatic(GameBridge::kClass, "GetUid", {});
  ASSERT_TRUE(uid.As<std::string>());
  EXPECT_EQ(uid.As<std::string>()->size(), 32u);
  EXPECT_EQ(*uid.As<std::string>(), *b.CallStatic(GameBridge::kClass, "GetUid", {}).As<std::string>());
  EXPECT_NE(*uid.As<std::string>(), platform::Device::UniqueId());

  // Has to exist before the call, so that the vibration is written into it.
  platform::ActionRecorder rec;
  EXPECT_TRUE(
      b.CallStatic(GameBridge::kClass, "StartVibrator", {std::vector<int64_t>{0, 50}, int32_t{-1}}).ok);
  ASSERT_EQ(rec.vibrations.size(), 1u);
  EXPECT_EQ(rec.vibrations[0].pattern, (std::vector<int64_t>{0, 50}));

  // The activity, the partner wrapper, the package's signatures and the advertising id client.
  auto activity = b.GetStatic(Bridge::kPlayerClass, Bridge::kActivityField);
  ASSERT_TRUE(activity.As<BridgeObject>());
  EXPECT_TRUE(b.Call(*activity.As<BridgeObject>(), "CallNative", {std::string("x")}).ok);
  EXPECT_EQ(*b.Call(*activity.As<BridgeObject>(), "GetNativeValue", {std::string("x")}).As<std::string>(),
            "");
  auto wrapper = b.CallStatic("com.brolvane.sdk.auth.BrvDataWrapper", "getInstance", {});
  ASSERT_TRUE(wrapper.As<BridgeObject>());
  EXPECT_TRUE(b.Call(*wrapper.As<BridgeObject>(), "anything", {}).ok);
  // Each answer is the target of the next call: the activity gives the package manager, that gives
  // the package info, and the signatures are read from there.
  auto pm = b.Call(*activity.As<BridgeObject>(), "getPackageManager", {});
  auto info = b.Call(*pm.As<BridgeObject>(), "getPackageInfo", {std::string("p"), int32_t{64}});
  auto sigs = b.Get(*info.As<BridgeObject>(), "signatures");
  EXPECT_TRUE(sigs.ok);
  // An empty value with ok set is a successful null answer. A refusal, in contrast, clears ok and
  // fills the error.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sigs.value));
  auto adInfo =
      b.CallStatic("some.AdvertisingIdClient", "getAdvertisingIdInfo", {*activity.As<BridgeObject>()});
  EXPECT_EQ(*b.Call(*adInfo.As<BridgeObject>(), "getId", {}).As<std::string>(), "");
}

TEST_F(BridgeTest, TheDesktopRefusesEveryOtherCall) {
  Bridge& b = Bridge::Current();
  auto activity = *b.GetStatic(Bridge::kPlayerClass, Bridge::kActivityField).As<BridgeObject>();
  // A refusal can depend on more than the method's name: StartVibrator is known but comes here
  // without its arguments, and the last entry uses a handle that no call handed out.
  const BridgeResult refused[] = {
      b.Call(activity, "GetSig", {std::string("a")}),
      b.Call(activity, "runOnUiThread", {}),
      b.CallStatic(GameBridge::kClass, "NoSuchMethod", {}),
      b.CallStatic(GameBridge::kClass, "StartVibrator", {}),
      b.GetStatic("android.widget.Toast", "LENGTH_SHORT"),
      b.Get(BridgeObject{999}, "x"),
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(BridgeTest, TheRecordingBridgeWritesDownCallsAndAnswersAsTold) {
  auto owned = std::make_unique<platform::RecordingBridge>();
  // Install takes the ownership, so this plain pointer is kept for scripting and reading the fake.
  // It must not be used once another bridge is installed.
  auto* fake = owned.get();
  Bridge::Install(std::move(owned));
  Bridge& b = Bridge::Current();
  EXPECT_TRUE(b.OnPlatform());
  // Device follows the installed bridge: a bridge that is on a platform makes the device a mobile
  // one.
  EXPECT_TRUE(platform::Device::IsMobilePlatform());
  // Answers are stored by method name alone, without a class, an object or arguments.
  fake->Answer("GetSig", std::string("sig-1"));
  fake->Fail("getUserToken", "java.lang.NullPointerException");
  auto activity = b.GetStatic(Bridge::kPlayerClass, Bridge::kActivityField);
  ASSERT_TRUE(activity.As<BridgeObject>());
  auto act = *activity.As<BridgeObject>();
  EXPECT_EQ(*b.Call(act, "GetSig", {std::string("k \"1\"")}).As<std::string>(), "sig-1");
  auto failed = b.Call(act, "getUserToken", {});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "java.lang.NullPointerException");
  // No answer was set for this method, so the value is empty, but the call is still written down.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      b.CallStatic(GameBridge::kClass, "StartVibrator", {std::vector<int64_t>{1, 2}, int32_t{0}}).value));
  // The handle's number is given out at run time, so the expected lines are built from it.
  const std::string h = "#" + std::to_string(act.handle);
  // The record keeps the order of the calls, the failed one included. Texts are quoted and
  // escaped, number lists stand in brackets, and arguments are joined by a comma and a space.
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{
                               std::string("getstatic ") + Bridge::kPlayerClass + ".currentActivity",
                               "call " + h + ".GetSig(\"k \\\"1\\\"\")",
                               "call " + h + ".getUserToken()",
                               std::string("static ") + GameBridge::kClass + ".StartVibrator([1,2], 0)",
                           }));
  // Installing null brings the desktop bridge back.
  Bridge::Install(nullptr);
  EXPECT_FALSE(Bridge::Current().OnPlatform());
}

}  // namespace
