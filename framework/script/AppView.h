// The script host: a framework view that hands the game over to Lua scripts. It shares one
// sandboxed state per App (engine/script/LuaState.h, bindings in LuaBindings.h), reads encrypted
// chunks through the resource manager (the build key with the setting "scriptIV"), runs the entry
// chunk "CommonUI/GameMain.lua" in a table of its own whose globals fall back to the shared ones,
// and drives the chunk's functions "awake", "start", "update", "ondestroy" and "onMessage(name,
// body)" from the engine's hooks and the framework's messages. `self` in the chunk is the host
// (self:PlatFormMessage(body), self:LuaLoadAssetBundle(...), self:startCapture(obj, n), ...).
//
// Started only by the start view (EnterLuaGame adds it to the start object). A chunk that is missing,
// does not decipher or fails is logged and the host stays idle. Destroyed, it calls "ondestroy",
// forgets every function and leaves the facade, so a later message reaches nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/image/Texture.h"
#include "engine/script/LuaState.h"
#include "engine/ui/GObject.h"
#include "framework/kernel/Base.h"

namespace BaseFramework {

class AssetBundle;

class AppView : public View {
 public:
  static constexpr float GCInterval = 1.0f;
  // The messages the host listens to, in the order it registers them.
  static const std::vector<std::string>& MessageList();

  // The shared state of the App (made on first use).
  static engine::script::LuaState& luaEnv();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool isFocus) override;
  void OnMessage(const IMessage& message) override;

  // The wake-up: registers, adds a loader, runs the entry chunk, calls "awake", hooks the log.
  // Run again by the start view when the host is already there.
  void StartHost();

  std::vector<uint8_t> GetLuaFileBytes(const std::string& path);
  std::string GetLuaFileText(const std::string& path);
  // With isLoadAsUIPackage, the bundle bundle + "_pkg" is added to the toolkit as a package named
  // bundle without its "PkgUIData/" parts, unless a package of that name is there ("Already
  // Loaded!Name:" + bundle, none). Otherwise the bundle itself.
  std::shared_ptr<AssetBundle> LuaLoadAssetBundle(const std::string& bundle, bool isLoadAsUIPackage,
                                                  const std::string& dir);
  // A JSON body whose "method" is "restart" runs the game manager's Restart, then its Init.
  // Anything else is logged and ignored.
  void PlatFormMessage(const IMessage& message);
  void PlatFormMessage(const std::string& body);
  // Draws the element into a texture of its own for a frame, then writes it as PNG to the data
  // folder + time + ".png". Headless the picture is blank, at the element's size.
  void startCapture(engine::ui::GObject* fObj, int time);
  // The render texture's pixels as a new 24-bit texture; the render target that was active before
  // is active again afterwards.
  engine::image::Texture toTexture2D(engine::image::RenderTexture& rTex);
  void linkIdHandler(const std::string& linkid);
  void GenerateLinkId(const std::string& sceneName, const std::string& tableId);
  void LoadResourcesSuccess();
  // The log hook: sees every entry and does nothing (so it can never log from inside itself).
  static void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogLevel type);

  const std::string& linkId() const { return linkId_; }
  bool hasScript() const { return scriptEnv_.valid(); }
  const engine::script::LuaRef& scriptEnv() const { return scriptEnv_; }

 private:
  void ClearCallbacks();
  void PushSelf(struct lua_State* L);

  engine::script::LuaRef scriptEnv_;
  engine::script::LuaRef luaStart_, luaUpdate_, luaOnDestroy_, luaOnMessage_;
  int logCallBack_ = 0;
  std::string linkId_;
  std::string message, messageId;  // reserved
};

}  // namespace BaseFramework
