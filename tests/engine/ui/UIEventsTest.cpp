#include "UITestKit.h"

namespace kvtest {

// A window holding the fixture's "Main" as its content pane.
std::unique_ptr<Window> MainWindow() {
  auto w = std::make_unique<Window>();
  w->SetContentPane(UIPackage::CreateComponent("Kit", "Main"));
  w->name = "main";
  return w;
}

TEST_F(UITest, ClickBubblesChildFirstToTheWindowUntilStopped) {
  auto win = MainWindow();
  win->Show();
  GComponent* pane = win->contentPane();
  GComponent* panel = pane->GetChild("panel")->asCom();
  GObject* button = panel->GetChild("Btn_1");
  GObject* title = button->asCom()->GetChild("title");

  std::vector<std::string> order;
  button->onClick.Add([&](EventContext& e) { order.push_back("button1:" + e.initiator->name); });
  button->onClick.Add([&] { order.push_back("button2"); });
  panel->onClick.Add([&](EventContext& e) {
    order.push_back("panel");
    // The chain was taken before the first handler: hiding an ancestor does not cut it.
    pane->visible = false;
    (void)e;
  });
  pane->onClick.Add([&] { order.push_back("pane"); });
  win->onClick.Add([&] { order.push_back("window"); });

  EXPECT_TRUE(UIHarness::Click(title));
  EXPECT_EQ(order, (std::vector<std::string>{"button1:title", "button2", "panel", "pane", "window"}));

  // Stop: the other handlers of the same object still run, no ancestor does.
  pane->visible = true;
  order.clear();
  button->onClick.Set([&](EventContext& e) {
    order.push_back("set");
    e.StopPropagation();
  });
  button->onClick.Add([&] { order.push_back("after"); });
  EXPECT_TRUE(UIHarness::ClickPath(pane, "panel/Btn_1"));
  EXPECT_EQ(order, (std::vector<std::string>{"set", "after"}));

  order.clear();
  button->onClick.Clear();
  EXPECT_TRUE(UIHarness::Click(button));
  EXPECT_EQ(order, (std::vector<std::string>{"panel", "pane", "window"}));
}

TEST_F(UITest, HiddenUntouchableAndGrayedObjectsGetNoClick) {
  struct Case {
    const char* what;
    std::function<void(GComponent* panel, GObject* button)> make;
  };
  const Case cases[] = {
      {"hidden", [](GComponent*, GObject* b) { b->visible = false; }},
      {"hidden parent", [](GComponent* p, GObject*) { p->visible = false; }},
      {"untouchable", [](GComponent*, GObject* b) { b->touchable = false; }},
      {"untouchable parent", [](GComponent* p, GObject*) { p->touchable = false; }},
      {"grayed", [](GComponent*, GObject* b) { b->grayed = true; }},
      {"not enabled", [](GComponent*, GObject* b) { b->SetEnabled(false); }},
      {"hidden group",
       [](GComponent* p, GObject* b) {
         auto g = std::make_unique<GGroup>();
         b->group = static_cast<GGroup*>(p->AddChild(std::move(g)));
         b->group->visible = false;
       }},
  };
  for (const Case& c : cases) {
    auto win = MainWindow();
    win->Show();
    GComponent* panel = win->contentPane()->GetChild("panel")->asCom();
    GObject* button = panel->GetChild("Btn_1");
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Vec2 centre = button->LocalToGlobal({50, 20});
    c.make(panel, button);
    EXPECT_FALSE(UIHarness::Click(button)) << c.what;
    EXPECT_NE(GRoot::inst().HitTest(centre), button) << c.what;
    UIHarness::ClickAt(centre.x, centre.y);
    EXPECT_EQ(clicks, 0) << c.what;
  }

  // `enabled` again: touchable and no longer grayed.
  auto win = MainWindow();
  win->Show();
  GObject* button = win->contentPane()->GetChildByPath("panel.Btn_1");
  button->SetEnabled(false);
  button->SetEnabled(true);
  EXPECT_FALSE(button->grayed);
  EXPECT_TRUE(UIHarness::Click(button));

  // Not on the stage: no click either.
  win->Hide();
  EXPECT_FALSE(UIHarness::Click(button));
}

TEST_F(UITest, HitTestFindsTheTopmostTouchableObjectAcrossWindowsAndPopups) {
  auto below = MainWindow();
  auto above = std::make_unique<Window>();
  // A cover over the whole screen that only blocks with its backdrop pieces: a tap in the
  // cut-out reaches the window beneath.
  auto cover = std::make_unique<GComponent>();
  cover->SetSize(720, 1280);
  cover->opaque = false;
  auto backdrop = std::make_unique<GGraph>();
  backdrop->name = "backdrop";
  backdrop->DrawRect(720, 300, 0, "#000000", "#00000080");
  backdrop->SetXY(0, 900);
  cover->AddChild(std::move(backdrop));
  above->SetContentPane(std::move(cover));
  below->Show();
  above->Show();

  GObject* button = below->contentPane()->GetChildByPath("panel.Btn_1");
  Vec2 p = button->LocalToGlobal({50, 5});
  GObject* hit = GRoot::inst().HitTest(p);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(button == hit || button->asCom()->IsAncestorOf(hit));
  EXPECT_EQ(GRoot::inst().HitTest({100, 1000})->name, "backdrop");
  // An untouchable text leaves the tap to its parent.
  auto card = UIPackage::CreateComponent("Kit", "Card");
  GComponent* cardRaw = static_cast<GComponent*>(below->contentPane()->AddChild(std::move(card)));
  cardRaw->SetXY(400, 600);
  EXPECT_EQ(GRoot::inst().HitTest({410, 610}), cardRaw);

  // Windows shown later are above; showing a shown window brings it to the front.
  below->Show();
  EXPECT_EQ(GRoot::inst().topWindow(), below.get());
  EXPECT_EQ(GRoot::inst().HitTest({100, 1000})->window(), below.get());

  // A pop-up stands above every window and closes on a tap outside it.
  auto popup = std::make_unique<GComponent>();
  popup->SetSize(100, 100);
  popup->SetXY(600, 1100);
  GRoot::inst().ShowPopup(popup.get());
  EXPECT_EQ(GRoot::inst().HitTest({650, 1150}), popup.get());
  EXPECT_TRUE(UIHarness::ClickAt(10, 10));
  EXPECT_FALSE(GRoot::inst().hasAnyPopup());
  EXPECT_EQ(GRoot::inst().HitTest({650, 1150})->window(), below.get());
}

TEST_F(UITest, BringToFrontOnClickCanBeSwitchedOff) {
  auto a = MainWindow();
  auto b = std::make_unique<Window>();
  auto small = std::make_unique<GComponent>();
  small->SetSize(100, 100);
  b->SetContentPane(std::move(small));
  a->Show();
  b->Show();
  EXPECT_EQ(GRoot::inst().topWindow(), b.get());
  UIHarness::ClickAt(500, 500);  // only `a` is there
  EXPECT_EQ(GRoot::inst().topWindow(), a.get());
  b->Show();
  a->bringToFontOnClick = false;
  UIHarness::ClickAt(500, 500);
  EXPECT_EQ(GRoot::inst().topWindow(), b.get());
}

TEST_F(UITest, QueuedTapsAreHandledAtTheNextFrameInScreenPixels) {
  GRoot::inst().SetScreenSize(1440, 2560);
  auto win = MainWindow();
  win->Show();
  int clicks = 0;
  GObject* button = win->contentPane()->GetChildByPath("panel.Btn_1");
  button->onClick.Add([&] { ++clicks; });
  Vec2 p = button->LocalToGlobal({50, 20});
  GRoot::inst().QueueTap({p.x * 2, p.y * 2});
  EXPECT_EQ(clicks, 0);
  UIHarness::StepFrames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, CheckButtonsToggleOnClick) {
  auto win = MainWindow();
  win->Show();
  GButton* check = win->contentPane()->GetChildByPath("panel.check")->asButton();
  bool seen = false;
  check->onClick.Add([&] { seen = check->selected; });
  UIHarness::Click(check);
  EXPECT_TRUE(seen);
  UIHarness::Click(check);
  EXPECT_FALSE(check->selected);
}

TEST_F(UITest, WindowHooksRunInOrderOnceAndReentrantly) {
  std::vector<std::string> journal;
  JournalWindow a("A", &journal), b("B", &journal);
  a.Show();
  a.Show();  // showing: to the front, no hooks
  a.Hide();
  a.Hide();  // hidden: no hooks
  a.Show();  // OnInit only once
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A.OnInit", "A.DoShowAnimation", "A.OnShown", "A.DoHideAnimation",
                                      "A.OnHide", "A.DoShowAnimation", "A.OnShown"}));

  // A window shown from inside another's hook, and hiding the first from its own OnShown.
  journal.clear();
  a.Hide();
  journal.clear();
  a.onShown = [&] { b.Show(); };
  b.onShown = [&] { a.Hide(); };
  a.Show();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A.DoShowAnimation", "A.OnShown", "B.OnInit", "B.DoShowAnimation",
                                      "B.OnShown", "A.DoHideAnimation", "A.OnHide"}));
  EXPECT_FALSE(a.isShowing());
  EXPECT_TRUE(b.isShowing());
  EXPECT_EQ(GRoot::inst().Windows(), (std::vector<Window*>{&b}));

  // Hiding itself inside OnInit skips the show animation.
  journal.clear();
  JournalWindow c("C", &journal);
  c.onInit = [&] { c.Hide(); };
  c.Show();
  EXPECT_EQ(journal, (std::vector<std::string>{"C.OnInit", "C.DoHideAnimation", "C.OnHide"}));
  EXPECT_FALSE(c.isShowing());

  // A destroyed window leaves the root without hooks.
  {
    JournalWindow d("D", &journal);
    d.Show();
  }
  EXPECT_EQ(GRoot::inst().Windows(), (std::vector<Window*>{&b}));
}

TEST_F(UITest, HandlerMayDestroyTheObjectItRunsOn) {
  auto win = MainWindow();
  win->Show();
  GComponent* panel = win->contentPane()->GetChild("panel")->asCom();
  GObject* button = panel->GetChild("Btn_1");
  int later = 0;
  button->onClick.Add([&] { button->RemoveFromParent(); });
  button->onClick.Add([&] { ++later; });
  panel->onClick.Add([&] { ++later; });
  EXPECT_TRUE(UIHarness::Click(button));
  EXPECT_EQ(later, 1);  // the gone button's own handlers stop; its parent still hears the click
  EXPECT_EQ(panel->GetChild("Btn_1")->text(), "Second");
}

}  // namespace kvtest

namespace kvtest {

TEST_F(UITest, PopupsThatAreGoneOrInsideHiddenWindowsTakeNoTaps) {
  // A destroyed pop-up no longer counts.
  auto loose = std::make_unique<GComponent>();
  loose->SetSize(100, 100);
  GRoot::inst().ShowPopup(loose.get());
  EXPECT_TRUE(GRoot::inst().hasAnyPopup());
  loose.reset();
  EXPECT_FALSE(GRoot::inst().hasAnyPopup());
  EXPECT_TRUE(GRoot::inst().Popups().empty());

  // A pop-up that is a child of a window: tappable while the window shows, not once it is hidden.
  auto win = MainWindow();
  win->Show();
  auto owned = std::make_unique<GComponent>();
  owned->name = "reward";
  owned->SetSize(100, 100);
  owned->SetXY(600, 1100);
  GComponent* reward = static_cast<GComponent*>(win->contentPane()->AddChild(std::move(owned)));
  int taps = 0;
  reward->onClick.Add([&] { ++taps; });
  GRoot::inst().ShowPopup(reward);
  EXPECT_TRUE(UIHarness::ClickAt(650, 1150));
  EXPECT_EQ(taps, 1);
  win->Hide();
  EXPECT_EQ(GRoot::inst().HitTest({650, 1150}), nullptr);
  EXPECT_FALSE(UIHarness::ClickAt(650, 1150));
  EXPECT_FALSE(UIHarness::Click(reward));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(GRoot::inst().hasAnyPopup());  // still open: it shows again with its window
  win->Show();
  EXPECT_TRUE(UIHarness::ClickAt(650, 1150));
  EXPECT_EQ(taps, 2);
}

}  // namespace kvtest
