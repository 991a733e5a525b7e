/*
 * Runs Lua scripts against the UI bindings and checks both sides: what the scripts log, and what
 * has become of the C++ objects they made. The fixture registers one UI package from JSON, scripts
 * build windows from it, and the tests fetch a window back through the Lua global that holds it.
 * Globals last from one Run to the next within a test because the runs share one Lua state. Beyond
 * the window hooks, the cases cover masks, preferences, messages, objects that are gone, and
 * callbacks from lists, transitions and inputs.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Base.h"
#include "framework/kernel/Facade.h"
#include "framework/script/LuaBindings.h"
#include "framework/script/LuaWindow.h"

namespace kvtest {
namespace {

using BaseFramework::LuaWindow;
using BaseFramework::ScriptEnvironment;

class LuaWindowTest : public DataFolderTest {
 protected:
  // Later checks rest on this layout: the width of 400 places the mask, the five children are
  // counted by a script, the second page is selected, and the transition's 0.1 seconds must fit
  // into the frames stepped.
  LuaWindowTest() {
    engine::ui::UIPackage::AddPackageFromText(R"({"name": "Bag", "components": {
      "Main": {"kind": "component", "width": 400, "height": 300,
        "controllers": [{"name": "state", "pages": ["a", "b"]}],
        "children": [
          {"kind": "text", "name": "title", "text": "hi"},
          {"kind": "button", "name": "btn", "width": 100, "height": 40, "x": 10, "y": 10},
          {"kind": "graph", "name": "shape", "shape": "rect", "width": 10, "height": 10},
          {"kind": "list", "name": "items", "defaultItem": "ui://Bag/Item"},
          {"kind": "input", "name": "field"}],
        "transitions": [{"name": "pop", "items": [
          {"target": "title", "property": "alpha", "from": 0, "to": 1, "time": 0, "duration": 0.1}]}]},
      "Item": {"kind": "button", "width": 50, "height": 20,
        "children": [{"kind": "text", "name": "title"}]}}})",
                                              "Bag.json");
  }
  engine::script::LuaState& Lua() { return ScriptEnvironment::Get().state; }
  // Gives false when the script raises an error, and the error text then goes to the log. A failed
  // assert inside a script therefore fails the surrounding ASSERT_TRUE.
  bool Run(const std::string& text) { return Lua().Run(text, "test"); }
  // Returns the whole messages that begin with the prefix, in the order they were logged.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
      if (e.message.rfind(prefix, 0) == 0) lines.push_back(e.message);
    return lines;
  }
  // Reads the global and pops it again, so the Lua stack is left as it was. The result is null
  // when the object is not a LuaWindow, so check it before use.
  LuaWindow* Window(const char* global) {
    lua_getglobal(Lua().L(), global);
    auto* w = dynamic_cast<LuaWindow*>(BaseFramework::LuaBindings::ToObject(Lua().L(), -1));
    lua_pop(Lua().L(), 1);
    return w;
  }
  engine::LogCapture log;
};

// Each hook also asserts that self is the peer table itself. OnInit is expected once although the
// window is shown twice, and disposing a window on show gives OnHide without DoHideAnimation.
TEST_F(LuaWindowTest, ThePeersHooksAnswerTheWindowsAndGoWithDispose) {
  ASSERT_TRUE(Run(R"(
    local peer = {}
    for _, hook in ipairs({'OnInit', 'DoShowAnimation', 'OnShown', 'DoHideAnimation', 'OnHide', 'OnDispose'}) do
      peer[hook] = function(self) assert(self == peer) Util.Log('w:' .. hook) end
    end
    win = UI.NewWindow(UI.CreateObject('Bag', 'Main'), peer)
    win:Show()
    win:Hide()
    win:Show()
    win:Dispose()
  )"));
  EXPECT_EQ(Lines("w:"),
            (std::vector<std::string>{"w:OnInit", "w:DoShowAnimation", "w:OnShown", "w:DoHideAnimation",
                                      "w:OnHide", "w:DoShowAnimation", "w:OnShown",
                                      "w:OnHide",  // disposing hides first
                                      "w:OnDispose"}));
  // The global still leads to the window after Dispose; what is gone is its hold on the script's
  // table.
  LuaWindow* win = Window("win");
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->isShow);
  EXPECT_FALSE(win->scriptEnv().valid());
}

// The peer is an empty table, so the shown state must come from the window itself and not from a
// hook having run.
TEST_F(LuaWindowTest, AWindowWithoutOnShownStillCountsAsShown) {
  ASSERT_TRUE(Run("win = UI.NewWindow(UI.CreateObject('Bag', 'Main'), {}) win:Show()"));
  LuaWindow* win = Window("win");
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isShow);
  EXPECT_TRUE(win->isShowing());
  win->Hide();
  EXPECT_FALSE(win->isShow);
}

TEST_F(LuaWindowTest, AMaskGoesUnderTheContentAndComesOffAgain) {
  ASSERT_TRUE(Run("win = UI.NewWindow(UI.CreateObject('Bag', 'Main'), {})"));
  LuaWindow* win = Window("win");
  engine::ui::GComponent* pane = win->contentPane();
  // Plain pointers in child order, so the comparison at the end covers both which children remain
  // and where they stand.
  std::vector<engine::ui::GObject*> before;
  for (auto& c : pane->children()) before.push_back(c.get());
  ASSERT_TRUE(Run("win:CreatMask(720, 1280, 0.5)"));
  // Index 0 is the bottom of the child list, which places the mask beneath the window's other
  // children.
  engine::ui::GObject* mask = pane->GetChildAt(0);
  ASSERT_EQ(mask->name, "_BgMask");
  ASSERT_NE(mask->asGraph(), nullptr);
  EXPECT_FALSE(mask->touchable);
  // The opacity 0.5 of 255 is 127.5, which is rounded to 128, or 80 in hex, for the last two
  // digits.
  EXPECT_EQ(mask->asGraph()->fillColor, "#00000080");
  EXPECT_EQ(mask->asGraph()->lineSize, 0);
  // The mask is centred on the pane and not on the screen: (400 - 720) / 2 puts its left edge at
  // -160.
  EXPECT_FLOAT_EQ(mask->x, (400 - 720) / 2.0f);
  ASSERT_TRUE(Run("win:RemoveMask()"));
  std::vector<engine::ui::GObject*> after;
  for (auto& c : pane->children()) after.push_back(c.get());
  EXPECT_EQ(after, before);
}

TEST_F(LuaWindowTest, ScriptsReachTheToolkitThePreferencesAndTheFacade) {
  // Stands in for a view of the game and records each message as name and body, which shows that a
  // script's message arrives through the facade.
  struct Listener : BaseFramework::View {
    std::vector<std::string> heard;
    void OnMessage(const BaseFramework::IMessage& m) override {
      heard.push_back(m.Name() + ":" + BaseFramework::Message::BodyText(m.Body()));
    }
  };
  Listener* view = engine::GameObject::Create("Listener")->AddComponent<Listener>();
  view->RegisterMessage(view, {"FromScript"});
  // Stored under the game's own key before the script deletes and sets a key of the same name. It
  // must still read as kept afterwards, since the script's keys get the prefix lua. in the store.
  engine::io::Prefs::Current().SetString("CoinNum", "kept");
  ASSERT_TRUE(Run(R"(
    local com = UI.CreateObject('Bag', 'Main')
    win = UI.NewWindow(com, {})
    win:Show()
    btn = com:GetChild('btn')
    btn:AddClick(function() Util.Log('s:click ' .. btn.name) end)
    local state = com:GetController('state')
    state:onChanged(function(i) Util.Log('s:page ' .. i) end)
    state.selectedIndex = 1
    Util.Log('s:title ' .. com:GetChild('title').text)
    com:GetChild('title').text = 'changed'
    Util.Log('s:kind ' .. btn.kind .. ' ' .. com:numChildren())
    assert(com:GetChild('nothing') == nil)
    PlayerPrefs.DeleteKey('CoinNum')
    PlayerPrefs.SetString('CoinNum', 'spent')
    assert(PlayerPrefs.GetString('CoinNum') == 'spent')
    PlayerPrefs.SetInt('n', 3)
    PlayerPrefs.SetString('s', 'v')
    Util.Log('s:prefs ' .. PlayerPrefs.GetInt('n') .. PlayerPrefs.GetString('s') .. PlayerPrefs.GetInt('none', 9))
    Facade.SendMessageCommand('FromScript', 'body')
    assert(Util.LuaGetMeshFactory(com:GetChild('shape')) == nil)
  )"));
  LuaWindow* win = Window("win");
  engine::ui::GComponent* pane = win->contentPane();
  // The click handler was attached early in the script but is not called until here, so its line
  // comes last. The page line comes from setting selectedIndex, before the title is logged.
  EXPECT_TRUE(engine::ui::GRoot::inst().Click(pane->GetChild("btn")));
  EXPECT_EQ(Lines("s:"), (std::vector<std::string>{"s:page 1", "s:title hi", "s:kind button 5", "s:prefs 3v9",
                                                   "s:click btn"}));
  EXPECT_EQ(pane->GetChild("title")->text(), "changed");
  // A script's keys live apart from the game's.
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("lua.n"), 3);
  EXPECT_FALSE(engine::io::Prefs::Current().HasKey("n"));
  EXPECT_EQ(engine::io::Prefs::Current().GetString("CoinNum"), "kept");
  EXPECT_EQ(view->heard, std::vector<std::string>{"FromScript:body"});

  // A polygon's points, read afresh; an object that is gone answers nil and refuses calls.
  pane->GetChild("shape")->asGraph()->DrawPolygon({{0, 0}, {10, 0}, {5, 8}}, "#FF0000");
  // Lua counts from 1, so pts[3] is the last point, {5, 8}. Its coordinates arrive as floats and
  // print as 5.0 and 8.0.
  ASSERT_TRUE(Run(R"(
    local mesh = Util.LuaGetMeshFactory(win.contentPane:GetChild('shape'))
    local pts = mesh:points()
    Util.Log('s:poly ' .. #pts .. ' ' .. pts[3].x .. ',' .. pts[3].y)
  )"));
  EXPECT_EQ(Lines("s:poly"), std::vector<std::string>{"s:poly 3 5.0,8.0"});
  // From here the script's global btn still exists but its object does not. Reading a property
  // then gives nil, whereas calling a method raises an error.
  pane->GetChild("btn")->RemoveFromParent();
  // Cleared so that the error looked for at the end must come from the calls that follow.
  log.Clear();
  ASSERT_TRUE(Run("assert(btn.name == nil)"));
  // The boxes' metatables are out of reach: no __gc called by hand.
  ASSERT_TRUE(Run("assert(getmetatable(btn) == 'locked') assert(not pcall(setmetatable, btn, {}))"));
  EXPECT_FALSE(Run("btn:SetXY(1, 2)"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI object is gone"));
}

TEST_F(LuaWindowTest, ListsTransitionsAndInputsCallTheirScriptFunctions) {
  // The renderer is set before numItems because assigning the count is what calls it. Its index
  // starts at 0, so three items get the titles item 0 to item 2, and the last is already in place
  // when the script logs it.
  ASSERT_TRUE(Run(R"(
    local com = UI.CreateObject('Bag', 'Main')
    win = UI.NewWindow(com, {})
    win:Show()
    local list = com:GetChild('items')
    list:itemRenderer(function(i) list:GetChildAt(i).title = 'item ' .. i end)
    list.numItems = 3
    Util.Log('s:items ' .. list.numItems .. ' ' .. list:GetChildAt(2).title)
    com:GetTransition('pop'):Play(function() Util.Log('s:popped') end)
    com:GetChild('field'):onChanged(function(text) Util.Log('s:typed ' .. text) end)
    assert(com:GetTransition('none') == nil and com:GetController('none') == nil)
  )"));
  engine::ui::GComponent* pane = Window("win")->contentPane();
  auto* field = pane->GetChild("field")->asTextInput();
  field->Input("猴");
  // Typing reports at once, before a frame has passed. Twelve frames of 1/60 second make 0.2
  // seconds, enough for the 0.1 second transition to end, so its line follows the typed one.
  app->StepFrames(12, 1.0 / 60);
  EXPECT_EQ(Lines("s:"), (std::vector<std::string>{"s:items 3 item 2", "s:typed 猴", "s:popped"}));
}

}  // namespace
}  // namespace kvtest
