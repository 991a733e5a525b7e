// The window manager: opens and closes the windows of the home game and its dialogs by type
// name over the UI toolkit. A window is made once (from the window-type registry), its package
// added on first need, and cached for every later request; windows opened with ShowWnd also go
// on a back stack so that closing one closes those above it. It also plays the tree-house
// mascot's idle animation every ten seconds and finds components of open windows by path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Step.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Base.h"

namespace BaseFramework {

// What the manager calls on a window type it opens by name. Window classes derive from
// engine::ui::Window and from this.
class IPkgWindow {
 public:
  virtual ~IPkgWindow() = default;
  // The UI package holding the window's content, loaded from "PkgUI/" + that name.
  virtual std::string getPkgName() = 0;
  // The window's component in that package.
  virtual std::string getObjName() = 0;
  // Fills the window with the caller's data (ShowWnd). False: the window has none.
  virtual bool RefreshData(const std::string& content, std::function<void()> callback,
                           const std::string& titleImg, const std::string& Btntitile) {
    (void)content, (void)callback, (void)titleImg, (void)Btntitile;
    return false;
  }
  // The same for dialogs (ShowPopUp).
  virtual bool RefreshData(const std::string& content, std::function<void()> callback,
                           const std::string& titleImg) {
    (void)content, (void)callback, (void)titleImg;
    return false;
  }
};

// What the idle animation needs of the tree-house window ("HomeWindow"), which the home game
// implements.
class IHomeIdleWindow {
 public:
  virtual ~IHomeIdleWindow() = default;
  virtual const std::vector<std::string>& GetAnimationNameList() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual void playAnimation(const std::string& AnimationName) = 0;
};

// The framework's own window types ("AlertView"); the manager registers them when it is made.
// The layers above register theirs the same way, by one explicit call each from the start-up.
void RegisterFrameworkWindows();

// A framework manager: the start-up adds it to "GameMain" under "PkgUIManager"; callers fetch it
// with AppFacade::Instance().GetPkgUIManager().
class PkgUIManager : public Manager {
 public:
  using Window = engine::ui::Window;
  using Callback = std::function<void()>;

  PkgUIManager();
  ~PkgUIManager() override;

  // Shows a window and pushes it on the back stack. RefreshData runs after the show when
  // `content` is not the empty text (std::nullopt counts as not empty). None when the request
  // fails (logged).
  Window* ShowWnd(const std::string& name, const std::optional<std::string>& content = std::string(),
                  Callback callback = {}, const std::string& titleImg = "",
                  const std::string& Btntitile = "");
  // Shows a window without the back stack and without RefreshData.
  Window* ShowLayer(const std::string& name);
  // Shows a dialog from the dialog cache; RefreshData(content, callback, titleImg) for a
  // content that is not empty.
  Window* ShowPopUp(const std::string& name, const std::optional<std::string>& content = std::string(),
                    Callback callback = {}, const std::string& titleImg = "");
  // Closes a window and every window above it on the back stack.
  void DisShowWnd(const std::string& name);
  void HideLayer(const std::string& name);
  void DisShowAllDialog();
  void DisShowDialog(const std::string& name);
  Window* GetWnd(const std::string& typeName) const;
  bool HasWnd(const std::string& name) const;
  Window* CurShowWnd() const { return currentWnd; }
  // "Window/child/.../n": a cached window, a child of its content pane, then child names or,
  // for numbers, the n-th item of a list. None (logged) when any step fails.
  engine::ui::GComponent* GetCompByPath(const std::string& path) const;
  // The parts of such a path.
  static std::vector<std::string> SplitCompPath(const std::string& path);
  // The walk of GetCompByPath below a window's content pane, parts[1] on: each part a child of the
  // component reached, or for a number the item of a list that `item` gives; none when a step leads
  // to no component.
  using ListItem = std::function<engine::ui::GObject*(engine::ui::GList& list, int index)>;
  static engine::ui::GComponent* WalkCompPath(engine::ui::GComponent* pane,
                                              const std::vector<std::string>& parts, const ListItem& item);
  void HideCanvasMask();
  void SetLifeNum(int Num);
  // A step that waits one second once and ends.
  engine::Step back();

  // The home tutorial driver (built by the home game, run through these hooks).
  void CheckGuide(engine::ui::GObject* btnG);
  void ExcuteGuide(int id);

  // Once per frame: the idle animation of the tree-house window (scaled frame time).
  void Update() override;

  // What the layers above fill in at start-up; each may stay empty.
  struct Hooks {
    std::function<void()> showMaskLayer;  // the tutorial's mask layer, focus cleared
    std::function<void()> hideMaskLayer;
    std::function<void(engine::ui::GObject*)> checkGuide;
    std::function<void(int)> excuteGuide;
    std::function<int()> getLifeNum;
    std::function<void(int)> setLifeNum;
  };
  Hooks hooks;

  Window* currentWnd = nullptr;
  Window* currentMsgBox = nullptr;
  Window* currentTips = nullptr;
  bool isGuide = true;
  bool isFirst = true;
  int stepNowForListBtn = 0;
  // Counts the tutorial lines set going (the driver's ExcuteGuide), so a window can tell whether its
  // check brought one on.
  int guideLinesStarted = 0;
  // A line found its target hidden and the tutorial went where a restart would take it; set until a
  // line shows, so a second hidden target waits instead of going round again.
  bool guideRestartedForHidden = false;
  std::map<std::string, int> pkgDict;
  std::vector<Window*> backStack;  // the newest last
  float timeAnima = 10;
  float timeAdd = 0;

  // The caches, in the order the windows were made.
  const std::vector<std::pair<std::string, std::unique_ptr<Window>>>& cacheWndDict() const {
    return cacheWnd_;
  }
  const std::vector<std::pair<std::string, std::unique_ptr<Window>>>& cacheDialogDict() const {
    return cacheDialog_;
  }

 private:
  using Cache = std::vector<std::pair<std::string, std::unique_ptr<Window>>>;
  static Window* Find(const Cache& cache, const std::string& name);
  // Makes the window with its full-screen content; the caller caches it, then shows it.
  std::unique_ptr<Window> MakeWindow(const std::string& name);
  void ShowMaskLayer();

  Cache cacheWnd_;
  Cache cacheDialog_;
};

}  // namespace BaseFramework
