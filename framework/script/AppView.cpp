/*
 * Runs the entry script chunk in an environment of its own and passes the view's lifecycle calls
 * and facade messages on to the functions the chunk defines. StartHost registers the messages,
 * runs the chunk and keeps references to its functions, which Start, Update, OnMessage and
 * OnDestroy call when they are held. In the other direction the script reaches the view through
 * `self`, a userdata whose methods are the Host functions. The Lua state is shared through
 * ScriptEnvironment, while the environment and the function references belong to the view and are
 * dropped in OnDestroy.
 */
#include "framework/script/AppView.h"

#include <algorithm>
#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/io/Settings.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/UIPackage.h"
#include "framework/kernel/IGameManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/resources/AssetBundle.h"
#include "framework/resources/ResourceManager.h"
#include "framework/script/ChunkFiles.h"
#include "framework/script/LuaBindings.h"
#include "framework/ui/BundledPackage.h"
#include "framework/util/Util.h"

namespace BaseFramework {

namespace {

// The registry name of the metatable of `self`. Creating, attaching and checking must all use this
// one name, or CheckHost would reject the userdata.
constexpr const char* kHost = "kv.host";

// A text asset through the facade's resource manager (the built-in resources when there is none);
// none when there is no such asset.
std::shared_ptr<const TextAsset> ChunkAsset(const std::string& path) {
  auto* res = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  return res ? res->LoadAsset<TextAsset>(path) : engine::io::Resources::Load(path);
}

// The chunk deciphered with the build key and the scripts' IV; none (logged) when it does not.
std::optional<std::string> Decipher(const std::string& path, const std::string& bytes) {
  std::string error;
  auto text = ChunkFiles::Decrypt(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
  if (!text)
    engine::Log::Error("lua: the chunk ", path, " does not decipher: ", error.empty() ? "empty" : error);
  return text;
}

// The host's loader: names with "/" are chunks among the text assets.
std::optional<std::string> LoadChunk(const std::string& name) {
  // "util" gives none at once, while "a/util" is looked up under exactly that path, with no
  // extension added.
  if (name.find('/') == std::string::npos) return std::nullopt;
  auto asset = ChunkAsset(name);
  if (!asset) return std::nullopt;
  return Decipher(name, asset->bytes());
}

// A message without a body reaches the script as empty text; the test keeps Message::BodyText from
// being given an empty std::any.
std::string BodyAsText(const std::any& body) {
  return body.has_value() ? Message::BodyText(body) : std::string();
}

// ---- `self` in the entry chunk ----

struct HostBox {
  // The userdata lives until Lua collects it, which can be after the view is gone, so the view is
  // held through a Ref that CheckHost tests on each call.
  engine::Ref<AppView> host;
};

// luaL_error does not return, so callers use the result without a test. A call written with "." in
// place of ":" puts something else in argument 1 and ends in a Lua error.
AppView* CheckHost(lua_State* L) {
  AppView* host = static_cast<HostBox*>(luaL_checkudata(L, 1, kHost))->host.get();
  if (!host) luaL_error(L, "the script host is gone");
  return host;
}

int HostPlatFormMessage(lua_State* L) {
  AppView* host = CheckHost(L);
  host->PlatFormMessage(std::string(luaL_checkstring(L, 2)));
  return 0;
}
int HostLoadBundle(lua_State* L) {
  AppView* host = CheckHost(L);
  const char* bundle = luaL_checkstring(L, 2);
  bool asPackage = lua_toboolean(L, 3);
  const char* dir = luaL_optstring(L, 4, "");
  // The script learns only whether a bundle was given, and the reference is let go here. False
  // also covers a UI package that was loaded before, for which LuaLoadAssetBundle gives null.
  bool given = host->LuaLoadAssetBundle(bundle, asPackage, dir) != nullptr;
  lua_pushboolean(L, given);
  return 1;
}
int HostStartCapture(lua_State* L) {
  AppView* host = CheckHost(L);
  engine::ui::GObject* o = LuaBindings::ToObject(L, 2);
  auto time = static_cast<int>(luaL_checkinteger(L, 3));
  if (!o) return luaL_error(L, "startCapture needs a UI object");
  host->startCapture(o, time);
  return 0;
}
int HostLinkId(lua_State* L) {
  AppView* host = CheckHost(L);
  host->linkIdHandler(luaL_checkstring(L, 2));
  return 0;
}
int HostGenerateLinkId(lua_State* L) {
  AppView* host = CheckHost(L);
  const char* scene = luaL_checkstring(L, 2);
  host->GenerateLinkId(scene, luaL_checkstring(L, 3));
  return 0;
}
int HostFileText(lua_State* L) {
  AppView* host = CheckHost(L);
  const char* path = luaL_checkstring(L, 2);
  std::string text = host->GetLuaFileText(path);
  // Pushed with its length, so zero bytes do not cut the text short.
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

void MakeHostMetatable(lua_State* L) {
  // When the name is already registered, the existing table is pushed and zero returned. Popping
  // it leaves the stack as it was, which lets PushSelf call this every time.
  if (!luaL_newmetatable(L, kHost)) {
    lua_pop(L, 1);
    return;
  }
  // Lua frees the userdata's memory without running C++ destructors, so the Ref inside has to be
  // destroyed here.
  lua_pushcfunction(L, [](lua_State* L) -> int {
    static_cast<HostBox*>(lua_touserdata(L, 1))->~HostBox();
    return 0;
  });
  lua_setfield(L, -2, "__gc");
  lua_pushliteral(L, "locked");  // out of the scripts' reach, as the bindings' metatables
  lua_setfield(L, -2, "__metatable");
  static const luaL_Reg methods[] = {
      {"PlatFormMessage", HostPlatFormMessage},
      {"LuaLoadAssetBundle", HostLoadBundle},
      {"startCapture", HostStartCapture},
      {"linkIdHandler", HostLinkId},
      {"GenerateLinkId", HostGenerateLinkId},
      {"GetLuaFileText", HostFileText},
      {nullptr, nullptr},
  };
  luaL_newlib(L, methods);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

}  // namespace

// Registration and removal share this one list, so a name added here is covered by both.
const std::vector<std::string>& AppView::MessageList() {
  static const std::vector<std::string> list = {
      NotiConst::LOAD_RESOURCES,  NotiConst::PLATFORM_MESSAGE, NotiConst::UPDATE_MESSAGE,
      NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS,  NotiConst::UPDATE_SUCCESS,
      NotiConst::UPDATE_FAIL,     NotiConst::UPDATE_SPEED,     NotiConst::UPDATE_GAME_SUCCESS,
  };
  return list;
}

engine::script::LuaState& AppView::luaEnv() {
  return ScriptEnvironment::Get().state;
}

void AppView::Awake() {
  StartHost();
}

// Leaves the new userdata on top of the stack. The HostBox is built before the metatable is
// attached, so __gc cannot run on raw memory.
void AppView::PushSelf(lua_State* L) {
  MakeHostMetatable(L);
  void* p = lua_newuserdatauv(L, sizeof(HostBox), 0);
  new (p) HostBox{engine::Ref<AppView>(this)};
  luaL_setmetatable(L, kHost);
}

// Can run again on the same view: registrations are removed before they are made, and the old
// callbacks are cleared before anything can fail. An early return therefore leaves no function of
// an earlier run behind, though the messages stay registered.
void AppView::StartHost() {
  RemoveMessage(this, MessageList());
  RegisterMessage(this, MessageList());

  engine::script::LuaState& lua = luaEnv();
  lua.AddLoader(LoadChunk);  // one more each start, as the environment keeps every loader

  ClearCallbacks();
  scriptEnv_ = lua.NewEnvironment();
  // `self` has to be in place before the chunk runs, since its top-level code may already use it.
  // After PushSelf the environment is at -2; lua_setfield takes the userdata off and lua_pop the
  // environment.
  lua.Protected("self", [this](lua_State* L) {
    scriptEnv_.Push(L);
    PushSelf(L);
    lua_setfield(L, -2, "self");
    lua_pop(L, 1);
  });

  const std::string entry = AppConst::LuaFilePath();
  auto asset = ChunkAsset(entry);
  if (!asset) {
    engine::Log::Error("lua: no entry chunk ", entry, "; the script host stays idle");
    return;
  }
  std::optional<std::string> text = Decipher(entry, asset->bytes());
  // Running the chunk is what defines the functions in scriptEnv_, so the lookups below have to
  // come after it.
  if (!text || !lua.Run(*text, "LuaBehaviour", &scriptEnv_)) {
    engine::Log::Error("lua: the entry chunk ", entry, " did not run; the script host stays idle");
    return;
  }
  // awake is called once, right here, so its reference stays local; the others are kept for later
  // calls.
  engine::script::LuaRef awake = lua.Get(scriptEnv_, "awake");
  luaStart_ = lua.Get(scriptEnv_, "start");
  luaUpdate_ = lua.Get(scriptEnv_, "update");
  luaOnDestroy_ = lua.Get(scriptEnv_, "ondestroy");
  luaOnMessage_ = lua.Get(scriptEnv_, "onMessage");
  if (awake.isFunction()) lua.Call(awake, "awake");
  // Zero means that no sink is set. The test keeps a repeated start from adding a second one.
  if (!logCallBack_)
    logCallBack_ = engine::Log::AddSink(
        [](engine::LogLevel level, const std::string& line) { HandleLog(line, "", level); });
}

void AppView::Start() {
  if (luaStart_.valid()) luaEnv().Call(luaStart_, "start");
}

void AppView::Update() {
  if (luaUpdate_.valid()) luaEnv().Call(luaUpdate_, "update");
  ScriptEnvironment& env = ScriptEnvironment::Get();
  float now = engine::Time::time();
  // The time of the last step lives in the shared ScriptEnvironment, so several views together
  // cause one step per interval, not one each. The step falls on the first update more than
  // GCInterval after the last.
  if (now - env.lastGCTime > GCInterval) {
    env.state.GcStep();
    env.lastGCTime = now;
    ++env.gcSteps;
  }
}

void AppView::ClearCallbacks() {
  luaStart_.Reset();
  luaUpdate_.Reset();
  luaOnDestroy_.Reset();
  luaOnMessage_.Reset();
}

void AppView::OnDestroy() {
  // The script's own function goes first, while its environment and the other references still
  // exist.
  if (luaOnDestroy_.valid()) luaEnv().Call(luaOnDestroy_, "ondestroy");
  // Nothing of the script may be reached once the host is gone: the message handler goes too, and
  // the view leaves the facade.
  ClearCallbacks();
  scriptEnv_.Reset();
  RemoveMessage(this, MessageList());
  if (logCallBack_) engine::Log::RemoveSink(logCallBack_);
  // Back to zero, so that a later StartHost adds a sink again.
  logCallBack_ = 0;
}

void AppView::OnApplicationFocus(bool isFocus) {
  engine::Log::Debug(isFocus, "<<<<<<<<<<<<<<<<<<<is Focus");
  // The ordered type keeps the fields as inserted, and the value is text, not a JSON boolean:
  // gaining focus gives {"method":"OnApplicationFocus","value":"1"}.
  nlohmann::ordered_json msg;
  msg["method"] = "OnApplicationFocus";
  msg["value"] = isFocus ? "1" : "0";
  // The platform manager is looked up as a component next to the game manager, so without a game
  // manager the message ends in the warning.
  auto* gameManager = AppFacade::Instance().GetManager<engine::Component>(ManagerName::Game);
  PlatformManager* platform = gameManager ? gameManager->GetComponent<PlatformManager>() : nullptr;
  if (!platform) {
    engine::Log::Warning("AppView: no platform manager beside the game manager for ", msg.dump());
    return;
  }
  platform->NativeCallGame(msg.dump());
}

void AppView::OnMessage(const IMessage& message) {
  const std::string& name = message.Name();
  // The view's own step comes first; the script then gets this message as well as the others, each
  // as a name and a body text.
  if (name == NotiConst::LOAD_RESOURCES) LoadResourcesSuccess();
  if (luaOnMessage_.valid()) luaEnv().Call(luaOnMessage_, "onMessage", name, BodyAsText(message.Body()));
}

// Gives the asset's bytes as stored. Neither this nor GetLuaFileText deciphers, unlike LoadChunk,
// and a missing asset gives an empty result without a log.
std::vector<uint8_t> AppView::GetLuaFileBytes(const std::string& path) {
  auto asset = ChunkAsset(path);
  if (!asset) return {};
  return std::vector<uint8_t>(asset->bytes().begin(), asset->bytes().end());
}

std::string AppView::GetLuaFileText(const std::string& path) {
  auto asset = ChunkAsset(path);
  return asset ? asset->text() : std::string();
}

// For a UI package, null can mean that it is already loaded, that the bundle was not found or that
// the package could not be added; a caller cannot tell these apart from the result.
std::shared_ptr<AssetBundle> AppView::LuaLoadAssetBundle(const std::string& bundle, bool isLoadAsUIPackage,
                                                         const std::string& dir) {
  ResourceManager* res = ResManager();
  if (!res) {
    engine::Log::Error("LuaLoadAssetBundle: no resource manager");
    return nullptr;
  }
  std::optional<std::string> folder = dir.empty() ? std::nullopt : std::optional<std::string>(dir);
  if (!isLoadAsUIPackage) return res->LoadAssetBundle(bundle, folder);
  // For "PkgUIData/Main" the bundle asked for is "PkgUIData/Main_pkg" and the package name is
  // "Main". The bundle is requested before the name check, so this work is done even for a package
  // already present.
  auto loaded = res->LoadAssetBundle(bundle + "_pkg", folder);
  std::string packageName = bundle;
  // The 10 is the length of "PkgUIData/". Each search starts again at the front, so an occurrence
  // formed by an erasure is removed too.
  for (size_t pos; (pos = packageName.find("PkgUIData/")) != std::string::npos;) packageName.erase(pos, 10);
  if (engine::ui::UIPackage::GetByName(packageName)) {
    engine::Log::Debug("Already Loaded!Name:", bundle);
    return nullptr;
  }
  if (!loaded) return nullptr;
  if (!AddUIPackageFromBundle(*loaded)) return nullptr;
  return loaded;
}

// A message without a body becomes empty text, which is not JSON, so it ends in the warning of the
// text overload. Scripts reach that overload directly through `self`.
void AppView::PlatFormMessage(const IMessage& message) {
  PlatFormMessage(BodyAsText(message.Body()));
}

void AppView::PlatFormMessage(const std::string& body) {
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // fails the test below instead of throwing.
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  const nlohmann::json* method = nullptr;
  // The object test has to come first, because the [] lookup by name needs an object. method
  // points into parsed and is good only while parsed lives.
  if (parsed.is_object() && parsed.contains("method") && parsed["method"].is_string())
    method = &parsed["method"];
  if (!method) {
    engine::Log::Warning("PlatFormMessage: not a JSON object with a text \"method\"; ignored");
    return;
  }
  if (method->get<std::string>() != "restart") {
    engine::Log::Debug("PlatFormMessage: method ", method->get<std::string>(), " ignored");
    return;
  }
  auto* gameManager = AppFacade::Instance().GetManager<IGameManager>(ManagerName::Game);
  if (!gameManager) {
    engine::Log::Error("PlatFormMessage: restart asked, and there is no game manager");
    return;
  }
  gameManager->Restart();
  gameManager->Init();
}

void AppView::startCapture(engine::ui::GObject* fObj, int time) {
  // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
  // while captures would sit in the lambda object, which is gone once startCapture returns.
  auto capture = [](AppView* self, engine::ui::UIRef<engine::ui::GObject> target, int stamp) -> engine::Step {
    engine::ui::GComponent* com = target.get() ? target->asCom() : nullptr;
    if (com) com->EnterPaintingMode();
    co_await engine::NextFrame{};
    // The element may have been disposed of during the frame waited for, so the reference is asked
    // again and the earlier pointer is not reused.
    engine::ui::GObject* element = target.get();
    if (!element) co_return;
    // Nothing draws headless: the element's own texture is blank at its size.
    engine::image::RenderTexture painted(std::max(1, static_cast<int>(element->width)),
                                         std::max(1, static_cast<int>(element->height)));
    // The size is the element's, cut to whole pixels and at least 1 each way: 120.7 by 0 gives 120
    // by 1.
    engine::image::Texture picture = self->toTexture2D(painted);
    std::string error;
    auto png = engine::image::EncodeToPNG(picture, &error);
    // The caller's time value names the file: 42 gives "42.png" in the data folder, and the same
    // value names the same file again.
    std::string file = Util::DataPath() + std::to_string(stamp) + ".png";
    if (!png || !engine::io::WriteFileAtomic(
                    file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())))
      engine::Log::Error("startCapture: cannot write ", file, " ", error);
    // Reached after a failed encoding or write as well, since those only log, so the element does
    // not stay in painting mode.
    if (element->asCom()) element->asCom()->LeavePaintingMode();
  };
  StartCoroutine(capture(this, engine::ui::UIRef<engine::ui::GObject>(fObj), time));
}

engine::image::Texture AppView::toTexture2D(engine::image::RenderTexture& rTex) {
  engine::image::Texture texture(rTex.width(), rTex.height(), engine::image::PixelFormat::RGB24, false);
  engine::image::RenderTexture* previous = engine::image::RenderTexture::active();
  // ReadPixels is given no source, so rTex has to be the active target before the call.
  engine::image::RenderTexture::SetActive(&rTex);
  engine::Log::Debug(rTex.width(), "||||", rTex.height());
  engine::image::ReadPixels(texture, 0, 0, rTex.width(), rTex.height(), 0, 0);
  texture.Apply();
  // The target that was active before is active again, so later reads see what they expect.
  engine::image::RenderTexture::SetActive(previous);
  return texture;
}

void AppView::linkIdHandler(const std::string& linkid) {
  // Only the latest id is kept; each call replaces the one before.
  linkId_ = linkid;
  engine::Log::Debug("Received LinkId:", linkid);
}

void AppView::GenerateLinkId(const std::string& sceneName, const std::string& tableId) {
  engine::Log::Debug(sceneName, "sceneName");
  engine::Log::Debug(tableId, "tableId");
  engine::Log::Debug(AppConst::AppName, "AppName");
}

void AppView::LoadResourcesSuccess() {
  engine::Log::Debug("加载完成,进入Lua生命周期");
}

void AppView::HandleLog(const std::string&, const std::string&, engine::LogLevel) {}

}  // namespace BaseFramework
