// A toolkit window whose hooks are answered by a script's peer table. Made by scripts with
// UI.NewWindow(contentPane, peer) or by the host with ConnectLua. Inert until ConnectLua; after
// Dispose its callbacks and the peer table are gone.
//
// Peer functions (each optional, each given the peer table): OnInit (replaces the toolkit's own
// initialisation), DoShowAnimation and DoHideAnimation (before the toolkit's own), OnShown and
// OnHide (after the toolkit's handling and the isShow flag), OnDispose (once, then cleared).
#pragma once

#include "engine/script/LuaState.h"
#include "engine/ui/Window.h"

namespace BaseFramework {

class LuaWindow : public engine::ui::Window {
 public:
  // Keeps the peer table and takes its functions.
  void ConnectLua(engine::script::LuaRef peerTable);

  // A background mask: a w x h rectangle graph filled (and outlined) black at alpha a, centred,
  // named "_BgMask", not touchable, at the bottom of the content pane.
  void CreatMask(float w, float h, float a);
  // Removes and disposes of the content pane's "_BgMask" when it is a graph.
  void RemoveMask();

  void Dispose() override;
  bool isShow = false;
  const engine::script::LuaRef& scriptEnv() const { return scriptEnv_; }

 protected:
  void OnInit() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void CallPeer(const engine::script::LuaRef& fn, const char* what);
  engine::script::LuaRef scriptEnv_;
  engine::script::LuaRef _OnInit, _DoHideAnimation, _DoShowAnimation, _OnShown, _OnHide, _OnDispose;
};

}  // namespace BaseFramework
