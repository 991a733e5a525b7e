/*
 * Checks how presses, keys and scripted events become UI clicks and the state that scene code
 * polls. Window points are first mapped to design units; InputState then takes presses and keys,
 * passes them to the UI root and keeps flags for the current frame, which BeginFrame clears. An
 * input script is parsed from JSON into timed events and fed into the same InputState, so it
 * behaves as a mouse or keyboard would.
 */
#include "RenderTestKit.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"

namespace kvtest {

// Points are scaled to pixels and then divided by the root's scale. On the double-density row
// 286.875 x 2 = 573.75 pixels, and 573.75 / 1.125 = 510. On the tall row the scale is 300 / 720,
// so 400 becomes 960, below the middle of the 1280 design.
TEST(MouseMapping, WindowPointsLandInDesignUnits) {
  struct Case {
    Vec2 window, pixels, point, design;
  };
  const Case cases[] = {
      {{720, 1280}, {720, 1280}, {510, 822}, {510, 822}},           // native
      {{405, 720}, {405, 720}, {286.875f, 462.375f}, {510, 822}},   // a 1080p desktop's portrait window
      {{405, 720}, {810, 1440}, {286.875f, 462.375f}, {510, 822}},  // the same on a double-density screen
      {{300, 800}, {300, 800}, {150, 400}, {360, 960}},             // taller than the design: width matches
  };
  for (const Case& c : cases) {
    float scale = c.pixels.x / 720.0f;  // the root matches the width
    Vec2 d = WindowToDesign(c.point, c.window, c.pixels, scale);
    EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.window.x << "x" << c.window.y;
  }
}

TEST_F(RenderTest, TheFingerClicksWhatItPressedAndReleasedOnAndNothingItSlidOff) {
  GComponent* pane = Open("Public", "AlertDialog")->contentPane();
  int yes = 0, no = 0;
  pane->GetChild("Btn_Yes")->onClick.Add([&] { ++yes; });
  pane->GetChild("Btn_No")->onClick.Add([&] { ++no; });
  auto& input = InputState::Get();

  input.PointerDown({500, 820});
  EXPECT_TRUE(pane->GetChild("Btn_Yes")->asButton()->pressed());  // held down under the finger
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Released a few units from the press but on the same button, which still makes a click.
  input.PointerUp({505, 825});
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(pane->GetChild("Btn_Yes")->asButton()->pressed());

  // Down on one button, up on the other: a drag, no click.
  input.BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  input.PointerDown({500, 820});
  input.PointerMove({200, 820});
  input.PointerUp({200, 820});
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Scene code reads the finger in screen pixels from the lower left.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 200);
  // Design y runs down and the polled position runs up, so 820 from the top becomes 460 from the
  // bottom.
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 1280 - 820);
}

TEST_F(RenderTest, EscapeIsTheBackKey) {
  std::vector<std::string> keys;
  GRoot::inst().onKeyDown.Add([&](const std::string& k) { keys.push_back(k); });
  auto& input = InputState::Get();
  input.KeyDown("Escape");
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKey("Escape"));
  input.BeginFrame();
  // The key was never let go, so this counts as a repeat: it stays held but is not newly pressed.
  input.KeyDown("Escape");  // held: no second press
  EXPECT_FALSE(Input::GetKeyDown("Escape"));
  input.KeyUp("Escape");
  EXPECT_TRUE(Input::GetKeyUp("Escape"));
  EXPECT_FALSE(Input::GetKey("Escape"));
  EXPECT_EQ(keys.front(), "Escape");
}

// Events need not be in time order, and an empty list or an empty text is accepted, while an empty
// key is not. Places count from zero, so "[0].drag[1]" is the second point of the first event.
// Having no action and having two give the same message.
TEST(InputScriptFormat, RefusesWhatBreaksTheFormatNamingThePlace) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {R"([{"at": 0.5, "tap": [565, 822]}, {"at": 0, "drag": [[1, 2], [3, 4]], "duration": 0.1}, {"at": 1, "key": "A"}])",
       ""},
      {R"([])", ""},
      {R"({"at": 1})", "in.json: must be a list of events"},
      {R"([{"tap": [1, 2]}])", "in.json: [0].at: needs a time"},
      {R"([{"at": -1, "tap": [1, 2]}])", "[0].at"},
      {R"([{"at": 1, "tap": [1, 2], "key": "A"}])", "[0]: needs exactly one of"},
      {R"([{"at": 1, "tap": [1]}])", "[0].tap: must be [x, y]"},
      {R"([{"at": 1}, {"at": 2, "drag": [[1, 2]]}])", "[0]: needs exactly one"},
      {R"([{"at": 2, "drag": [[1, 2]]}])", "[0].drag: needs at least two points"},
      {R"([{"at": 2, "drag": [[1, 2], [3, "x"]]}])", "[0].drag[1]: must be [x, y]"},
      {R"([{"at": 2, "drag": [[1, 2], [3, 4]], "duration": -1}])", "[0].duration"},
      {R"([{"at": 2, "key": ""}])", "[0].key"},
      {R"([{"at": 2, "key": "K", "duration": 1.5}])", ""},
      {R"([{"at": 2, "key": "K", "duration": "long"}])", "[0].duration"},
      {R"([{"at": 2, "text": "2.5"}, {"at": 3, "text": ""}])", ""},
      {R"([{"at": 2, "text": 2.5}])", "[0].text: must be a text"},
      {R"([{"at": 2, "text": "1", "key": "A"}])", "[0]: needs exactly one of"},
      {"[{", "in.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = InputScript::Parse(c.text, "in.json", &error);
    // An expected error that begins with the terminating zero is the empty one, meaning the script
    // must parse.
    EXPECT_EQ(script.has_value(), !*c.error) << c.text;
    if (*c.error) {
      // Looks for a part of the message, so a row may give the place alone and leave the wording
      // free.
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
  }
}

TEST_F(RenderTest, AScriptTapsAndDragsAsTheMouseDoes) {
  GComponent* pane = Open("Public", "AlertDialog")->contentPane();
  int yes = 0, no = 0;
  pane->GetChild("Btn_Yes")->onClick.Add([&] { ++yes; });
  pane->GetChild("Btn_No")->onClick.Add([&] { ++no; });
  std::vector<Vec2> seen;  // where the finger is while held, frame by frame
  // Runs late in each frame, after the script has moved the finger, and notes its position while
  // it is held.
  int hook = app.AddPhaseHook(engine::FramePhase::LateUpdate, [&] {
    if (Input::GetMouseButton(0)) seen.push_back(InputState::Get().position());
  });
  std::string error;
  auto script = InputScript::Parse(
      R"([{"at": 0.1, "tap": [510, 822]},
          {"at": 0.5, "drag": [[210, 822], [510, 822]], "duration": 0.05},
          {"at": 1.0, "key": "Escape"}])",
      "script", &error);
  ASSERT_TRUE(script) << error;
  Renderer::Get().SetInputScript(*script);
  bool back = false;
  GRoot::inst().onKeyDown.Add([&](const std::string& k) { back = back || k == "Escape"; });
  // 90 frames of 1/60 s make 1.5 s, enough to pass the last event at 1.0.
  app.StepFrames(90, 1.0 / 60);
  // The hook refers to a local vector, so it must be gone before the test returns.
  app.RemovePhaseHook(hook);
  EXPECT_EQ(yes, 1);  // the tap; the drag began on "NO" and ended on "SURE": no click
  EXPECT_EQ(no, 0);
  EXPECT_TRUE(back);
  // The tap held one frame, the drag moved over three frames and let go on the next.
  ASSERT_EQ(seen.size(), 1u + 4u);
  EXPECT_FLOAT_EQ(seen[1].x, 210);
  // At 60 frames a second the 0.05 s drag takes three steps. With its starting point that makes
  // four samples, indices 1 to 4, after the single one from the tap.
  EXPECT_FLOAT_EQ(seen[4].x, 510);
}

TEST(InputScriptKeys, AKeyWithADurationIsHeldThatLongElseOneFrame) {
  engine::App app;
  std::string error;
  auto script =
      InputScript::Parse(R"([{"at": 0, "key": "K", "duration": 0.1}, {"at": 0, "key": "J"}])", "s", &error);
  ASSERT_TRUE(script) << error;
  // A separate state, so nothing held elsewhere can show up in the results.
  InputState input;
  std::vector<std::pair<bool, bool>> held;  // K, J per frame of 1/30 s
  for (int f = 0; f < 6; ++f) {
    input.BeginFrame();
    script->Feed(input, f / 30.0);
    held.emplace_back(input.KeyHeld("K"), input.KeyHeld("J"));
  }
  // Frames fall at 0, 1/30, 2/30 and 3/30 s. K is held for the first three and released when the
  // time reaches 0.1; J, with no duration, is released on the second.
  const std::vector<std::pair<bool, bool>> want = {{true, true},   {true, false},  {true, false},
                                                   {false, false}, {false, false}, {false, false}};
  EXPECT_EQ(held, want);
}

}  // namespace kvtest
