// Pointers with ids and their triggers, text input focus and keys, slider drags.
#include "UITestKit.h"

namespace kvtest {

class UIInputTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    ASSERT_NE(UIPackage::AddPackage(KV_FIXTURES_DIR + "/ui/Drawn.json"), nullptr);
    win.SetContentPane(UIPackage::CreateComponent("Drawn", "Screen"));
    win.Show();
    pane = win.contentPane();
  }
  Window win;
  GComponent* pane = nullptr;
};

TEST_F(UIInputTest, PointerTriggersSeeEachFingerFromPressToRelease) {
  GObject* buy = pane->GetChild("buy");
  buy->grayed = true;  // a trigger fires whether or not the object is enabled
  std::vector<std::string> seen;
  auto record = [&](const char* what) {
    return [&seen, what](PointerEvent& e) {
      seen.push_back(std::string(what) + std::to_string(e.id) + ":" + e.sender->name +
                     (e.dragging ? "+drag" : ""));
    };
  };
  buy->pointerTrigger().onDown.Add(record("down"));
  buy->pointerTrigger().onMove.Add(record("move"));
  buy->pointerTrigger().onUp.Add(record("up"));
  pane->pointerTrigger().onDown.Add(record("down"));
  int clicks = 0;
  buy->onClick.Add([&] { ++clicks; });

  // Two fingers: the one on the button, and one elsewhere that the button never hears.
  GRoot& root = GRoot::inst();
  root.QueuePointerDown(1, {410, 20});
  root.QueuePointerDown(2, {20, 600});
  root.QueuePointerMove(1, {700, 700});  // moves reach the pressed object wherever they go
  root.QueuePointerMove(2, {30, 600});
  root.QueuePointerUp(2, {30, 600});
  root.QueuePointerUp(1, {700, 700});
  UIHarness::StepFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"down1:buy", "down1:Screen", "down2:Screen", "move1:buy+drag",
                                            "up1:buy+drag"}));
  EXPECT_EQ(clicks, 0);  // grayed: no click, and released elsewhere anyway
  EXPECT_FALSE(root.IsPointerDown(1));

  // Clear empties the entries; the trigger stays until removed.
  buy->pointerTrigger().Clear();
  seen.clear();
  UIHarness::TapOn(buy);
  EXPECT_EQ(seen.size(), 1u);  // the pane's own
  buy->RemovePointerTrigger();
  EXPECT_EQ(buy->FindPointerTrigger(), nullptr);
}

TEST_F(UIInputTest, TextInputTakesFocusKeysAndSubmit) {
  GTextInput* nick = pane->GetChild("nick")->asTextInput();
  GRoot& root = GRoot::inst();
  std::vector<std::string> events;
  nick->onChanged.Add([&](GTextInput& i) { events.push_back("changed:" + i.text()); });
  nick->onSubmit.Add([&](GTextInput& i) { events.push_back("submit:" + i.text()); });
  std::vector<std::string> stageKeys;
  root.onKeyDown.Add([&](const std::string& k) { stageKeys.push_back(k); });

  EXPECT_TRUE(nick->showsPrompt());
  EXPECT_EQ(nick->DisplayText(), "Name");
  root.DispatchText("ignored");  // no focus yet
  UIHarness::TapOn(nick);
  EXPECT_TRUE(nick->focused());
  root.DispatchText("你好");
  root.DispatchKey("Left");
  root.DispatchText("ab");
  EXPECT_EQ(nick->text(), "你ab好");
  EXPECT_EQ(nick->caretPosition(), 3);
  root.DispatchText("xyz");  // only one more fits in 5
  EXPECT_EQ(nick->text(), "你abx好");
  root.DispatchKey("Backspace");
  root.DispatchKey("Home");
  root.DispatchKey("Delete");
  EXPECT_EQ(nick->text(), "ab好");
  root.DispatchKey("Return");
  root.DispatchKey("Escape");  // not an editing key: the stage hears it
  EXPECT_EQ(events, (std::vector<std::string>{"changed:你好", "changed:你ab好", "changed:你abx好",
                                              "changed:你ab好", "changed:ab好", "submit:ab好"}));
  EXPECT_EQ(stageKeys, (std::vector<std::string>{"Escape"}));

  nick->password = true;
  EXPECT_EQ(nick->DisplayText(), "\u2022\u2022\u2022");
  // A press elsewhere takes the focus away; queued keys then reach the stage.
  UIHarness::ClickAt(600, 1200);
  EXPECT_FALSE(nick->focused());
  root.QueueKey("Backspace");
  UIHarness::StepFrames(1);
  EXPECT_EQ(nick->text(), "ab好");
  EXPECT_EQ(stageKeys.back(), "Backspace");
}

TEST_F(UIInputTest, SliderFollowsAPressAndDragAndShowsItsValue) {
  GSlider* volume = pane->GetChild("volume")->asSlider();
  std::vector<double> values;
  volume->onChanged.Add([&](GSlider& s) { values.push_back(s.value()); });
  GRoot& root = GRoot::inst();
  Vec2 origin = volume->LocalToGlobal({0, 10});
  root.PointerDown(0, {origin.x + 50, origin.y});
  root.PointerMove(0, {origin.x + 150, origin.y + 40});
  root.PointerMove(0, {origin.x + 400, origin.y});  // past the end: clamped
  root.PointerUp(0, {origin.x + 400, origin.y});
  EXPECT_EQ(values, (std::vector<double>{2.5, 7.5, 10}));
  EXPECT_FLOAT_EQ(volume->GetChild("bar")->width, 200);
  volume->SetValue(5);  // code: no event
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(volume->GetChild("bar")->width, 100);
  EXPECT_FLOAT_EQ(volume->GetChild("grip")->x, 90);
}

}  // namespace kvtest
