/*
 * Opens, caches and hides windows by type name. Each show call raises the mask layer, looks the
 * name up in one of two caches and, on a miss, has MakeWindow build the window before storing and
 * showing it. The caches own the windows, while backStack and currentWnd hold plain pointers into
 * them; entries leave the caches only in the destructor, so hiding a window does not invalidate
 * those pointers. RefreshData follows the show when there is content to pass. Mask, guide and life
 * count are reached through optional hooks.
 */
#include "framework/ui/PkgUIManager.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/WindowTypes.h"
#include "framework/ui/AlertView.h"
#include "framework/util/Util.h"

namespace BaseFramework {

using engine::Log;
using engine::ui::GComponent;
using engine::ui::GRoot;
using engine::ui::UIPackage;

namespace {

// A path part names a list index when the framework's own number test accepts it.
bool IsIndex(const std::string& text, int& value) {
  // std::stoi throws on text that is not a number, so the test has to come first; on false, value
  // is left untouched.
  if (!Util::IsNumberic(text)) return false;
  value = std::stoi(text);  // in range: the test above checked it
  return true;
}
}  // namespace

PkgUIManager::PkgUIManager() {
  RegisterFrameworkWindows();
}

void RegisterFrameworkWindows() {
  // The name given here is the one callers pass to ShowWnd or ShowPopUp, and it also becomes the
  // cache key.
  engine::ui::WindowTypes::Register<AlertView>("AlertView");
}

// Dialogs are destroyed before windows, and each cache from its newest entry to its oldest.
PkgUIManager::~PkgUIManager() {
  // Windows go before the caches they stand in, without hooks.
  backStack.clear();
  currentWnd = nullptr;
  while (!cacheDialog_.empty()) cacheDialog_.pop_back();
  while (!cacheWnd_.empty()) cacheWnd_.pop_back();
}

// The result stays valid when the cache grows, because the vector moves the unique_ptr and not the
// window.
PkgUIManager::Window* PkgUIManager::Find(const Cache& cache, const std::string& name) {
  for (auto& [n, w] : cache)
    if (n == name) return w.get();
  return nullptr;
}

void PkgUIManager::ShowMaskLayer() {
  if (hooks.showMaskLayer) hooks.showMaskLayer();
}

// Works through type, contract, package and component in that order. Any failure is logged and
// returns null with nothing cached, so the next request for the name tries again from the start.
std::unique_ptr<PkgUIManager::Window> PkgUIManager::MakeWindow(const std::string& name) {
  auto win = engine::ui::WindowTypes::Create(name);
  if (!win) {
    Log::Error("PkgUIManager: no window type \"", name, "\"");
    return nullptr;
  }
  // IPkgWindow is no base of Window, so only a dynamic_cast can reach it from the window pointer.
  auto* contract = dynamic_cast<IPkgWindow*>(win.get());
  if (!contract) {
    Log::Error("PkgUIManager: invalid cast: \"", name, "\" has no getPkgName/getObjName");
    return nullptr;
  }
  const std::string pkgName = contract->getPkgName();
  const std::string objName = contract->getObjName();
  // The package is recorded only after it was added, so a failed load is retried and a successful
  // one is not repeated.
  if (!pkgDict.count(pkgName)) {
    if (!UIPackage::AddPackage("PkgUI/" + pkgName)) {
      Log::Error("PkgUIManager: package \"PkgUI/", pkgName, "\" for \"", name, "\" cannot be loaded");
      return nullptr;
    }
    pkgDict[pkgName] = 1;
  }
  auto pane = UIPackage::CreateComponent(pkgName, objName);
  if (!pane) {
    Log::Error("PkgUIManager: no component \"", objName, "\" in \"", pkgName, "\" for \"", name, "\"");
    return nullptr;
  }
  win->SetContentPane(std::move(pane));
  // Full screen, top at 0; it follows later changes of the screen size.
  win->MakeFullScreen();
  return win;
}

PkgUIManager::Window* PkgUIManager::ShowWnd(const std::string& name,
                                            const std::optional<std::string>& content, Callback callback,
                                            const std::string& titleImg, const std::string& Btntitile) {
  ShowMaskLayer();
  Window* win = Find(cacheWnd_, name);
  if (win) {
    // A cached window is pushed without removing its earlier entry, so it can stand on the stack
    // more than once; DisShowWnd stops at the topmost one.
    backStack.push_back(win);
    win->Show();
  } else {
    auto made = MakeWindow(name);
    if (!made) return nullptr;
    win = made.get();
    // Cached, pushed and current before its first show, so that its hooks find it and a window
    // opened from them lands above it on the back stack.
    backStack.push_back(win);
    cacheWnd_.emplace_back(name, std::move(made));
    currentWnd = win;
    win->Show();
  }
  // An empty optional is unequal to an empty string. ShowWnd("X") therefore skips RefreshData,
  // while ShowWnd("X", std::nullopt) calls it with "" from value_or.
  if (content != std::string()) {
    auto* contract = dynamic_cast<IPkgWindow*>(win);
    // On false the caller gets null, yet the window stays shown, cached and on the back stack.
    if (!contract || !contract->RefreshData(content.value_or(""), std::move(callback), titleImg, Btntitile)) {
      Log::Error("PkgUIManager: \"", name, "\" has no RefreshData(content, callback, titleImg, Btntitile)");
      return nullptr;
    }
  }
  return win;
}

// Shares the window cache with ShowWnd, so a window made by either call is reused by the other.
PkgUIManager::Window* PkgUIManager::ShowLayer(const std::string& name) {
  ShowMaskLayer();
  if (Window* win = Find(cacheWnd_, name)) {
    Log::Debug("Use Cache");
    win->Show();
    return win;
  }
  auto made = MakeWindow(name);
  if (!made) return nullptr;
  Window* win = made.get();
  cacheWnd_.emplace_back(name, std::move(made));
  currentWnd = win;
  win->Show();
  return win;
}

// Dialogs have their own cache: the same name opened here and with ShowWnd gives two separate
// windows.
PkgUIManager::Window* PkgUIManager::ShowPopUp(const std::string& name,
                                              const std::optional<std::string>& content, Callback callback,
                                              const std::string& titleImg) {
  ShowMaskLayer();
  Window* win = Find(cacheDialog_, name);
  if (win) {
    Log::Debug("Use Cache");
    win->Show();
  } else {
    auto made = MakeWindow(name);
    if (!made) return nullptr;
    win = made.get();
    cacheDialog_.emplace_back(name, std::move(made));
    currentWnd = win;
    win->Show();
  }
  if (content != std::string()) {
    auto* contract = dynamic_cast<IPkgWindow*>(win);
    // Three arguments select the dialog overload of RefreshData. Its default returns false, so a
    // type that overrides only the four-argument form fails here when content is passed.
    if (!contract || !contract->RefreshData(content.value_or(""), std::move(callback), titleImg)) {
      Log::Error("PkgUIManager: \"", name, "\" has no RefreshData(content, callback, titleImg)");
      return nullptr;
    }
  }
  return win;
}

// With A, B, C on the stack, closing B hides and removes C, removes B, makes A current and then
// hides B. A target that is not on the stack, such as one opened by ShowLayer, causes the whole
// stack to be hidden and emptied first.
void PkgUIManager::DisShowWnd(const std::string& name) {
  Window* target = Find(cacheWnd_, name);
  if (!target) {
    Log::Warning("没有找到:", name);
    return;
  }
  while (!backStack.empty()) {
    Window* top = backStack.back();
    if (top == target) {
      backStack.pop_back();
      if (!backStack.empty() && backStack.back()) currentWnd = backStack.back();
      break;
    }
    top->Hide();
    // The hide's hooks may have changed the stack: take this window's topmost entry off.
    for (auto it = backStack.rbegin(); it != backStack.rend(); ++it) {
      if (*it == top) {
        // base() of a reverse iterator points one element further on, so the iterator is advanced
        // once to erase the element it names.
        backStack.erase(std::next(it).base());
        break;
      }
    }
  }
  // Hidden last, when the stack and currentWnd already describe the state without it, so hooks run
  // by this hide see that state.
  target->Hide();
}

void PkgUIManager::HideLayer(const std::string& name) {
  if (Window* win = Find(cacheWnd_, name)) {
    win->Hide();
    return;
  }
  Log::Warning("没有找到:", name);
}

void PkgUIManager::DisShowAllDialog() {
  // A dialog's hide may open another one: walk a copy.
  std::vector<Window*> dialogs;
  for (auto& [n, w] : cacheDialog_) dialogs.push_back(w.get());
  for (Window* w : dialogs) w->Hide();
}

void PkgUIManager::DisShowDialog(const std::string& name) {
  if (Window* win = Find(cacheDialog_, name)) {
    win->Hide();
    return;
  }
  Log::Error("没有找到:", name);
}

PkgUIManager::Window* PkgUIManager::GetWnd(const std::string& typeName) const {
  return Find(cacheWnd_, typeName);
}

bool PkgUIManager::HasWnd(const std::string& name) const {
  return Find(cacheWnd_, name) != nullptr;
}

// Empty parts are kept: "A//b" gives "A", "", "b", and an empty path gives one empty part, which
// GetCompByPath then rejects as too short.
std::vector<std::string> PkgUIManager::SplitCompPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// For "Home/list/2/icon", parts[0] is skipped as the window's name, "list" is a child of the pane,
// "2" goes to item as an index, and "icon" is a child of that item. parts[1] is taken as a child
// name even when it is a number.
GComponent* PkgUIManager::WalkCompPath(GComponent* pane, const std::vector<std::string>& parts,
                                       const ListItem& item) {
  if (!pane || parts.size() < 2) return nullptr;
  GComponent* comp = nullptr;
  if (engine::ui::GObject* child = pane->GetChild(parts[1])) comp = child->asCom();
  for (size_t i = 2; i < parts.size() && comp; ++i) {
    int index = 0;
    engine::ui::GObject* next = nullptr;
    if (IsIndex(parts[i], index)) {
      engine::ui::GList* list = comp->asList();
      // A number under something that is not a list, or an empty item function, ends the walk with
      // null.
      next = list && item ? item(*list, index) : nullptr;
    } else {
      next = comp->GetChild(parts[i]);
    }
    // The last part must be a component as well; a plain object there gives null.
    comp = next ? next->asCom() : nullptr;
  }
  return comp;
}

GComponent* PkgUIManager::GetCompByPath(const std::string& path) const {
  const std::vector<std::string> parts = SplitCompPath(path);
  if (parts.size() < 2) {
    Log::Error("GetCompByPath: \"", path, "\" needs a window and a child");
    return nullptr;
  }
  // Only the window cache is searched, so components of dialogs opened with ShowPopUp are not
  // found.
  Window* win = GetWnd(parts[0]);
  if (!win || !win->contentPane()) {
    Log::Error("GetCompByPath: no window \"", parts[0], "\" for \"", path, "\"");
    return nullptr;
  }
  GComponent* comp = WalkCompPath(win->contentPane(), parts,
                                  [](engine::ui::GList& list, int index) { return list.GetChildAt(index); });
  if (!comp) Log::Error("GetCompByPath: \"", path, "\" leads to no component");
  return comp;
}

void PkgUIManager::HideCanvasMask() {
  if (hooks.hideMaskLayer) hooks.hideMaskLayer();
}

// Num is a change and not the new count: when getLifeNum gives 3, SetLifeNum(-1) sets 2. Without
// getLifeNum the count starts from 0.
void PkgUIManager::SetLifeNum(int Num) {
  if (!hooks.setLifeNum) return;
  hooks.setLifeNum(Num + (hooks.getLifeNum ? hooks.getLifeNum() : 0));
}

engine::Step PkgUIManager::back() {
  co_await engine::WaitSeconds{1};
}

void PkgUIManager::CheckGuide(engine::ui::GObject* btnG) {
  if (hooks.checkGuide) hooks.checkGuide(btnG);
}

void PkgUIManager::ExcuteGuide(int id) {
  if (hooks.excuteGuide) hooks.excuteGuide(id);
}

void PkgUIManager::Update() {
  timeAdd += engine::Time::deltaTime();
  if (timeAdd <= timeAnima) return;
  // Reset before the checks below, so a hidden or busy window waits another full interval and an
  // error is logged once per interval, not on every frame. The excess is dropped: 10.02 becomes 0,
  // not 0.02.
  timeAdd = 0;
  Window* home = GetWnd("HomeWindow");
  if (!home) return;
  auto* idle = dynamic_cast<IHomeIdleWindow*>(home);
  if (!idle) {
    Log::Error("PkgUIManager: invalid cast: \"HomeWindow\" has no idle animations");
    return;
  }
  if (!home->isShowing() || idle->IsPlaying()) return;
  const auto& names = idle->GetAnimationNameList();
  // The draw from Range(0, 3) below needs at least three names.
  if (names.size() < 3) {
    Log::Error("PkgUIManager: \"HomeWindow\" has fewer than three idle animations");
    return;
  }
  idle->playAnimation(names[engine::App::Current().random().Range(0, 3)]);
}

}  // namespace BaseFramework
