/*
 * Drives AppView, the component that runs a Lua entry chunk, inside a stepping App. A test writes
 * the chunk, adds the component to the main object, sends messages or steps frames, and then reads
 * the log, where both script and host leave their traces. The cases cover the order of hooks, the
 * limits on what a script may do, faulty entry chunks, restarts, captures, UI bundles and the pace
 * of garbage collection. The Lua environment is reached through static functions and shared by
 * successive hosts, so some tests compare with a count taken beforehand. The last test needs no
 * App and checks the sizes of the binding lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <lua.hpp>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "framework/kernel/Controller.h"
#include "framework/resources/AssetBundle.h"
#include "framework/script/AppView.h"
#include "framework/script/LuaBindings.h"
#include "framework/script/ScriptBindingCfg.h"
#include "framework/script/ScriptHostFixture.h"
#include "framework/util/Util.h"

namespace kvtest {
namespace {

using BaseFramework::AppView;
using engine::LogLevel;

// An entry chunk that writes every hook it gets to the log.
constexpr const char* kRecordingEntry = R"(
  function awake() Util.Log('hook:awake') end
  function start() Util.Log('hook:start') end
  function update() Util.Log('hook:update') end
  function ondestroy() Util.Log('hook:ondestroy') end
  function onMessage(name, body) Util.Log('hook:onMessage ' .. name .. '=' .. body) end
)";

class AppViewTest : public ScriptHostTest {};

TEST_F(AppViewTest, HooksRunInTheirOrderAndNothingIsReachedAfterDestroy) {
  WriteEntry(kRecordingEntry);
  AppView* host = main->AddComponent<AppView>();
  // The first frame brings start and one update; awake comes before both.
  app->StepFrames(1);
  Send("UpdateMessage", "正在更新");
  Send("ResourcesLoaded", "");
  // No hook line is expected for this name: the view hears only the messages it registered for.
  Send("NotListened", "x");
  engine::Object::Destroy(host);
  app->StepFrames(1);
  EXPECT_EQ(Lines("hook:"), (std::vector<std::string>{"hook:awake", "hook:start", "hook:update",
                                                      "hook:onMessage UpdateMessage=正在更新",
                                                      "hook:onMessage ResourcesLoaded=",
                                                      "hook:update",  // destroy comes at the frame's end
                                                      "hook:ondestroy"}));
  EXPECT_TRUE(log.Contains("加载完成,进入Lua生命周期"));

  // After destroy: the view has left the facade, and nothing of the script is called.
  log.Clear();
  // A message and two frames are the two ways a hook could still be reached, so both are tried on
  // the destroyed host.
  Send("UpdateMessage", "late");
  app->StepFrames(2);
  EXPECT_TRUE(Lines("hook:").empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The view is registered for these messages whether or not the script defines the hook, so a
// missing onMessage must be skipped quietly rather than raise a Lua error.
TEST_F(AppViewTest, AScriptWithoutOnMessageIsNotCalledForMessages) {
  WriteEntry("function update() end");
  main->AddComponent<AppView>();
  Send("UpdateMessage", "x");
  Send("ResourcesLoaded", "");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains("加载完成,进入Lua生命周期"));
}

// Each script fault ends in a logged error; the host answers the next message all the same.
TEST_F(AppViewTest, TheSandboxRefusesWhatAScriptMayNotDoAndTheHostGoesOn) {
  // UpdateMessage serves as a sign of life and answers with a pong. The body of another message is
  // compiled and run as Lua, and assert turns a compile failure into an error the host has to log.
  WriteEntry(R"(
    function onMessage(name, body)
      if name == 'UpdateMessage' then Util.Log('pong ' .. body) return end
      local f = assert(load(body))
      f()
    end
  )");
  main->AddComponent<AppView>();
  // The first three bodies expect Lua's complaint about a nil global, so those libraries must be
  // absent. The pattern case does its work inside one C call: 300 letters a hold no b, so the
  // matcher backtracks through the splits, and the budget has to count there too. The finaliser
  // cases drop their table at once and call collectgarbage, which makes __gc run within the same
  // message. There 200 << 20 asks for 209715200 bytes, an amount that must not fit under the
  // memory cap.
  struct Case {
    const char* what;
    const char* body;
    // A fragment that must occur in an error entry, not the whole message.
    const char* logged;
  } cases[] = {
      {"io.open", "io.open('/etc/hostname')", "global 'io'"},
      {"os.execute", "os.execute('true')", "global 'os'"},
      {"debug", "debug.sethook()", "global 'debug'"},
      {"a binary chunk", "assert(load(string.dump(function() end)))()", "binary chunk"},
      {"an endless loop", "while true do end", "instruction budget exceeded"},
      {"a memory bomb", "local t = {} while true do t[#t + 1] = string.rep('x', 1024) end",
       "not enough memory"},
      {"string.rep past the cap", "local s = string.rep('x', 1 << 30)", "not enough memory"},
      {"a pattern bomb", "string.rep('a', 300):find('.-.-.-b')", "instruction budget exceeded"},
      {"a finaliser that never ends",
       "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
       "instruction budget exceeded"},
      {"a finaliser's memory bomb",
       "setmetatable({}, {__gc = function() local s = string.rep('x', 200 << 20) end}) collectgarbage()",
       "not enough memory"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    Send("PlatformMessage", c.body);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    // The counter makes each answer distinct and the log was cleared for this case, so the single
    // expected pong shows that the same host survived the fault just caused.
    Send("UpdateMessage", std::to_string(++n));
    EXPECT_EQ(Lines("pong "), std::vector<std::string>{"pong " + std::to_string(n)});
  }
}

// Finalisers a script left behind run when the state goes with its App, under the budget and the
// cap: one logged error each, and the App's end is reached.
TEST_F(AppViewTest, TheHostGoesWithItsAppWhateverFinalisersTheScriptLeft) {
  WriteEntry("function onMessage(name, body) assert(load(body))() end");
  main->AddComponent<AppView>();
  // Neither table is kept and the script does not ask for a collection, so both finalisers can
  // still be pending when the message ends.
  Send("PlatformMessage",
       "setmetatable({}, {__gc = function() while true do end end}) "
       "setmetatable({}, {__gc = function() local s = string.rep('x', 200 << 20) end})");
  // The log belongs to the fixture and not to the App, so it can still be read after this.
  app.reset();
  // Each entry adds one if it is an error whose text begins with the __gc prefix; rfind with
  // position 0 matches only at the start.
  size_t finalisers = 0;
  for (const auto& e : log.Entries())
    finalisers += e.level == LogLevel::Error && e.message.rfind("lua: __gc: ", 0) == 0;
  EXPECT_EQ(finalisers, 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "instruction budget exceeded"));
}

TEST_F(AppViewTest, RequireServesChunkNamesWithASlashOnly) {
  WriteChunk("a/b.lua", "return { answer = 42 }");
  // This chunk exists under the name asked for without a slash, so the refusal comes from the name
  // and not from a missing file. Its different answer would also show up if the two names were
  // mixed up.
  WriteChunk("ab.lua", "return { answer = 0 }");
  WriteEntry(R"(
    local m = require('a/b')
    Util.Log('req:a/b ' .. m.answer)
    local ok, err = pcall(require, 'ab')
    Util.Log('req:ab ' .. tostring(ok))
  )");
  // The entry chunk runs within AddComponent, so its log lines can be read without stepping a
  // frame.
  main->AddComponent<AppView>();
  EXPECT_EQ(Lines("req:"), (std::vector<std::string>{"req:a/b 42", "req:ab false"}));
}

// No message is sent by hand here: the focus change itself must produce one. Its value is the
// string 0 or 1 inside JSON, while the host's own log line says False or True.
TEST_F(AppViewTest, FocusChangesReachTheScriptAsPlatformMessages) {
  WriteEntry(R"(function onMessage(name, body) Util.Log('msg:' .. name .. ' ' .. body) end)");
  main->AddComponent<AppView>();
  app->SetFocus(false);
  app->SetFocus(true);
  EXPECT_EQ(Lines("msg:"),
            (std::vector<std::string>{R"(msg:PlatformMessage {"method":"OnApplicationFocus","value":"0"})",
                                      R"(msg:PlatformMessage {"method":"OnApplicationFocus","value":"1"})"}));
  EXPECT_TRUE(log.Contains("False<<<<<<<<<<<<<<<<<<<is Focus"));
  EXPECT_TRUE(log.Contains("True<<<<<<<<<<<<<<<<<<<is Focus"));
}

TEST_F(AppViewTest, ARestartBodyRestartsTheGameManagerAndOtherBodiesAreIgnored) {
  // The script passes the body back to its host through self, so each case below goes from the
  // host into Lua and back into C++.
  WriteEntry(
      R"(function onMessage(name, body) if name == 'PlatformMessage' then self:PlatFormMessage(body) end end)");
  main->AddComponent<AppView>();
  struct Case {
    const char* body;
    // The calls expected on the game manager, in order. Empty means the body is ignored, which
    // covers an unknown method, a method that is not a string, text that is not JSON, and JSON
    // that is an array.
    std::vector<std::string> calls;
  } cases[] = {
      {R"({"method":"restart"})", {"Restart", "Init"}},
      {R"({"method":"share","value":"1"})", {}},
      {R"({"method":1})", {}},
      {"not json", {}},
      {R"(["restart"])", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // One host serves the whole table, so the calls recorded for the last case must go before the
    // next.
    game->calls.clear();
    log.Clear();
    Send("PlatformMessage", c.body);
    EXPECT_EQ(game->calls, c.calls);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

// The third chunk defines onMessage before it raises its error. The hook therefore exists by then,
// and the empty hook list shows that a chunk which failed midway is not called.
TEST_F(AppViewTest, AnEntryChunkThatCannotRunLeavesTheHostIdle) {
  struct Case {
    const char* what;
    const char* plain;  // written as it is
    const char* chunk;  // enciphered
    const char* logged;
  } cases[] = {
      {"missing", nullptr, nullptr, "no entry chunk"},
      {"not enciphered", "function onMessage() Util.Log('hook:m') end", nullptr, "does not decipher"},
      {"fails as it runs", nullptr, "function onMessage() Util.Log('hook:m') end error('no')", "no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the case before wrote; the first case has nothing to remove, which is no error.
    // The cache must go as well, or a load could be answered with the earlier file's content.
    std::filesystem::remove(root / "res" / "CommonUI" / "GameMain.lua");
    engine::io::Resources::ClearCache();
    if (c.plain) WriteResource("CommonUI/GameMain.lua", c.plain);
    if (c.chunk) WriteEntry(c.chunk);
    log.Clear();
    AppView* host = main->AddComponent<AppView>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "stays idle"));
    Send("UpdateMessage", "x");
    app->StepFrames(1);
    EXPECT_TRUE(Lines("hook:").empty());
    // Destroyed at once rather than at the frame's end, so the next case starts without this host
    // listening.
    engine::Object::DestroyImmediate(host);
  }
}

TEST_F(AppViewTest, StartingTwiceKeepsOneRegistrationAndAddsALoader) {
  WriteEntry("Util.Log('hook:run')");
  // The environment may already hold loaders, so only the difference counts: one from AddComponent
  // and one from StartHost.
  size_t loaders = AppView::luaEnv().loaderCount();
  AppView* host = main->AddComponent<AppView>();
  // Keeps hold of the first run's table before StartHost replaces it in the host.
  engine::script::LuaRef first = host->scriptEnv().Copy();
  host->StartHost();
  EXPECT_EQ(Lines("hook:").size(), 2u);
  EXPECT_EQ(AppView::luaEnv().loaderCount(), loaders + 2);
  // The second start must not list the message names twice for this view.
  EXPECT_EQ(BaseFramework::Controller::Instance().ViewCommands(host), AppView::MessageList());
  host->scriptEnv().Push(AppView::luaEnv().L());
  first.Push(AppView::luaEnv().L());
  // The host's present table lies at -2 and the first one at -1. Both are popped afterwards
  // because the stack belongs to the shared state and must be left balanced.
  EXPECT_FALSE(lua_rawequal(AppView::luaEnv().L(), -1, -2)) << "a new table for each run";
  lua_pop(AppView::luaEnv().L(), 2);
}

TEST_F(AppViewTest, ACaptureWritesTheElementsPictureAndTheRenderTargetComesBack) {
  WriteEntry("function capture(obj) self:startCapture(obj, 7) end");
  AppView* host = main->AddComponent<AppView>();
  auto element = std::make_unique<engine::ui::GComponent>();
  element->SetSize(40, 30);
  // A target of its own, made active first, so that the test can tell whether the capture puts
  // back what it found.
  engine::image::RenderTexture before(2, 2);
  engine::image::RenderTexture::SetActive(&before);
  // This only begins the capture: the element goes into painting mode, and the frame stepped next
  // writes the picture and ends that mode. The number 7 becomes the file name 7.png.
  host->startCapture(element.get(), 7);
  EXPECT_TRUE(element->paintingMode());
  app->StepFrames(1);
  EXPECT_FALSE(element->paintingMode());
  EXPECT_EQ(engine::image::RenderTexture::active(), &before);
  auto bytes = engine::io::ReadFileBytes(Data() + "7.png");
  ASSERT_TRUE(bytes);
  auto picture = engine::image::Decode(*bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 40);
  EXPECT_EQ(picture->height(), 30);
  // The active target is a static pointer and before is a local, so it must be unset before the
  // test returns.
  engine::image::RenderTexture::SetActive(nullptr);
}

TEST_F(AppViewTest, AUIBundleIsAddedOnceAsAPackage) {
  WriteEntry("-- no hooks");
  AppView* host = main->AddComponent<AppView>();
  ASSERT_TRUE(BaseFramework::AssetBundle::Write(
      Data() + "PkgUIData/Bag_pkg",
      {{"Bag.json", "text", R"({"name": "Bag", "components": {"Main": {"kind": "component"}}})"}}));
  // With true the name stands for a UI package and gets the suffix _pkg, so PkgUIData/Bag opens
  // the file Bag_pkg. With false, further down, the full file name is needed.
  EXPECT_NE(host->LuaLoadAssetBundle("PkgUIData/Bag", true, ""), nullptr);
  EXPECT_NE(engine::ui::UIPackage::GetByName("Bag"), nullptr);
  EXPECT_EQ(host->LuaLoadAssetBundle("PkgUIData/Bag", true, ""), nullptr);
  EXPECT_TRUE(log.Contains("Already Loaded!Name:PkgUIData/Bag"));
  EXPECT_NE(host->LuaLoadAssetBundle("PkgUIData/Bag_pkg", false, ""), nullptr)
      << "a plain bundle is given as is";
}

TEST_F(AppViewTest, TheCollectorStepsAtMostOncePerSecondOfGameTime) {
  WriteEntry("function update() local t = {} end");
  main->AddComponent<AppView>();
  auto& env = BaseFramework::ScriptEnvironment::Get();
  // 210 frames of 1/60 second make 3.5 seconds, so three steps are due. The spare half second
  // keeps rounding in the summed frame times from changing the count.
  app->StepFrames(60 * 3 + 30, 1.0 / 60);
  EXPECT_EQ(env.gcSteps, 3);
  engine::Time::SetTimeScale(0);  // the game clock stops, and so do the steps
  app->StepFrames(120, 1.0 / 60);
  EXPECT_EQ(env.gcSteps, 3);
  // The time scale is static and would otherwise stay at 0 for tests that run later.
  engine::Time::SetTimeScale(1);
}

// Pins the number of entries, so whoever adds or removes a binding has to change the figure here
// too.
TEST(ScriptBindingCfgTest, TheListsHaveTheirSizes) {
  using BaseFramework::ScriptBindingCfg;
  EXPECT_EQ(ScriptBindingCfg::LuaCallHost().size(), 43u);
  EXPECT_EQ(ScriptBindingCfg::HostCallLua().size(), 9u);
  EXPECT_EQ(ScriptBindingCfg::BoundCallbackShapes().size(), 5u);
  EXPECT_EQ(ScriptBindingCfg::BlackList().size(), 22u);
  EXPECT_TRUE(ScriptBindingCfg::by_field().empty());
}

}  // namespace
}  // namespace kvtest
