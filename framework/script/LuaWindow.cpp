/*
 * Passes a toolkit window's hooks on to functions in a script's peer table. ConnectLua looks the
 * functions up and keeps references, and each hook reaches them through CallPeer, which hands over
 * the peer table as argument. Dispose closes the toolkit side first, then tells the peer, then
 * lets go of the references.
 */
#include "framework/script/LuaWindow.h"

#include <algorithm>

#include "engine/ui/Widgets.h"
#include "framework/script/LuaBindings.h"

namespace BaseFramework {

void LuaWindow::ConnectLua(engine::script::LuaRef peerTable) {
  auto& lua = ScriptEnvironment::Get().state;
  scriptEnv_ = std::move(peerTable);
  // Looked up here only: a function put into the table afterwards is not seen until ConnectLua
  // runs again.
  _OnInit = lua.Get(scriptEnv_, "OnInit");
  _DoHideAnimation = lua.Get(scriptEnv_, "DoHideAnimation");
  _DoShowAnimation = lua.Get(scriptEnv_, "DoShowAnimation");
  _OnShown = lua.Get(scriptEnv_, "OnShown");
  _OnHide = lua.Get(scriptEnv_, "OnHide");
  _OnDispose = lua.Get(scriptEnv_, "OnDispose");
}

void LuaWindow::CallPeer(const engine::script::LuaRef& fn, const char* what) {
  if (auto* lua = fn.state()) lua->Call(fn, what, scriptEnv_);
}

void LuaWindow::OnInit() {
  CallPeer(_OnInit, "OnInit");
}

void LuaWindow::DoShowAnimation() {
  CallPeer(_DoShowAnimation, "DoShowAnimation");
  Window::DoShowAnimation();
}

void LuaWindow::DoHideAnimation() {
  CallPeer(_DoHideAnimation, "DoHideAnimation");
  Window::DoHideAnimation();
}

void LuaWindow::OnShown() {
  Window::OnShown();
  isShow = true;
  CallPeer(_OnShown, "OnShown");
}

void LuaWindow::OnHide() {
  Window::OnHide();
  isShow = false;
  CallPeer(_OnHide, "OnHide");
}

void LuaWindow::Dispose() {
  Window::Dispose();
  isShow = false;
  // A later Dispose finds this reference cleared and stays silent. The peer table is released last
  // because the call still passes it.
  if (_OnDispose.valid()) {
    CallPeer(_OnDispose, "OnDispose");
    _OnDispose.Reset();
  }
  _OnInit.Reset();
  _DoHideAnimation.Reset();
  _DoShowAnimation.Reset();
  _OnShown.Reset();
  _OnHide.Reset();
  scriptEnv_.Reset();
}

void LuaWindow::CreatMask(float w, float h, float a) {
  engine::ui::GComponent* pane = contentPane();
  if (!pane) return;
  auto mask = std::make_unique<engine::ui::GGraph>();
  // The clamp turns an alpha of 1.5 into opaque black.
  std::string fill = engine::ui::ToHex(engine::ui::Color{0, 0, 0, std::clamp(a, 0.0f, 1.0f)});
  mask->DrawRect(w, h, 0, fill, fill);
  mask->name = "_BgMask";
  mask->touchable = false;
  engine::ui::GObject* added = pane->AddChildAt(std::move(mask), 0);
  // A mask 1000 wide on a pane 800 wide gets x = -100 and overhangs both sides equally.
  added->SetXY((pane->width - w) / 2, (pane->height - h) / 2);
}

void LuaWindow::RemoveMask() {
  engine::ui::GComponent* pane = contentPane();
  if (!pane) return;
  engine::ui::GObject* mask = pane->FindChild("_BgMask");
  if (mask && mask->asGraph()) mask->RemoveFromParent();
}

}  // namespace BaseFramework
