// What decides how a drawn window looks: controller pages through gears, relations to a resized
// parent, clipping and scrolling, z order, button states.
#include "UITestKit.h"
#include "engine/ui/ScrollPane.h"

namespace kvtest {

class UILookTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    ASSERT_NE(UIPackage::AddPackage(KV_FIXTURES_DIR + "/ui/Drawn.json"), nullptr);
    win.SetContentPane(UIPackage::CreateComponent("Drawn", "Screen"));
    win.MakeFullScreen();
    win.Show();
    pane = win.contentPane();
  }
  GObject* Child(const char* name) { return pane->GetChild(name); }

  Window win;
  GComponent* pane = nullptr;
};

TEST_F(UILookTest, ControllerPagesDriveVisibilityPositionLookAndText) {
  Controller* state = pane->GetController("state");
  GObject* banner = Child("banner");
  GObject* buy = Child("buy");
  struct Case {
    const char* page;
    bool bannerShown;
    Vec2 bannerXY;
    const char* bannerText;
    float buyAlpha;
    bool buyGrayed;
  };
  const Case cases[] = {
      {"shop", true, {100, 50}, "Shop", 1, false},
      {"locked", false, {10, 10}, "Home", 0.5f, true},
      {"home", true, {10, 10}, "Home", 1, false},  // a page a gear does not list: the value it was built with
  };
  for (const Case& c : cases) {
    state->SetSelectedPage(c.page);
    EXPECT_EQ(banner->internalVisible(), c.bannerShown) << c.page;
    EXPECT_EQ(banner->shownByControllers(), c.bannerShown) << c.page;
    EXPECT_TRUE(banner->visible) << c.page;  // the code's own flag is left alone
    EXPECT_FLOAT_EQ(banner->x, c.bannerXY.x) << c.page;
    EXPECT_FLOAT_EQ(banner->y, c.bannerXY.y) << c.page;
    EXPECT_EQ(banner->text(), c.bannerText) << c.page;
    EXPECT_FLOAT_EQ(buy->alpha, c.buyAlpha) << c.page;
    EXPECT_EQ(buy->grayed, c.buyGrayed) << c.page;
  }
  // A hidden page takes no taps.
  state->SetSelectedPage("locked");
  EXPECT_NE(GRoot::inst().HitTest({20, 20}), banner);

  // A gear with a tween moves over time on the UI clock.
  state->SetSelectedPage("shop");
  EXPECT_FLOAT_EQ(buy->width, 100);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_NEAR(buy->width, 150, 1e-3);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_NEAR(buy->height, 80, 1e-3);

  // The page selected as built shows at once, even through a gear with a tween.
  ASSERT_TRUE(UIPackage::AddPackageFromText(R"({"name": "G", "components": {"C": {
      "controllers": [{"name": "c", "pages": 2, "selected": 1}],
      "children": [{"kind": "graph", "name": "o", "gears": [
        {"kind": "xy", "controller": "c", "tween": 0.5, "values": {"1": [50, 60]}}]}]}}})",
                                            "g"));
  auto built = UIPackage::CreateComponent("G", "C");
  EXPECT_FLOAT_EQ(built->GetChild("o")->x, 50);
  EXPECT_FALSE(Tweens::IsTweening(built->GetChild("o")));
}

TEST_F(UILookTest, FullScreenContentFollowsTheScreenByItsRelations) {
  GRoot& root = GRoot::inst();
  root.SetScreenSize(1080, 2400);  // a 720 x 1600 root
  EXPECT_FLOAT_EQ(pane->height, 1600);
  EXPECT_FLOAT_EQ(Child("footer")->y, 1500);  // still at the bottom
  EXPECT_FLOAT_EQ(Child("footer")->width, 720);
  EXPECT_FLOAT_EQ(Child("middle")->y, 760);  // still centred
  EXPECT_FLOAT_EQ(Child("banner")->y, 10);   // no relation: stays
  // Back to 720 x 1280, and a window hidden meanwhile catches up when shown again.
  win.Hide();
  root.SetScreenSize(720, 1280);
  EXPECT_FLOAT_EQ(pane->height, 1600);
  win.Show();
  EXPECT_FLOAT_EQ(pane->height, 1280);
  EXPECT_FLOAT_EQ(Child("footer")->y, 1180);
}

TEST_F(UILookTest, AnInstanceWithChildrenOfItsOwnResizesItsSourcesChildrenByTheirRelations) {
  // The source's background grows with the instance; the instance's own child stays where it is put.
  ASSERT_TRUE(UIPackage::AddPackageFromText(R"({"name": "R", "components": {
      "B": {"kind": "button", "width": 200, "height": 84, "children": [
        {"kind": "graph", "name": "bg", "width": 200, "height": 84, "relations": ["size"]}]},
      "C": {"children": [{"src": "B", "name": "full", "width": 720, "height": 1280, "children": [
        {"kind": "graph", "name": "hint", "x": 440, "y": 1150, "width": 240, "height": 76,
         "relations": ["size"]}]}]}}})",
                                            "r"));
  auto built = UIPackage::CreateComponent("R", "C");
  GComponent* full = built->GetChild("full")->asCom();
  EXPECT_FLOAT_EQ(full->GetChild("bg")->width, 720);
  EXPECT_FLOAT_EQ(full->GetChild("bg")->height, 1280);
  const GObject* hint = full->GetChild("hint");
  EXPECT_FLOAT_EQ(hint->x, 440);
  EXPECT_FLOAT_EQ(hint->width, 240);
  EXPECT_FLOAT_EQ(hint->height, 76);
}

TEST_F(UILookTest, ClippedAndScrolledChildrenTakeTapsOnlyWhereTheyShow) {
  // A child reaching past a clipping parent: only its visible part is hit.
  GObject* inside = pane->GetChildByPath("box.inside");
  EXPECT_EQ(GRoot::inst().HitTest({560, 360}), inside);
  EXPECT_NE(GRoot::inst().HitTest({620, 420}), inside);

  // A list clips and scrolls along its layout.
  GList* list = Child("list")->asList();
  list->SetNumItems(5);  // 500 high in a 250 view
  ScrollPane* scroll = list->scrollPane();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(list->clipsChildren());
  GList unsized;
  unsized.EnableScrolling(false, true);
  EXPECT_FALSE(unsized.clipsChildren());  // no size: nothing to clip to
  EXPECT_FLOAT_EQ(scroll->maxPos().y, 250);
  EXPECT_EQ(GRoot::inst().HitTest({50, 460}), pane);  // item 2 lies there, cut off
  scroll->SetPos({0, 1000});                          // clamped
  EXPECT_FLOAT_EQ(scroll->pos().y, 250);
  EXPECT_EQ(GRoot::inst().HitTest({50, 210}), list->GetChildAt(2));
  Vec2 top = list->GetChildAt(3)->LocalToGlobal({0, 0});
  EXPECT_FLOAT_EQ(top.y, 250);  // 200 + 300 - 250
  EXPECT_EQ(list->GetChildAt(3)->GlobalToLocal(top).y, 0);

  // A drag scrolls and clicks nothing; a still press clicks.
  int clicks = 0;
  list->GetChildAt(4)->onClick.Add([&] { ++clicks; });
  GRoot& root = GRoot::inst();
  root.PointerDown(0, {50, 400});
  root.PointerMove(0, {50, 300});
  EXPECT_FLOAT_EQ(scroll->pos().y, 250);  // already at the end
  root.PointerMove(0, {50, 500});
  EXPECT_FLOAT_EQ(scroll->pos().y, 150);
  EXPECT_FALSE(root.PointerUp(0, {50, 500}));
  EXPECT_EQ(clicks, 0);
  scroll->ScrollToView(list->GetChildAt(4));
  EXPECT_FLOAT_EQ(scroll->pos().y, 250);
  EXPECT_TRUE(UIHarness::TapOn(list->GetChildAt(4)));
  EXPECT_EQ(clicks, 1);
  list->SetNumItems(2);  // nothing left to scroll: back at the start
  EXPECT_FLOAT_EQ(scroll->pos().y, 0);
}

TEST_F(UILookTest, HigherZIsDrawnAndHitAbove) {
  EXPECT_EQ(GRoot::inst().HitTest({610, 610})->name, "low");
  auto order = pane->ChildrenInDrawOrder();
  EXPECT_EQ(order.back()->name, "low");
  Child("low")->z = 0;
  EXPECT_EQ(GRoot::inst().HitTest({610, 610})->name, "high");
}

TEST_F(UILookTest, ButtonStateFollowsThePointerAndDrivesItsLook) {
  GButton* toggle = Child("toggle")->asButton();
  GGraph* face = toggle->GetChild("face")->asGraph();
  GRoot& root = GRoot::inst();
  Vec2 centre = toggle->LocalToGlobal({50, 20});
  struct Step {
    char op;  // d: press, m: move, u: release
    Vec2 at;
    ButtonState state;
    const char* face;
  };
  const Step steps[] = {
      {'d', centre, ButtonState::Down, "#404040"},
      {'m', {centre.x + 200, centre.y}, ButtonState::Up, "#808080"},  // slid off: not down
      {'m', centre, ButtonState::Down, "#404040"},
      {'u', centre, ButtonState::Selected, "#00FF00"},  // a check button: selected now
      {'d', centre, ButtonState::SelectedDown, "#808080"},
      {'m', {centre.x, centre.y + 300}, ButtonState::Selected, "#00FF00"},
      {'u', {centre.x, centre.y + 300}, ButtonState::Selected, "#00FF00"},  // released off it: no click
  };
  for (const Step& s : steps) {
    if (s.op == 'd') root.PointerDown(0, s.at);
    if (s.op == 'm') root.PointerMove(0, s.at);
    if (s.op == 'u') root.PointerUp(0, s.at);
    EXPECT_EQ(toggle->state(), s.state) << s.op << " " << s.at.x << "," << s.at.y;
    EXPECT_EQ(face->fillColor, s.face) << s.op;
  }
  EXPECT_TRUE(toggle->selected);

  // Built selected, it shows the selected page from the start.
  ASSERT_TRUE(UIPackage::AddPackageFromText(
      R"({"name": "Sel", "components": {"S": {"children": [{"src": "ui://Drawn/Toggle", "name": "t", "selected": true}]}}})",
      "sel"));
  auto sel = UIPackage::CreateComponent("Sel", "S");
  EXPECT_EQ(sel->GetChildByPath("t.face")->asGraph()->fillColor, "#00FF00");
}

}  // namespace kvtest

namespace kvtest {

TEST_F(UILookTest, LoadersFillAndAlignTheirPicture) {
  struct Case {
    LoaderFill fill;
    AlignType align;
    VertAlignType vAlign;
    Rect expected;
  };
  // The picture is 40 x 20, the loader 100 x 100.
  const Case cases[] = {
      {LoaderFill::None, AlignType::Left, VertAlignType::Top, {0, 0, 40, 20}},
      {LoaderFill::None, AlignType::Right, VertAlignType::Bottom, {60, 80, 40, 20}},
      {LoaderFill::Scale, AlignType::Center, VertAlignType::Middle, {0, 25, 100, 50}},
      {LoaderFill::ScaleMatchHeight, AlignType::Right, VertAlignType::Top, {-100, 0, 200, 100}},
      {LoaderFill::ScaleMatchWidth, AlignType::Left, VertAlignType::Bottom, {0, 50, 100, 50}},
      {LoaderFill::ScaleFree, AlignType::Center, VertAlignType::Middle, {0, 0, 100, 100}},
      {LoaderFill::ScaleNoBorder, AlignType::Center, VertAlignType::Middle, {-50, 0, 200, 100}},
  };
  GLoader loader;
  loader.SetSize(100, 100);
  loader.SetURL("ui://Drawn/pic");
  for (const Case& c : cases) {
    loader.fill = c.fill;
    loader.align = c.align;
    loader.verticalAlign = c.vAlign;
    Rect r = loader.contentRect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << static_cast<int>(c.fill);
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << static_cast<int>(c.fill);
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << static_cast<int>(c.fill);
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << static_cast<int>(c.fill);
  }
  // A picture of unknown size fills the loader; a loader may take its picture's size.
  loader.SetURL("ui://Kit/star");
  EXPECT_FLOAT_EQ(loader.contentRect().width, 100);
  loader.autoSize = true;
  loader.SetURL("ui://Drawn/pic");
  EXPECT_FLOAT_EQ(loader.width, 40);
  EXPECT_FLOAT_EQ(loader.height, 20);
}

}  // namespace kvtest
