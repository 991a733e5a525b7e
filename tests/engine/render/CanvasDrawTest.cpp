/*
 * Checks that what the canvas draws and what a press hits agree. Objects are built under one root,
 * Build turns the scene into a draw list, and the tests compare the commands' owners, kinds, runs
 * and bounds with what taps at those places do. Presses, releases and typed text go through the
 * shared InputState, so handlers see them in the order a finger or keyboard gives them. Scene
 * positions count from the centre with y up, while taps and bounds count from the top left with y
 * down. The rich text test needs no scene and compares runs directly.
 */
#include "RenderTestKit.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"
#include "engine/render/Sprite.h"

namespace kvtest {

namespace canvas = engine::canvas;

// A canvas of the 1280-unit design seen by a main camera, as the hero pages have it.
class CanvasDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    // An orthographic size is half the height seen, so 640 shows 1280 world units. On a 720 x 1280
    // screen that makes one world unit one design unit, which the expected positions in these
    // tests count on.
    cam->AddComponent<Camera>()->orthographicSize = 640;
    root = engine::GameObject::Create("Canvas");
    root->AddComponent<canvas::Canvas>();
    // Centred on the world's origin, so scene point (0, 0) shows at design point (360, 640).
    root->AddComponent<canvas::RectTransform>()->sizeDelta = {720, 1280};
  }
  // The position is the image's centre relative to its parent, which is root when none is given.
  // The sprite is named after the object, so an image called "play" is found in a draw list as
  // "Test/play".
  canvas::Image* ImageAt(const char* name, engine::Vector3 at, engine::Vector2 size,
                         engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent((parent ? parent : root)->transform(), false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<canvas::RectTransform>()->sizeDelta = size;
    auto* image = go->AddComponent<canvas::Image>();
    image->sprite = canvas::Sprite::Named(std::string("Test/") + name, size.x, size.y);
    return image;
  }
  // Press and release at one point with no frame between them. The handlers have run by the time
  // this returns, so callers check their counts right after it.
  static void Tap(Vec2 p) {
    InputState::Get().PointerDown(p);
    InputState::Get().PointerUp(p);
  }
  static Vec2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  engine::GameObject* root = nullptr;
};

// The tap points are taken from the drawn command's bounds, not from the layout, so drawing and
// hit testing have to agree. Both are in design units, which is why the same small insets serve at
// each window size.
TEST_F(CanvasDrawTest, ATapOnAButtonsDrawnRectangleClicksItAtEveryWindowSize) {
  canvas::Image* image = ImageAt("play", {100, -300, 0}, {200, 80});
  auto* button = image->gameObject()->AddComponent<canvas::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  struct Size {
    float w, h;
  };
  for (Size s : {Size{720, 1280}, Size{1080, 2340}, Size{360, 640}}) {
    GRoot::inst().SetScreenSize(s.w, s.h);
    // The command found below is a pointer into this list, so the list has to outlive the taps
    // that use it.
    DrawList list = Build();
    const DrawCommand* cmd = nullptr;
    for (auto& c : list.commands)
      if (c.owner == image) cmd = &c;
    ASSERT_NE(cmd, nullptr) << s.w;
    EXPECT_EQ(cmd->kind, DrawKind::Picture);
    EXPECT_EQ(cmd->name, "Test/play");
    Rect b = cmd->Bounds();
    clicks = 0;
    Tap(Centre(b));
    // Two units inside opposite corners must click; further down, three units past the left and
    // bottom edges must not. With the centre that makes three clicks, and the count stays at
    // three.
    Tap({b.x + 2, b.y + 2});
    Tap({b.x + b.width - 2, b.y + b.height - 2});
    EXPECT_EQ(clicks, 3) << s.w << " x " << s.h;
    Tap({b.x - 3, b.y + b.height / 2});
    Tap({b.x + b.width / 2, b.y + b.height + 3});
    EXPECT_EQ(clicks, 3) << "outside, " << s.w << " x " << s.h;
  }
  // At the design size the camera's world unit is a design unit, y up.
  GRoot::inst().SetScreenSize(720, 1280);
  for (auto& c : Build().commands)
    if (c.owner == image) {
      // The centre is at x 360 + 100 = 460 and half the width is 100, so the left edge is 360.
      // Scene y -300 becomes 640 + 300 = 940 with y down, and half the height of 80 above that
      // gives a top of 900.
      EXPECT_FLOAT_EQ(c.Bounds().x, 360 + 100 - 100);
      EXPECT_FLOAT_EQ(c.Bounds().y, 640 + 300 - 40);
    }
}

// The card spans x 210 to 510 and the veil x 0 to 360. A tap at x 360 lies on the veil's right
// edge and still clicks the card, so that edge counts as outside. A tap at x 230 is on both; the
// veil comes later and has no button, so the press ends there without a click.
TEST_F(CanvasDrawTest, TheTopmostTouchableGraphicTakesThePressAndItsNearestTargetAnswers) {
  // A page with a button whose label sits on it, a panel over the left half, a parked window.
  canvas::Image* page = ImageAt("page", {0, 0, 0}, {720, 1280});
  canvas::Image* card = ImageAt("card", {0, 0, 0}, {300, 300}, page->gameObject());
  auto* cardButton = card->gameObject()->AddComponent<canvas::Button>();
  auto* labelGo = engine::GameObject::Create("label");
  labelGo->transform()->SetParent(card->transform(), false);
  labelGo->AddComponent<canvas::RectTransform>()->sizeDelta = {100, 40};
  labelGo->AddComponent<canvas::Text>("Go");
  canvas::Image* veil = ImageAt("veil", {-180, 0, 0}, {360, 1280});
  canvas::Image* parked = ImageAt("parked", {0, 0, 0}, {720, 1280});
  parked->gameObject()->AddComponent<canvas::Button>();
  // Added last and as large as the page, it would cover everything else. Moved this far it must
  // drop out of both hit testing and drawing.
  parked->transform()->SetLocalPosition({10000, 10000, 0});
  int clicks = 0;
  cardButton->onClick.AddListener([&] { ++clicks; });

  struct Case {
    const char* what;
    Vec2 at;
    bool veilTouchable;
    bool cardActive;
    int clicks;
  };
  const Case cases[] = {
      {"the label passes the press to the card's button", {360, 640}, true, true, 1},
      {"the veil over the card's left edge takes it", {230, 640}, true, true, 0},
      {"a veil that takes no touches lets it through", {230, 640}, false, true, 1},
      {"the page around the card has no target", {360, 200}, true, true, 0},
      {"an inactive card is not hit", {360, 640}, true, false, 0},
  };
  for (const Case& c : cases) {
    veil->raycastTarget = c.veilTouchable;
    card->gameObject()->SetActive(c.cardActive);
    clicks = 0;
    Tap(c.at);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  // The last case left the card inactive, which would take the card and its label out of the order
  // checked below.
  card->gameObject()->SetActive(true);
  // Drawn in painter's order, the parked window nowhere.
  std::vector<const void*> order;
  for (auto& c : Build().commands) order.push_back(c.owner);
  // A parent comes before its children and siblings follow the order they were added, so the label
  // precedes the veil. The owner of a text command is the Text component, not its object.
  std::vector<const void*> expected{page, card, labelGo->GetComponent<canvas::Text>(), veil};
  EXPECT_EQ(order, expected);
  // This point is right of the veil and below the card, which ends at y 790. The hit test names
  // the topmost graphic even when no button would answer.
  EXPECT_EQ(CanvasHitTest({700, 1200}), page);
}

TEST_F(CanvasDrawTest, PointerTriggersRunOnPressAndReleaseWhetherOrNotTheButtonIsInteractable) {
  canvas::Image* image = ImageAt("toggle", {0, 0, 0}, {200, 200});
  auto* button = image->gameObject()->AddComponent<canvas::Button>();
  auto* trigger = image->gameObject()->AddComponent<canvas::EventTrigger>();
  std::vector<std::string> seen;
  trigger->triggers.push_back({canvas::EventTriggerType::PointerDown,
                               [&](const canvas::PointerEventData&) { seen.push_back("down"); }});
  trigger->triggers.push_back(
      {canvas::EventTriggerType::PointerUp, [&](const canvas::PointerEventData&) { seen.push_back("up"); }});
  button->onClick.AddListener([&] { seen.push_back("click"); });
  InputState::Get().PointerDown({360, 640});
  EXPECT_EQ(seen, std::vector<std::string>{"down"});  // on the press, not the release
  InputState::Get().PointerUp({360, 640});
  // The release trigger runs before the click, and listeners may count on that order.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
  seen.clear();
  // Only the click depends on this flag; the triggers keep running.
  button->interactable = false;
  Tap({360, 640});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  seen.clear();
  button->interactable = true;
  InputState::Get().PointerDown({360, 640});
  InputState::Get().PointerUp({10, 10});  // slid off: released, not clicked
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  // A window of the UI root over the canvas takes the press.
  seen.clear();
  Open("Draw", "Panel");
  Tap({360, 640});
  EXPECT_TRUE(seen.empty());
}

}  // namespace kvtest

namespace kvtest {

// A tap focuses a field and selects what it holds; typed text (here from a script, as from the
// window) replaces it, is cut at the field's limit and shows with the caret; a tap elsewhere drops
// the focus, and what is typed then is ignored with a log line.
TEST_F(CanvasDrawTest, ATappedFieldTakesTypedTextCutAtItsLimitAndShowsIt) {
  canvas::Image* box = ImageAt("field", {0, 0, 0}, {200, 56});
  auto* field = box->gameObject()->AddComponent<canvas::InputField>();
  field->text = "1.0";
  field->characterLimit = 4;
  // Joins the text runs drawn for the field in a new frame, so the caret turns up as a "|" among
  // the letters.
  auto shown = [&] {
    std::string text;
    for (const auto& c : Build().commands)
      if (c.owner == box && c.kind == DrawKind::Text)
        for (const auto& run : c.runs) text += run.text;
    return text;
  };
  EXPECT_EQ(shown(), "1.0");
  Rect b;
  // Only the picture gives the field's box; the text command of the same owner is passed over.
  for (const auto& c : Build().commands)
    if (c.owner == box && c.kind == DrawKind::Picture) b = c.Bounds();
  std::string error;
  auto script = InputScript::Parse(R"([{"at": 0, "tap": [)" + std::to_string(Centre(b).x) + ", " +
                                       std::to_string(Centre(b).y) +
                                       R"(]}, {"at": 0.1, "text": "2.5"}, {"at": 0.2, "text": "6789"}])",
                                   "s", &error);
  ASSERT_TRUE(script) << error;
  // The step at 0.05 has no event of its own. A scripted tap is held for one frame, so this feed
  // lets the finger go before the text arrives at 0.1.
  for (double now : {0.0, 0.05, 0.1, 0.2}) script->Feed(InputState::Get(), now);
  EXPECT_TRUE(field->isFocused());
  // "2.5" replaces the selected "1.0", then only the "6" of "6789" fits within four characters.
  // The caret is drawn but is neither stored in the text nor counted in the limit.
  EXPECT_EQ(field->text, "2.56");
  EXPECT_EQ(shown(), "2.56|");
  Tap({b.x + b.width + 40, b.y - 40});  // nothing there
  EXPECT_FALSE(field->isFocused());
  // Has to exist before the text is sent, or the log line would be missed.
  engine::LogCapture log;
  InputState::Get().Text("x");
  EXPECT_EQ(field->text, "2.56");
  EXPECT_TRUE(log.Contains("no field focused"));
  EXPECT_EQ(shown(), "2.56");
}

TEST_F(CanvasDrawTest, ACopiedObjectKeepsItsPlainLabelsAndDropsDerivedOnes) {
  // Adds nothing to Text, so its type alone decides that the copy leaves it out.
  struct Derived : canvas::Text {};
  auto* card = engine::GameObject::Create("card");
  card->transform()->SetParent(root->transform(), false);
  auto* label = engine::GameObject::Create("label");
  label->transform()->SetParent(card->transform(), false);
  auto* text = label->AddComponent<canvas::Text>();
  text->SetText("LV 3");
  text->SetFontSize(30);
  auto* other = engine::GameObject::Create("other");
  other->transform()->SetParent(card->transform(), false);
  other->AddComponent<Derived>();
  engine::GameObject* copy = engine::GameObject::Instantiate(card, root->transform());
  auto* copied = copy->transform()->Find("label")->gameObject()->GetComponent<canvas::Text>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, text);
  EXPECT_EQ(copied->text(), "LV 3");
  EXPECT_EQ(copied->fontSize(), 30);
  // Changing the copy must not reach the label it was copied from.
  copied->SetText("LV 4");
  EXPECT_EQ(text->text(), "LV 3");
  EXPECT_EQ(copy->transform()->Find("other")->gameObject()->GetComponent<canvas::Text>(), nullptr);
}

// A run lists text, colour, size, bold and italic. Styles nest: "BIG" takes size 40 from its own
// tag and stays bold from the outer one, and "!" is back at the base. A closing tag with no
// opening, an unknown tag or a size that is not a number stays in the text, while a colour left
// open lasts to the end.
TEST(CanvasRichText, TagsStyleTheirStretchAndAnythingElseIsText) {
  const engine::render::TextRun base{"", {255, 255, 255, 255}, 24};
  struct Case {
    const char* text;
    std::vector<engine::render::TextRun> runs;
  };
  const engine::render::Rgba red{255, 0, 0, 255};
  const Case cases[] = {
      {"plain", {{"plain", base.color, 24}}},
      {"Buy <color=#FF0000>300</color> coins",
       {{"Buy ", base.color, 24}, {"300", red, 24}, {" coins", base.color, 24}}},
      {"<b>big <size=40>BIG</size></b>!",
       {{"big ", base.color, 24, true}, {"BIG", base.color, 40, true}, {"!", base.color, 24}}},
      {"<i>a</i>", {{"a", base.color, 24, false, true}}},
      {"a < b </b> <u>", {{"a < b </b> <u>", base.color, 24}}},
      {"<size=x>y", {{"<size=x>y", base.color, 24}}},
      {"<color=red>open", {{"open", red, 24}}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::render::RichTextRuns(c.text, base), c.runs) << c.text;
}

// A window whose opaque backdrop covers the screen hides the canvas below: the frame does not build it;
// a see-through or hidden backdrop leaves it drawn.
TEST_F(CanvasDrawTest, AWindowCoveringTheScreenLeavesTheCanvasBelowUnbuilt) {
  ImageAt("under", {0, 0, 0}, {200, 200});
  auto pictures = [this] {
    int n = 0;
    for (const auto& c : Build().commands) n += c.kind == DrawKind::Picture && c.name == "Test/under";
    return n;
  };
  EXPECT_EQ(pictures(), 1);
  Window* panel = Open("Draw", "Panel");
  // The window's own commands are looked up in this frame, so that a frame with nothing in it
  // could not pass for a covered canvas.
  const DrawList covered = Build();
  EXPECT_EQ(pictures(), 0);
  EXPECT_FALSE(Of(covered, panel->contentPane()->GetChild("back")).empty()) << "the window itself is drawn";
  panel->contentPane()->GetChild("back")->alpha = 0.5f;
  EXPECT_EQ(pictures(), 1);
  // Opaque again first, so that hiding the backdrop is the only thing that can bring the canvas
  // back.
  panel->contentPane()->GetChild("back")->alpha = 1;
  panel->contentPane()->GetChild("back")->visible = false;
  EXPECT_EQ(pictures(), 1);
}

}  // namespace kvtest
