/*
 * These tests pin down how UI trees are built from package descriptions and how the built objects
 * behave. Package text is checked, turned into components, and the resulting children, controllers
 * and lists are then driven directly through their setters. Failures are observed through a null
 * result together with a captured log line, so the wording and number of messages are part of what
 * is tested. Frames are stepped by hand where time matters, and clicks are sent only after the
 * tree has been put into a shown window. The last test covers creating window types by name.
 */
#include "UITestKit.h"
#include "engine/ui/TypingEffect.h"
#include "engine/ui/WindowTypes.h"

namespace kvtest {

TEST_F(UITest, PackageIsReadOnceAndBuildsTheDescribedTree) {
  EXPECT_EQ(UIPackage::AddPackage(KV_FIXTURES_DIR + "/ui/Kit"), UIPackage::GetByName("Kit"));
  // The count must still be 1 after the repeated AddPackage, and again after the second tree is
  // built below: neither goes back to the file.
  EXPECT_EQ(UIPackage::readCount(), 1);

  auto main = Main();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->resourceURL, "ui://Kit/Main");
  auto* panel = main->GetChild("panel")->asCom();
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->x, 10);
  EXPECT_FLOAT_EQ(panel->height, 300);

  // A child made from another component takes its tree, then its own keys.
  GButton* go = panel->GetChild("Btn_1")->asButton();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->resourceURL, "ui://Kit/Btn");
  EXPECT_EQ(go->title(), "Go");
  EXPECT_EQ(go->GetChild("title")->text(), "Go");
  EXPECT_EQ(go->GetChild("icon")->asLoader()->url(), "ui://Kit/star");
  EXPECT_TRUE(go->GetChild("icon")->asLoader()->hasContent());

  EXPECT_EQ(main->GetChild("story")->text(), "[color=#FF3300][b]Hi[/b][/color] 你好");
  // text() keeps the markup as it was set, while VisibleText() drops the tags. The typing test
  // relies on the same split when it counts characters.
  EXPECT_EQ(main->GetChild("story")->asTextField()->VisibleText(), "Hi 你好");
  EXPECT_EQ(main->GetChild("monkey")->asSkeleton()->Length("jump"), 0.92f);
  EXPECT_EQ(main->GetChild("monkey")->asSkeleton()->Length("fly"), -1.f);
  EXPECT_EQ(main->GetChild("bar")->asProgress()->value(), 30);
  EXPECT_EQ(main->GetController("c1")->selectedPage(), "b");

  // Each creation is a fresh tree.
  auto again = Main();
  EXPECT_NE(again->GetChild("panel"), panel);
  EXPECT_EQ(UIPackage::readCount(), 1);
}

TEST_F(UITest, BadPackagesAndUnknownNamesFailWithALogLine) {
  // The capture has to exist before the first call that is expected to log, and it is cleared
  // before each later group of checks.
  engine::LogCapture log;
  EXPECT_EQ(UIPackage::AddPackage(KV_FIXTURES_DIR + "/ui/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot read"));

  struct Case {
    // A fragment of the expected message, not the whole line. Entries such as "C/n: \"x\"" also
    // check that the message names the component, the child and the key.
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"components": {}})", "needs a \"name\""},
      {R"({"name": "B", "components": {"C": {"kind": "spinner"}}})", "unknown kind"},
      {R"({"name": "B", "components": {"C": {"width": "wide"}}})", "C: \"width\" must be a number"},
      {R"({"name": "B", "components": {"C": {"children": [{"name": "n", "x": []}]}}})", "C/n: \"x\""},
      {R"({"name": "B", "components": {"C": {"controllers": [{"name": "k"}]}}})", "needs \"pages\""},
      {R"({"name": "B", "components": {"C": {"transitions": [{"name": "t", "items": [{"property": "spin", "to": 1}]}]}}})",
       "unknown property"},
      {R"({"name": "B", "components": {"C": {"kind": "loader", "fill": "stretchy"}}})", "unknown fill"},
      {R"({"name": "B", "items": [{"name": "p", "scale9Grid": [1, 2]}], "components": {}})", "scale9Grid"},
      {R"({"name": "B", "components": {"C": {"relations": ["sideways"]}}})", "unknown relation"},
      {R"({"name": "B", "components": {"C": {"overflow": "auto"}}})", "unknown overflow"},
      {R"({"name": "B", "components": {"C": {"kind": "text", "autoSize": "grow"}}})", "\"shrink\""},
      {R"({"name": "B", "components": {"C": {"gears": [{"kind": "spin", "controller": "c"}]}}})",
       "known \"kind\""},
      {R"({"name": "B", "components": {"C": {"gears": [{"kind": "xy", "controller": "c", "values": {"a": 3}}]}}})",
       "wrong shape"},
      {R"({"name": "B", "components": {"C": {"gears": [{"kind": "display", "controller": "c"}]}}})",
       "needs \"pages\""},
  };
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy a later one that logs nothing.
    log.Clear();
    EXPECT_EQ(UIPackage::AddPackageFromText(c.text, "bad.json"), nullptr) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.text;
  }

  log.Clear();
  EXPECT_EQ(UIPackage::CreateObject("Kit", "Nope"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("Nope", "Main"), nullptr);
  // One error for the unknown component in a known package, one for the unknown package.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);

  // A component inside itself stops at the depth cap instead of overflowing the stack.
  log.Clear();
  EXPECT_EQ(UIPackage::CreateObject("Kit", "Loop"), nullptr);
  EXPECT_TRUE(log.Contains("nested more than"));
  // The same through a list whose items are the list itself, five a level: fails at once.
  ASSERT_TRUE(UIPackage::AddPackageFromText(
      R"({"name": "Self", "components": {"A": {"kind": "list", "defaultItem": "A", "numItems": 5}}})",
      "self"));
  // Stopping only the branch that reaches the cap would not be enough: with five items a level,
  // ten levels would already mean 5^10, or 9,765,625 objects. The whole creation has to give up.
  EXPECT_EQ(UIPackage::CreateObject("Self", "A"), nullptr);
  EXPECT_NE(UIPackage::CreateObject("Kit", "Main"), nullptr);  // and the next creation is unaffected

  // An unknown icon leaves an empty picture and a warning.
  auto main = Main();
  GLoader* loader = main->GetChild("ld")->asLoader();
  log.Clear();
  loader->SetURL("ui://Kit/nothing");
  EXPECT_FALSE(loader->hasContent());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ui://Kit/nothing"));
  // Here the package itself is unknown; above, the package exists and only the item is missing.
  // Both leave the loader without content.
  loader->SetURL("ui://Nowhere/star");
  EXPECT_FALSE(loader->hasContent());
}

TEST_F(UITest, ChildrenAndControllersAreSeparateNameSpaces) {
  engine::LogCapture log;
  auto main = Main();
  auto* panel = main->GetChild("panel")->asCom();
  // First match by name; by index; by path.
  EXPECT_EQ(panel->GetChild("Btn_1")->text(), "Go");
  // Both buttons are named "Btn_1", so the name finds only the first, and the second needs its
  // index.
  EXPECT_EQ(panel->GetChildAt(1)->text(), "Second");
  EXPECT_EQ(main->GetChildByPath("panel.Btn_1.title")->text(), "Go");
  // Dots and slashes are interchangeable as path separators and lead to the same object.
  EXPECT_EQ(main->GetChildByPath("panel/Btn_1/title"), main->GetChildByPath("panel.Btn_1.title"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

  auto card = UIPackage::CreateComponent("Kit", "Card");
  EXPECT_EQ(card->GetChild("lock")->kind(), ObjectKind::TextField);
  // The card has a text child and a controller that are both called "lock"; neither lookup hides
  // the other.
  EXPECT_EQ(card->GetController("lock")->pageCount(), 2);

  EXPECT_EQ(panel->GetChild("nobody"), nullptr);
  EXPECT_EQ(main->GetChildByPath("panel.nobody.title"), nullptr);
  EXPECT_EQ(panel->GetChildAt(7), nullptr);
  EXPECT_EQ(main->GetController("nobody"), nullptr);
  EXPECT_EQ(main->GetTransition("nobody"), nullptr);
  // One warning for each of the five failed lookups above. The path that breaks at its middle step
  // also warns once, not once per remaining step.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
}

TEST_F(UITest, ControllerSelectsByIndexAndPageAndReportsEveryChange) {
  engine::LogCapture log;
  auto main = Main();
  Controller* c = main->GetController("c1");
  std::vector<std::pair<int, int>> changes;  // (previous, selected)
  c->onChanged.Add([&](Controller& k) { changes.emplace_back(k.previousIndex(), k.selectedIndex()); });

  c->SetSelectedIndex(2);
  c->SetSelectedPage("a");
  c->SetSelectedIndex(0);     // no change, no event
  c->SetSelectedIndex(3);     // out of range
  c->SetSelectedPage("zzz");  // no such page
  EXPECT_EQ(c->selectedIndex(), 0);
  EXPECT_EQ(c->selectedPage(), "a");
  // The controller starts on "b", index 1, so the two real changes are 1 to 2 and 2 to 0. The
  // three rejected or repeated selections add nothing.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 2}, {2, 0}}));
  // Only the bad index and the bad page name warn; selecting the current page again is silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_EQ(c->GetPageIndexByName("c"), 2);
}

TEST_F(UITest, ListRendersInOrderAndReusesItemsWithTheirHandlers) {
  auto main = Main();
  GList* list = main->GetChild("list")->asList();
  std::vector<int> rendered;
  list->itemRenderer = [&](int i, GObject* item) {
    rendered.push_back(i);
    item->asCom()->GetChild("lock")->SetText("card " + std::to_string(i));
  };
  list->SetNumItems(3);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->numChildren(), 3);
  EXPECT_EQ(list->GetChildAt(2)->asCom()->GetChild("lock")->text(), "card 2");
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->y, 60);  // 50 high, 10 apart

  GObject* first = list->GetChildAt(0);
  int clicks = 0;
  first->onClick.Add([&] { ++clicks; });

  rendered.clear();
  list->SetNumItems(0);
  EXPECT_TRUE(rendered.empty());
  // Shrinking moves the items to the pool instead of destroying them, which is why the pointer
  // kept in `first` may still be used below.
  EXPECT_EQ(list->poolSize(), 3);
  list->SetNumItems(4);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list->createdCount(), 4);  // three reused, one new
  bool reusedFirst = false;
  // Looks through all items because the order in which the pool hands them back is not part of the
  // contract.
  for (int i = 0; i < list->numItems(); ++i) reusedFirst |= list->GetChildAt(i) == first;
  EXPECT_TRUE(reusedFirst);

  // A reused item keeps the handlers added before; that is why renderers replace them.
  Window win;
  // A click needs an object on the stage. The move hands over ownership of the tree but leaves its
  // objects in place, so `list` and `first` stay valid.
  win.SetContentPane(std::move(main));
  win.Show();
  EXPECT_TRUE(UIHarness::Click(first));
  EXPECT_EQ(clicks, 1);

  // Item clicks reach the list's onClickItem, then bubble on.
  GObject* clickedItem = nullptr;
  list->onClickItem.Add([&](EventContext& e) { clickedItem = e.item; });
  // The click lands on a button inside the fourth card, yet the event's item is the card itself,
  // the list's direct child.
  EXPECT_TRUE(UIHarness::Click(list->GetChildAt(3)->asCom()->GetChild("go")));
  EXPECT_EQ(clickedItem, list->GetChildAt(3));
}

TEST_F(UITest, CoordinatesFollowPositionsScalesPivotsAndRotations) {
  GComponent a, b;
  a.SetXY(100, 50);
  a.SetSize(200, 100);
  a.SetScale(2, 2);
  auto child = std::make_unique<GObject>();
  child->SetXY(10, 10);
  child->SetSize(20, 20);
  GObject* c = a.AddChild(std::move(child));
  Vec2 g = c->LocalToGlobal({0, 0});
  // The parent's scale applies to the child's offset: 100 + 10 * 2 = 120, and 50 + 10 * 2 = 70.
  EXPECT_FLOAT_EQ(g.x, 120);
  EXPECT_FLOAT_EQ(g.y, 70);
  Vec2 back = c->GlobalToLocal(g);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  // A quarter turn clockwise about the centre, as an anchor.
  b.SetSize(100, 50);
  // With the pivot as anchor, SetXY places the centre, here at (300, 300). The corner tested below
  // lies (50, -25) from it; the turn makes that (25, 50), giving (325, 350).
  b.SetPivot(0.5f, 0.5f, true);
  b.SetXY(300, 300);
  b.rotation = 90;
  Vec2 corner = b.LocalToGlobal({100, 0});  // top-right goes to bottom-right... of the turned box
  EXPECT_NEAR(corner.x, 325, 1e-3);
  EXPECT_NEAR(corner.y, 350, 1e-3);

  // A rectangle of one chain in the space of another.
  Rect r = c->TransformRect({0, 0, 20, 20}, &b);
  // The child covers (120, 70) to (160, 110) globally, which in b's space is (-180, 205) to (-140,
  // 165). The turn decides which corner ends up leftmost, hence the minimum on both sides.
  Vec2 expect = b.GlobalToLocal({120, 70});
  EXPECT_NEAR(std::min(r.x, r.x + r.width), std::min(expect.x, b.GlobalToLocal({160, 110}).x), 1e-3);
  EXPECT_NEAR(r.width, 40, 1e-3);
  EXPECT_NEAR(r.height, 40, 1e-3);
}

TEST_F(UITest, RootScalesTheDesignSizeToTheScreenWidth) {
  GRoot& root = GRoot::inst();
  root.SetContentScaleFactor(720, 1280, ScreenMatchMode::MatchWidth);
  root.SetScreenSize(1080, 1920);
  // 1080 / 720 = 1.5, and the height follows from the same factor: 1920 / 1.5 = 1280, later 2400 /
  // 1.5 = 1600.
  EXPECT_FLOAT_EQ(root.contentScaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(root.width(), 720);
  EXPECT_FLOAT_EQ(root.height(), 1280);
  root.SetScreenSize(1080, 2400);  // a tall phone: same width, more height
  EXPECT_FLOAT_EQ(root.width(), 720);
  EXPECT_FLOAT_EQ(root.height(), 1600);
  EXPECT_FLOAT_EQ(root.ScreenToRoot({540, 1200}).y, 800);
  EXPECT_FLOAT_EQ(root.RootToScreen({360, 800}).x, 540);
  // The screen height stays in pixels, unlike height(), which is in design units.
  EXPECT_FLOAT_EQ(root.screenHeight(), 2400);
}

TEST_F(UITest, TypingRevealsVisibleCharactersOnlyAndANewEffectTakesOver) {
  auto main = Main();
  GTextField* story = main->GetChild("story")->asTextField();
  TypingEffect typing(story);
  ASSERT_TRUE(typing.Start());
  // Start hides the whole text at once; each Print then reveals one visible character.
  EXPECT_EQ(story->ShownText(), "");
  EXPECT_EQ(typing.remaining(), 5);  // "Hi 你好": tags are not typed
  EXPECT_TRUE(typing.Print());
  EXPECT_TRUE(typing.Print());
  EXPECT_EQ(story->ShownText(), "Hi");
  EXPECT_EQ(story->text(), "[color=#FF3300][b]Hi[/b][/color] 你好");

  typing.PrintAll(0.03f);
  EXPECT_EQ(story->ShownText(), "Hi");  // never inside the call
  UIHarness::StepFrames(1, 0.03);
  EXPECT_EQ(story->ShownText(), "Hi ");
  engine::Time::SetTimeScale(0);  // typing runs on unscaled time
  UIHarness::StepFrames(2, 0.03);
  // Two frames reveal the last two characters although scaled time stands still.
  EXPECT_EQ(story->ShownText(), "Hi 你好");
  EXPECT_FALSE(typing.typing());
  // The time scale is shared state, so it is put back before anything else runs.
  engine::Time::SetTimeScale(1);

  TypingEffect first(story), second(story);
  first.Start();
  second.Start();
  // Starting the second effect on the same field ends the first one's hold, so its Print reports
  // false and reveals nothing.
  EXPECT_FALSE(first.Print());
  EXPECT_TRUE(second.Print());
  second.Cancel();
  // -1 means no typing limit: Cancel shows the full text even though only one character had been
  // typed.
  EXPECT_EQ(story->typedCount(), -1);
  EXPECT_EQ(story->ShownText(), "Hi 你好");
}

// Adds nothing to Window; a type of its own lets the cast below tell it from a plain Window.
class RegisteredWindow : public Window {};

TEST(WindowTypesTest, CreatesRegisteredTypesByName) {
  EXPECT_TRUE(WindowTypes::Register<RegisteredWindow>("RegisteredWindow"));
  EXPECT_TRUE(WindowTypes::Has("RegisteredWindow"));
  auto w = WindowTypes::Create("RegisteredWindow");
  // The cast also gives null for a null window, so this covers a failed creation too.
  EXPECT_NE(dynamic_cast<RegisteredWindow*>(w.get()), nullptr);
  EXPECT_EQ(WindowTypes::Create("NoSuchWindow"), nullptr);
}

}  // namespace kvtest
