/*
 * Checks the draw list built from UI windows: which commands an object emits, in what order, and
 * with which colour, clip, matrix and text. Most tests open a fixture window, change one property,
 * build the frame again and pick out an object's commands with Of. Those commands are pointers
 * into the list, so the list must stay alive while they are read. Several tests also ask the
 * root's hit test about the same object, because what is not drawn must not take a tap either.
 */
#include <cmath>
#include <functional>

#include "RenderTestKit.h"
#include "engine/render/UIDraw.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/TypingEffect.h"

namespace kvtest {

// The expected order has each button's background directly before its own title, so a whole button
// is drawn before the next begins. The fixed indices used further down (1 the frame, 4 and 6 the
// button backgrounds, 3 and 7 texts) are positions in this table and must move with it.
TEST_F(RenderTest, TheAlertDialogDrawsInPaintersOrderWithPlaceholdersAndText) {
  GComponent* pane = Open("Public", "AlertDialog")->contentPane();
  pane->SetText("Sure?");
  DrawList list = Build();

  struct Expect {
    const char* path;
    DrawKind kind;
  };
  const Expect order[] = {
      {"mask", DrawKind::FillRect},      {"frame", DrawKind::Picture},      {"titleText", DrawKind::Text},
      {"title", DrawKind::Text},         {"Btn_No.bg", DrawKind::Picture},  {"Btn_No.title", DrawKind::Text},
      {"Btn_Yes.bg", DrawKind::Picture}, {"Btn_Yes.title", DrawKind::Text},
  };
  // Stops the test on a wrong count, since the loop and the checks after it index the list
  // directly.
  ASSERT_EQ(list.commands.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) {
    EXPECT_EQ(list.commands[i].owner, pane->GetChildByPath(order[i].path)) << order[i].path;
    EXPECT_EQ(list.commands[i].kind, order[i].kind) << order[i].path;
  }
  // The mask keeps its colour's own alpha; pictures not shipped are placeholders, one colour per item.
  EXPECT_EQ(list.commands[0].color, (Rgba{0, 0, 0, 0xA0}));
  const DrawCommand& frame = list.commands[1];
  const DrawCommand& no = list.commands[4];
  const DrawCommand& yes = list.commands[6];
  EXPECT_TRUE(frame.file.empty());
  // Both buttons use the same picture item and so share a placeholder colour, while the frame is
  // another item and differs.
  EXPECT_EQ(no.color, yes.color);
  EXPECT_NE(no.color, frame.color);
  EXPECT_GT(frame.radius, 0);
  // The outline is darker than the fill, measured by the sum of the three channels.
  EXPECT_LT(frame.outline.r + frame.outline.g + frame.outline.b,
            frame.color.r + frame.color.g + frame.color.b);
  // Button titles stand centred in white; the message is the label's title.
  EXPECT_EQ(list.commands[7].runs.at(0).text, "SURE");
  EXPECT_EQ(list.commands[7].runs.at(0).color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(list.commands[7].align, HAlign::Center);
  EXPECT_EQ(list.commands[3].runs.at(0).text, "Sure?");
  EXPECT_FLOAT_EQ(yes.Bounds().x, 410);
  EXPECT_FLOAT_EQ(yes.Bounds().y, 780);
}

// Each case opens the window, makes one change and checks a newly built frame. The cases with an
// empty list look at the whole frame, the others at one child's commands.
TEST_F(RenderTest, HiddenTransparentAndClippedAwayObjectsEmitNothing) {
  struct Case {
    const char* what;
    std::function<void(Window*, GComponent*)> change;
    std::function<void(const DrawList&, GComponent*)> check;
  };
  // Makes a check that the object at the path emitted nothing. The path is captured as a pointer,
  // so it has to be a literal or something else that outlives the table.
  auto none = [](const char* path) {
    return [path](const DrawList& l, GComponent* p) {
      EXPECT_TRUE(Of(l, p->GetChildByPath(path)).empty()) << path;
    };
  };
  // Half alpha on the pane turns the opaque backdrop's 255 into 127.5, which is expected as 128.
  // Alpha is multiplied down the tree, whereas grayed is handed to the children as a flag.
  const Case cases[] = {
      {"hidden", [](Window*, GComponent* p) { p->GetChild("tile")->visible = false; }, none("tile")},
      {"zero alpha", [](Window*, GComponent* p) { p->GetChild("tile")->alpha = 0; }, none("tile")},
      {"hidden parent", [](Window*, GComponent* p) { p->visible = false; },
       [](const DrawList& l, GComponent*) { EXPECT_TRUE(l.commands.empty()); }},
      {"parked far away", [](Window* w, GComponent*) { w->SetXY(10000, 10000); },
       [](const DrawList& l, GComponent*) { EXPECT_TRUE(l.commands.empty()); }},
      {"alpha multiplies down the tree", [](Window*, GComponent* p) { p->alpha = 0.5f; },
       [](const DrawList& l, GComponent* p) { EXPECT_EQ(Of(l, p->GetChild("back")).at(0)->color.a, 128); }},
      {"grayed reaches the children", [](Window*, GComponent* p) { p->grayed = true; },
       [](const DrawList& l, GComponent* p) { EXPECT_TRUE(Of(l, p->GetChild("tile")).at(0)->grayed); }},
      {"a list clips its items", [](Window*, GComponent*) {},
       [](const DrawList& l, GComponent* p) {
         auto* list = p->GetChild("list")->asList();
         // Items at x = 0, 110, ... 990 in a list 500 wide: the fifth (440) is cut, the rest lie outside.
         for (int i = 0; i < list->numItems(); ++i) {
           auto cmds = Of(l, list->GetChildAt(i));
           EXPECT_EQ(cmds.empty(), i > 4) << i;
           // A cut item keeps its own bounds and carries the cut in its clip, whose right edge is
           // the list's, 500, for the items that fit as well.
           for (auto* c : cmds) EXPECT_FLOAT_EQ(c->clip.x + c->clip.width, 500) << i;
         }
       }},
  };
  for (const Case& c : cases) {
    Window* w = Open("Draw", "Panel");
    c.change(w, w->contentPane());
    // The temporary list lives until the check returns, so the pointers that Of takes from it are
    // good inside the check.
    c.check(Build(), w->contentPane());
    // Without this the window would still be drawn in the next case, and the checks for an empty
    // list would fail.
    w->Hide();
  }
}

TEST_F(RenderTest, TheSelectedControllerPageDecidesWhatShowsAndWhere) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  GObject* badge = pane->GetChild("badge");
  EXPECT_TRUE(Of(Build(), badge).empty());  // "home": not on this page
  // Changing the page is enough: the next build and the hit test both follow it with no further
  // call.
  pane->GetController("page")->SetSelectedPage("shop");
  DrawList list = Build();
  auto cmds = Of(list, badge);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0]->kind, DrawKind::FillEllipse);
  EXPECT_FLOAT_EQ(cmds[0]->Bounds().x, 620);
  EXPECT_EQ(GRoot::inst().HitTest({640, 140}), badge);
}

// Drawing and LocalToGlobal must give the same point for the same local point. The pane halves
// both axes, so the expected scale of (1, 0.5) means the object itself is stretched to twice its
// width, and the even scale leaves its 30 degree turn as it is.
TEST_F(RenderTest, ACommandCarriesItsObjectsOwnMatrix) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  pane->SetXY(20, 40);
  pane->SetScale(0.5f, 0.5f);
  GObject* turned = pane->GetChild("turned");
  DrawList list = Build();
  auto cmds = Of(list, turned);
  ASSERT_EQ(cmds.size(), 2u);  // fill, outline
  // Three corners that are not in line settle an affine matrix; the fourth point checks one inside
  // the rectangle.
  for (Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 50}, Vec2{37, 11}}) {
    Vec2 drawn = cmds[0]->transform.Apply(p), global = turned->LocalToGlobal(p);
    EXPECT_NEAR(drawn.x, global.x, 1e-3) << p.x << "," << p.y;
    EXPECT_NEAR(drawn.y, global.y, 1e-3) << p.x << "," << p.y;
  }
  EXPECT_NEAR(cmds[0]->Rotation(), 30, 1e-3);
  EXPECT_NEAR(cmds[0]->Scale().x, 1, 1e-4);
  EXPECT_NEAR(cmds[0]->Scale().y, 0.5, 1e-4);
}

// The scale is 405 / 720 = 0.5625, and 720 / 0.5625 = 1280, so the design size comes out
// unchanged. Commands stay in design units, with the tile still at x 100 and 100 wide, and the
// scale is carried separately in the list.
TEST_F(RenderTest, AScaledWindowKeepsTheListInDesignUnits) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  GRoot::inst().SetScreenSize(405, 720);
  DrawList list = Build();
  EXPECT_FLOAT_EQ(list.contentScale, 405.0f / 720.0f);
  EXPECT_FLOAT_EQ(list.size.x, 720);
  EXPECT_FLOAT_EQ(list.size.y, 1280);
  Rect tile = Of(list, pane->GetChild("tile")).at(0)->Bounds();
  EXPECT_FLOAT_EQ(tile.x, 100);
  EXPECT_FLOAT_EQ(tile.width, 100);
}

TEST_F(RenderTest, TextDrawsMarkupAsColoursAndOnlyTheTypedPart) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  auto* label = pane->GetChild("label")->asTextField();
  // The runs are taken out by value, because the list they come from is gone at the end of this
  // statement.
  auto runs = Of(Build(), label).at(0)->runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Red");
  EXPECT_EQ(runs[0].color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(runs[1].text, " text");
  EXPECT_EQ(runs[1].color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(runs[0].size, 48);

  TypingEffect typing(label);
  ASSERT_TRUE(typing.Start());
  EXPECT_TRUE(Of(Build(), label).empty());  // nothing typed yet
  // Each call reveals one visible character and markup does not count. Five calls give "Red", the
  // space and "t", still split into two runs because the colour changes after "Red".
  for (int i = 0; i < 5; ++i) typing.Print();
  runs = Of(Build(), label).at(0)->runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text + runs[1].text, "Red t");
}

TEST_F(RenderTest, ButtonsShowPressedAndSelected) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  auto* tile = pane->GetChild("tile")->asButton();
  // Appends the tile alone to an empty list, so the command counts below are the tile's and
  // nothing else in the window adds to them.
  auto look = [&] {
    DrawList l;
    AppendObject(*tile, GRoot::inst(), l);
    return l;
  };
  // A smaller sum of red, green and blue stands for darker; alpha is left out.
  auto sum = [](Rgba c) { return c.r + c.g + c.b; };
  DrawList up = look();
  ASSERT_EQ(up.commands.size(), 2u);  // its placeholder and outline: it has no picture of its own
  // The tile starts at x 100 and is 100 wide, so x 150 is its middle.
  GRoot::inst().PointerDown(0, {150, 150});
  EXPECT_LT(sum(look().commands[0].color), sum(up.commands[0].color));  // darker while held down
  GRoot::inst().PointerUp(0, {150, 150});
  EXPECT_EQ(sum(look().commands[0].color), sum(up.commands[0].color));
  tile->selected = true;
  EXPECT_EQ(look().commands.size(), 3u);  // and a ring while selected
}

TEST_F(RenderTest, WhatAListClipsAwayTakesNoTap) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  auto* list = pane->GetChild("list")->asList();
  GObject* inside = list->GetChildAt(3);
  GObject* outside = list->GetChildAt(6);  // at x 660, on the screen but past the list's 500
  // Item 3 starts at 330, so its point is at x 380, inside the list. Item 6 starts at 660 and its
  // point is at 710, still on the 720 wide screen, so only the list's clip can keep it from being
  // hit.
  Vec2 in = inside->LocalToGlobal({50, 50}), out = outside->LocalToGlobal({50, 50});
  EXPECT_EQ(GRoot::inst().HitTest(in), inside);
  // Something behind the list may still answer here, so the check is only that the clipped item
  // does not.
  EXPECT_NE(GRoot::inst().HitTest(out), outside);
  EXPECT_TRUE(Of(Build(), outside).empty());
  // Moved into the list's bounds, it is drawn and tapped again.
  outside->SetXY(200, 20);
  EXPECT_EQ(GRoot::inst().HitTest(outside->LocalToGlobal({50, 50})), outside);
  EXPECT_FALSE(Of(Build(), outside).empty());
}

TEST(DrawListColors, PlaceholdersAreStableAndDistinct) {
  EXPECT_EQ(PlaceholderColor("ui://Public/btn_yellow"), PlaceholderColor("ui://Public/btn_yellow"));
  // A fixed value: the colour of a name must not change between runs, builds or machines.
  EXPECT_EQ(PlaceholderColor("ui://Public/alert_frame"), (Rgba{69, 149, 222, 255}));
  const char* names[] = {"ui://Public/btn_yellow",
                         "ui://Public/btn_blue",
                         "ui://Public/alert_frame",
                         "Blocks/red",
                         "Blocks/blue",
                         "hero",
                         "monster1",
                         "monster2"};
  for (const char* a : names)
    for (const char* b : names) {
      // Compares pointers, which is enough because both loops walk the same array: only an entry
      // paired with itself is skipped.
      if (a == b) continue;
      Rgba x = PlaceholderColor(a), y = PlaceholderColor(b);
      // The distance is the sum of the differences in red, green and blue. It must exceed 12, so
      // that two placeholders differ by more than a shade or two.
      int d = std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
      EXPECT_GT(d, 12) << a << " / " << b;
    }
}

}  // namespace kvtest

namespace kvtest {

// Two loaders of the same size differ only in whether their item has a caption, so the extra text
// command can come from nothing else. The package must load before the window is opened from it,
// hence the fatal check.
TEST_F(RenderTest, AnItemsCaptionIsWrittenOnItsPlaceholder) {
  ASSERT_NE(UIPackage::AddPackageFromText(R"({"name": "Cap", "items": [
      {"name": "heart", "caption": "Lives"}, {"name": "plain"}],
      "components": {"S": {"width": 720, "height": 1280, "children": [
        {"kind": "loader", "name": "a", "width": 120, "height": 60, "url": "ui://Cap/heart"},
        {"kind": "loader", "name": "b", "y": 100, "width": 120, "height": 60, "url": "ui://Cap/plain"}]}}})",
                                          "caption fixture"),
            nullptr);
  GComponent* pane = Open("Cap", "S")->contentPane();
  DrawList list = Build();
  struct Expect {
    const char* child;
    std::vector<DrawKind> kinds;
  };
  const Expect cases[] = {
      {"a", {DrawKind::Picture, DrawKind::Text}},
      {"b", {DrawKind::Picture}},
  };
  for (const Expect& e : cases) {
    std::vector<DrawKind> kinds;
    for (const DrawCommand* c : Of(list, pane->GetChild(e.child))) kinds.push_back(c->kind);
    EXPECT_EQ(kinds, e.kinds) << e.child;
  }
  // The last command is the text, as the kinds just checked show. The vector returned by Of is
  // temporary, but the pointer leads into the list, which is still alive.
  const DrawCommand* caption = Of(list, pane->GetChild("a")).back();
  EXPECT_EQ(caption->runs.at(0).text, "Lives");
  EXPECT_EQ(caption->align, HAlign::Center);
  EXPECT_EQ(caption->valign, VAlign::Middle);
  // The caption's box stays within the loader's 120 x 60.
  EXPECT_TRUE(caption->Bounds().width <= 120 && caption->Bounds().height <= 60);
}

}  // namespace kvtest
