/*
 * Runs the loading screen from the start of the resource update to the start of the script host.
 * Init builds the window, looks up its widgets and wires the buttons. OnMessage then turns update
 * notices into fields such as barValue and SPEEDMESSAGE, which Update copies to the widgets. The
 * panels are pages of one controller, "state", switched by SetState. Success shows a notice or
 * goes straight to EnterLuaGame, after which further messages are ignored. Init has to run first,
 * since the widget handles are filled there.
 */
#include "framework/ui/StartView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Actions.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "framework/kernel/IGameManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/script/AppView.h"
#include "framework/ui/BundledPackage.h"
#include "framework/util/Util.h"
#include "framework/util/ZipUtility.h"

namespace BaseFramework {

namespace {

// Both names are lookup keys for the bundle, the package and the component, so they must match the
// package data exactly and cannot be translated like display text.
constexpr const char* kPackage = "登录界面";
constexpr const char* kComponent = "加载界面";

// A message without a body reads as empty text.
std::string BodyText(const IMessage& m) {
  return m.Body().has_value() ? Message::BodyText(m.Body()) : "";
}

// A decimal number, or none for anything else (surrounding blanks allowed).
std::optional<float> ParseNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  float value = 0;
  // from_chars ignores the locale, so "0.5" reads the same everywhere. It stops at the first
  // character it cannot use, which is why end is compared: "12mb" is refused. It also accepts
  // "inf" and "nan", which the isfinite test turns away.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// NaN is tested separately because its comparisons are all false, so std::clamp would hand it back
// unchanged.
float Clamp100(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 100.0f);
}

IGameManager* Game() {
  return AppFacade::Instance().GetManager<IGameManager>(ManagerName::Game);
}

}  // namespace

// Registering and removing use this one list, so the two cannot drift apart.
const std::vector<std::string>& StartView::MessageList() {
  static const std::vector<std::string> list = {
      NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT,  NotiConst::UPDATE_DOWNLOAD,
      NotiConst::UPDATE_SPEED,   NotiConst::UPDATE_PROGRESS, NotiConst::LOAD_RESOURCES,
      NotiConst::UPDATE_SUCCESS, NotiConst::UPDATE_FAIL,     NotiConst::PLATFORM_MESSAGE,
  };
  return list;
}

// Gives null before Init has built the UI and after DisposeMUI, so callers test the result.
engine::ui::GObject* StartView::Find(const std::string& path) const {
  engine::ui::GComponent* ui = mUI_.get();
  return ui ? ui->GetChildByPath(path) : nullptr;
}

void StartView::Place(engine::ui::Window& view) {
  engine::ui::GComponent* ui = view.contentPane();
  if (!ui) return;
  auto& root = engine::ui::GRoot::inst();
  // A root narrower than the landscape design (a portrait window) shows the whole view scaled to its
  // width, so the bar, the texts and the buttons stay on the screen; the backdrop spans that width.
  const float fit = ui->width > 0 ? std::min(1.0f, root.width() / ui->width) : 1.0f;
  // With a view of 1280 by 720 in a root 640 wide, fit is 0.5 and the backdrop is 1280 by 720
  // before scaling, 640 by 360 on screen. In a root 1600 wide, fit stays 1 and the backdrop grows
  // to 1600 by 900.
  if (engine::ui::GObject* bg = ui->FindChild("bg"))
    bg->SetSize(root.width() / fit, root.width() / fit * 720 / 1280);
  view.Center();
  view.SetScale(fit, fit);
  // Set last and from the scaled size: in a 640 by 720 root with fit 0.5 the view lands at x 0, y
  // 180. The floor keeps it on whole units.
  view.SetXY(std::floor((root.width() - view.width * fit) / 2),
             std::floor((root.height() - view.height * fit) / 2));
}

void StartView::Init() {
  isUpdateSuccess = false;
  auto* resmanager = engine::Object::FindObjectOfType<ResourceManager>();
  if (resmanager) resmanager->Initialize();
  std::shared_ptr<AssetBundle> bundle =
      resmanager ? resmanager->LoadAssetBundle(std::string("PkgUIData/") + kPackage + "_pkg") : nullptr;
  // The package from the bundle is preferred; a missing bundle or one without a usable package
  // falls back to "PkgUI/".
  if (!bundle || !AddUIPackageFromBundle(*bundle))
    engine::ui::UIPackage::AddPackage(std::string("PkgUI/") + kPackage);

  showednonet = false;
  // Removing first keeps a repeated Init from registering twice; the keyListener_ test below does
  // the same for the key handler.
  RemoveMessage(this, MessageList());
  RegisterMessage(this, MessageList());

  auto& root = engine::ui::GRoot::inst();
  root.defaultFont = "RoundHei-Medium";
  if (!keyListener_) keyListener_ = root.onKeyDown.Add([this](const std::string& key) { OnKeyDown(key); });
  // The root gets its scale and size before Place runs, because Place reads the root's width and
  // height.
  root.SetContentScaleFactor(1280, 720, engine::ui::ScreenMatchMode::MatchHeight);
  root.MakeFullScreen();

  std::unique_ptr<engine::ui::GComponent> ui = engine::ui::UIPackage::CreateComponent(kPackage, kComponent);
  if (!ui) {
    engine::Log::Error("StartView: no component ", kComponent, " in the package ", kPackage);
    return;
  }
  window_ = std::make_unique<engine::ui::Window>();
  window_->name = kComponent;
  // Taken before the move empties ui. The window owns the component from then on, and mUI_ only
  // refers to it.
  mUI_ = ui.get();
  window_->SetContentPane(std::move(ui));
  window_->Show();
  Place(*window_);

  // A child that is missing or of another type leaves its handle empty, and the later uses check
  // for that.
  mLoading = dynamic_cast<engine::ui::GProgressBar*>(Find("loadprogress"));
  labVersion = Find("title");
  labInfo = Find("load_lab_info");
  labSize = Find("load_lab_size");
  labSpeed = Find("load_lab_speed");
  firstinWindow = dynamic_cast<engine::ui::GComponent*>(Find("Firstin"));
  sureUpdateWindow = dynamic_cast<engine::ui::GComponent*>(Find("sureUpdateWin"));
  updateFailureWindow = dynamic_cast<engine::ui::GComponent*>(Find("updateFailureWindow"));
  if (labVersion) labVersion->SetText(engine::io::Prefs::Current().GetString("Version", AppConst::Version));
  pmanager = PlatformManager::Find();

  static const std::pair<const char*, const char*> wired[] = {
      {"nonetwindow", "btn_nonet_sure"},        {"fixwindow", "btn_fix_sure"},
      {"fixwindow", "btn_fix_cancle"},          {"badserverWindow", "btn_bserver_sure"},
      {"updateFailureWindow", "btn_fail_sure"}, {"sureUpdateWin", "btn_update_sure"},
      {"sureUpdateWin", "btn_update_cancle"},   {"Firstin", "FI_sure"},
  };
  for (const auto& [holder, button] : wired) {
    auto* b = dynamic_cast<engine::ui::GButton*>(Find(std::string(holder) + "/" + button));
    if (!b) {
      engine::Log::Warning("StartView: no button ", holder, "/", button);
      // A missing button is only skipped, so the remaining ones still get their handlers.
      continue;
    }
    // The name is captured by value, and OnBtnClick chooses the action from it alone.
    b->onClick.Add([this, name = b->name] { OnBtnClick(name); });
  }
}

// The result is -1 when there is no UI or no "state" controller.
int StartView::state() const {
  engine::ui::GComponent* ui = mUI_.get();
  engine::ui::Controller* c = ui ? ui->FindController("state") : nullptr;
  return c ? c->selectedIndex() : -1;
}

// Pages set from this class: 0 plain loading, 1 no network, 2 repair question, 3 notice, 5 update
// failed. Page 6 is the bad-server panel and also gets its title here; numbers outside 0 to 6 are
// ignored.
void StartView::SetState(int state) {
  engine::ui::GComponent* ui = mUI_.get();
  if (!ui || state < 0 || state > 6) return;
  engine::ui::Controller* c = ui->GetController("state");
  if (!c) return;
  c->SetSelectedIndex(state);
  if (state != 6) return;
  engine::ui::GObject* title = Find("badserverWindow/title");
  if (!title) return;
  // Without a server record both values count as 0, and the title then keeps its present text.
  // Maintenance wins when both are set.
  int serverOn = mdata ? mdata->is_server_on : 0;
  int force = mdata ? mdata->force : 0;
  if (serverOn != 0)
    title->SetText("服务器正在维护中");
  else if (force != 0)
    title->SetText("检测到新版本更新,点击确定将前往下载");
}

void StartView::OnMessage(const IMessage& m) {
  // After success a late notice must not move the bar or switch the page again.
  if (isUpdateSuccess) return;
  const std::string& name = m.Name();
  const std::string body = BodyText(m);
  if (name == NotiConst::UPDATE_MESSAGE) {
    // message holds the latest text of any kind, while the second field keeps the latest of its
    // own kind.
    message = COMMONMESSAGE = body;
    SetLabInfoValue(body);
  } else if (name == NotiConst::UPDATE_EXTRACT) {
    message = body;
    // Only the field changes here; Update moves the bar. "42.5" gives 42.5 and "150" gives 100,
    // while text that is no number leaves the bar where it was.
    if (auto v = ParseNumber(body))
      barValue = Clamp100(*v);
    else
      engine::Log::Warning("StartView: UpdateExtract without a number: ", body);
  } else if (name == NotiConst::UPDATE_DOWNLOAD) {
    message = DOWNLOADMESSAGE = body;
  } else if (name == NotiConst::UPDATE_SPEED) {
    message = SPEEDMESSAGE = body;
  } else if (name == NotiConst::UPDATE_PROGRESS) {
    UpdateProgress(body);
  } else if (name == NotiConst::UPDATE_SUCCESS) {
    UpdateSuccess();
  } else if (name == NotiConst::UPDATE_FAIL) {
    message = "更新失败";
    SetLabInfoValue("更新失败");
    SetState(5);
    engine::Log::Error("更新失败：", body);
  }
}

// For "3.5|10|x" done is "3.5" and total is "10", so the text becomes "3.5/10mb" and the bar 35.
// Without a second "|" the find gives npos and substr takes the whole rest as the total.
void StartView::UpdateProgress(const std::string& data) {
  size_t bar = data.find('|');
  if (bar == std::string::npos) {
    engine::Log::Warning("StartView: a progress without \"|\" is ignored: ", data);
    return;
  }
  std::string done = data.substr(0, bar);
  std::string rest = data.substr(bar + 1);
  std::string total = rest.substr(0, rest.find('|'));
  message = PROGRESSMESSAGE = done + "/" + total + "mb";
  // An empty total, as in "3|", counts as finished.
  if (total.empty()) {
    barValue = 100;
    return;
  }
  auto d = ParseNumber(done), t = ParseNumber(total);
  // The text has already changed at this point; only the bar keeps its old value.
  if (!d || !t) {
    engine::Log::Warning("StartView: a progress that is not two numbers: ", data);
    return;
  }
  // Nothing to fetch counts as done; the bar stays between 0 and 100 whatever the figures.
  barValue = *t <= 0 ? 100.0f : Clamp100(*d / *t * 100);
}

void StartView::UpdateSuccess() {
  // Set before anything else, so messages sent while the game is being entered are already
  // ignored.
  isUpdateSuccess = true;
  if (auto* loading = mLoading.get()) {
    barValue = 100;
    // Written directly, so the full bar does not wait for the next Update.
    loading->SetValue(100);
  }
  // With a notice, EnterLuaGame waits until OnBtnClick receives FI_sure or FI_close.
  bool notice = hasNewNotice || (mdata && mdata->show_notice == 1);
  if (notice)
    SetState(3);
  else
    EnterLuaGame();
  message = "";
}

void StartView::OnBtnClick(const std::string& name) {
  if (name == "btn_nonet_sure" || name == "btn_fix_cancle" || name == "btn_fail_sure") {
    SetState(0);
  } else if (name == "btn_fix_sure") {
    SetState(0);
    FixGame();
  } else if (name == "btn_bserver_sure") {
    // A record with force set leads to the download address and leaves the page up; no record, or
    // force 0, quits.
    if (mdata && mdata->force != 0) {
      // Only a web address goes to the system's opener: the record comes from the server.
      if (engine::platform::IsOpenableUrl(mdata->force_url))
        engine::platform::OpenURL(mdata->force_url);
      else
        engine::Log::Error("StartView: the download address is not a web address: ", mdata->force_url);
    } else {
      Quit();
    }
  } else if (name == "btn_update_sure") {
    // The answer goes to the game manager; this class does not start the download itself.
    if (IGameManager* game = Game())
      game->SetSureUpdate(true);
    else
      engine::Log::Error("StartView: no game manager for the update's answer");
    SetState(0);
  } else if (name == "btn_update_cancle") {
    Quit();
  } else if (name == "FI_sure" || name == "FI_close") {
    SetState(0);
    EnterLuaGame();
    auto& prefs = engine::io::Prefs::Current();
    prefs.SetInt("FristFinishUpdate", 0);
    engine::ui::GObject* title = Find("Firstin/title");
    // A missing title stores an empty text over the previous notice.
    prefs.SetString("LastNotice", title ? title->text() : std::string());
  } else if (name == "btn_fix") {
    SetState(2);
  } else if (name == "btn_close") {
    // Once the update has succeeded, the close button no longer quits.
    if (isUpdateSuccess) return;
    engine::Log::Debug("close");
    Quit();
  } else {
    SetState(0);
  }
}

void StartView::OnKeyDown(const std::string& key) {
  if (key == "Escape") Quit();
}

// The platform manager's own exit is preferred; before Init has found one, or when there is none,
// the engine quits directly.
void StartView::Quit() {
  if (PlatformManager* p = pmanager.get())
    p->GameExit();
  else
    engine::platform::Quit();
}

// An AppView already on this object is reused, so a repeated call does not add a second one.
void StartView::EnterLuaGame() {
  if (auto* host = GetComponent<AppView>())
    host->StartHost();
  else
    gameObject()->AddComponent<AppView>();
}

void StartView::FixGame() {
  namespace fs = std::filesystem;
  IGameManager* game = Game();
  // Stopped first, so no step of the update writes into the folder while it goes.
  if (game) game->StopUpdate();
  // The update fetches only what its list names, and the first-run files come from the first-run
  // archive, unpacked once ("FirstOpen" stays 0): the repair unpacks them itself. The old folder is
  // only set aside until that has worked, so a failed unpack leaves the game as it was.
  const fs::path dir = fs::path(Util::DataPath()).parent_path();
  // When DataPath ends in a slash, as in "a/data/", parent_path gives the folder itself, "a/data".
  // The += appends without a separator, making the sibling "a/data.aside", so the renames stay
  // within one parent folder.
  fs::path aside = dir;
  aside += ".aside";
  std::error_code ec;
  // A folder left by an interrupted repair has to go, since a rename onto a directory that is not
  // empty fails. The error is not tested here because the rename sets ec anew and reports the
  // trouble itself.
  fs::remove_all(aside, ec);
  fs::rename(dir, aside, ec);
  if (ec) {
    engine::Log::Error("FixGame: cannot set ", dir.string(), " aside: ", ec.message(), "; it is kept");
  } else if (const std::string archive = Util::PreDataPath() + "game.zip";
             ZipUtility::UnzipFile(archive, Util::DataPath())) {
    fs::remove_all(aside, ec);
    if (ec) engine::Log::Error("FixGame: cannot delete ", aside.string(), ": ", ec.message());
  } else {
    engine::Log::Error("FixGame: the first-run archive ", archive,
                       " did not unpack; the data folder is put back as it was");
    // The partly unpacked folder must be removed before the rename, or it would block the old one
    // from coming back.
    fs::remove_all(dir, ec);
    fs::rename(aside, dir, ec);
    if (ec) engine::Log::Error("FixGame: cannot put ", aside.string(), " back: ", ec.message());
  }
  // Reached after success, a failed unpack and a failed rename alike, because the update was
  // stopped at the top and has to be started again.
  if (game)
    game->ReTryGetAllRes();
  else
    engine::Log::Error("FixGame: no game manager to update again");
}

// Sets the field as well as the widget, otherwise the next Update would put the old value back.
// Without a bar neither changes.
void StartView::SetBarValue(float value) {
  auto* loading = mLoading.get();
  if (!loading) return;
  barValue = Clamp100(value);
  loading->SetValue(barValue);
}

void StartView::SetLabInfoValue(const std::string& value) {
  if (auto* info = labInfo.get()) info->SetText(value);
}

// The text is built only when this is called, so allSizeStr has to be set beforehand.
void StartView::UpdateAllSize() {
  if (engine::ui::GObject* title = Find("sureUpdateWin/title"))
    title->SetText("检测到新版本:" + allSizeStr + "\r" + "请在良好的网络下进行更新");
}

// May be called repeatedly: the second time window_ is empty and nothing is disposed.
void StartView::DisposeMUI() {
  if (window_) window_->Dispose();
  window_.reset();
  mUI_ = nullptr;
}

void StartView::PlatFormMessage(const IMessage& m) {
  AppView::PlatFormMessage(BodyText(m));
}

void StartView::Update() {
  engine::ui::GComponent* ui = mUI_.get();
  if (engine::net::Reachability::Current() != engine::net::NetworkReachability::NotReachable) {
    // showednonet marks that page 1 was set for the present outage. Page 0 is restored once when
    // the network returns; doing so on every Update would close whatever other page is open.
    if (showednonet) {
      SetState(0);
      showednonet = false;
    }
    if (!ui) return;
    // Shown until the first speed message arrives.
    if (SPEEDMESSAGE.empty()) SPEEDMESSAGE = "0KB/S";
    if (auto* speed = labSpeed.get()) speed->SetText("速度:" + SPEEDMESSAGE);
    if (auto* size = labSize.get()) size->SetText("本次更新:" + allSizeStr);
    if (auto* loading = mLoading.get()) loading->SetValue(barValue);
  } else if (!showednonet) {
    SetState(1);
    showednonet = true;
  }
}

// The key handler captures this and sits on the shared root, so it must be removed before the
// object goes. Zeroing the id lets a later Init add it again.
void StartView::OnDestroy() {
  RemoveMessage(this, MessageList());
  if (keyListener_) engine::ui::GRoot::inst().onKeyDown.Remove(keyListener_);
  keyListener_ = 0;
  DisposeMUI();
}

}  // namespace BaseFramework
