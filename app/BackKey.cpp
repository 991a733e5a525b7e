#include "app/BackKey.h"

#include <string>
#include <vector>

#include "app/HeroScene.h"
#include "app/Match3Game.h"
#include "engine/core/Log.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/pages/PageWindow.h"
#include "home/DecorSceneWindow.h"
#include "home/GuideView.h"

namespace kelvarrow {
namespace {

using engine::ui::GObject;
using engine::ui::GRoot;
using engine::ui::Vec2;
using engine::ui::Window;

const Window* WindowOf(const GObject* o) {
  for (; o; o = o->parent())
    if (auto* w = dynamic_cast<const Window*>(o)) return w;
  return nullptr;
}

// The child at a path of names below `pane`, without the warnings of a missing optional child.
GObject* AtPath(engine::ui::GComponent* pane, const std::string& path) {
  GObject* at = pane;
  for (size_t start = 0; at;) {
    const size_t slash = path.find('/', start);
    engine::ui::GComponent* com = at->asCom();
    at = com ? com->FindChild(
                   path.substr(start, slash == std::string::npos ? std::string::npos : slash - start))
             : nullptr;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

Vec2 Centre(const GObject& o) {
  return o.LocalToGlobal({o.width / 2, o.height / 2});
}

// The first of the window's back controls that shows: on the stage, visible and touchable, its centre
// on the screen (a panel parked off screen is not open).
GObject* ShownBackControl(const Window& win) {
  GRoot& root = GRoot::inst();
  if (!win.contentPane()) return nullptr;
  for (const std::string& path : win.backPaths) {
    GObject* control = AtPath(win.contentPane(), path);
    if (!control || !root.IsClickable(control)) continue;
    const Vec2 c = Centre(*control);
    if (c.x < 0 || c.y < 0 || c.x >= root.width() || c.y >= root.height()) continue;
    return control;
  }
  return nullptr;
}

// Presses the control as a tap on it would. Something of another window over its centre (the
// tutorial's mask pointing elsewhere, a dialog) keeps the key from it; a part of its own window over
// it (a drawer over the backdrop that closes it) does not.
BackKeyResult Press(GObject& control) {
  GRoot& root = GRoot::inst();
  const Vec2 c = Centre(control);
  GObject* hit = root.HitTest(c);
  if (!hit || WindowOf(hit) != WindowOf(&control)) {
    engine::Log::Debug("back key: \"", control.name, "\" is covered; nothing closes");
    return BackKeyResult::Blocked;
  }
  for (const GObject* o = hit; o; o = o->parent())
    if (o == &control) {
      root.Tap(c);
      return BackKeyResult::Pressed;
    }
  root.Click(&control);
  return BackKeyResult::Pressed;
}

}  // namespace

BackKeyResult PressBackKey() {
  if (!LevelLeavesBackKey()) return BackKeyResult::Ignored;
  const std::vector<Window*> windows = GRoot::inst().Windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* win = *it;
    if (!win->isShowing() || !win->visible) continue;
    if (dynamic_cast<GuideView*>(win)) continue;  // the tutorial layer has no back of its own
    const bool heroPage = win->name.rfind(Qz::PageWindow::kNamePrefix, 0) == 0;
    // Only the home's windows and dialogs and the hero pages' have a back (a HUD or the start view
    // have none, or their own).
    if (!heroPage && !dynamic_cast<BaseFramework::IPkgWindow*>(win)) continue;
    if (GObject* control = ShownBackControl(*win)) return Press(*control);
    if (dynamic_cast<IHomeSceneWindow*>(win)) return BackKeyResult::Quit;
    // A hero page's window with nothing open on it: the page's own back.
    if (heroPage) break;
    // A window or dialog with no close showing waits for its own buttons.
    return BackKeyResult::Ignored;
  }
  return PressHeroBack() ? BackKeyResult::Pressed : BackKeyResult::Ignored;
}

}  // namespace kelvarrow
