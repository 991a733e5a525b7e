/*
 * Takes the game from launch to the hand-over to the start object. Init unpacks the first-run
 * archive and starts CheckUpdate, which waits for the network and leads through GetCDNUrl and
 * pingCallback into OnUpdateResource. That coroutine fetches the list, compares MD5 sums and
 * downloads differing files one by one through the worker, whose notices return in
 * OnThreadCompleted. A missing server or network, a refused list, a passed deadline and failed
 * files end in OnResourceInited just as success does, so the game starts with what it has. The
 * flags resInited and roadStarted_ keep these stages from running twice until Restart clears them.
 */
#include "framework/startup/GameManager.h"

#include <charconv>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/Download.h"
#include "engine/net/Http.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/FrameworkEnv.h"
#include "framework/kernel/StartUpHooks.h"
#include "framework/net/HttpManager.h"
#include "framework/net/NetworkManager.h"
#include "framework/net/ReplyLimits.h"
#include "framework/resources/BundleMap.h"
#include "framework/resources/ResourceManager.h"
#include "framework/startup/StartObject.h"
#include "framework/startup/UpdateList.h"
#include "framework/util/Util.h"
#include "framework/util/ZipUtility.h"

namespace BaseFramework {
namespace {

using engine::Log;

double RealTime() {
  return engine::App::Current().time().realtimeSinceStartup;
}

// Looked up at each use rather than kept, so the object on "GameMain" at that moment is the one
// that answers.
IStartObject* FindStartObject() {
  engine::GameObject* main = engine::GameObject::Find("GameMain");
  return main ? main->GetComponent<IStartObject>() : nullptr;
}

void Send(const char* message, const std::string& text) {
  AppFacade::Instance().SendMessageCommand(message, text);
}

// A non-negative number of a setting (seconds, bytes, lines); the fallback, logged, for any other text.
double NumberSetting(const char* key, double fallback) {
  std::string text = Env::Setting(key, "");
  if (text.empty()) return fallback;
  double value = fallback;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "10s"
  // yields 10 but is refused. Writing !(value >= 0) instead of value < 0 also turns away "nan", as
  // comparisons with NaN are false.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0)) {
    Log::Error(key, " \"", text, "\" is not a number; ", fallback, " it is");
    return fallback;
  }
  return value;
}

}  // namespace

// The flag is kept with the current App instead of in a global. Flag is a type local to this
// function, so no other code can name the same singleton.
bool& GameManager::initialize() {
  struct Flag {
    bool value = false;
  };
  return engine::App::Current().Singleton<Flag>().value;
}

GameManager::GameManager()
    : UpdateUrl(AppConst::fileUrl()),
      updateWaitSeconds(NumberSetting("updateWaitSeconds", 10)),
      updateDeadlineSeconds(NumberSetting("updateDeadlineSeconds", 15)),
      updateListMaxBytes(static_cast<uint64_t>(NumberSetting("updateListMaxBytes", 4194304))),
      updateListMaxLines(static_cast<size_t>(NumberSetting("updateListMaxLines", 20000))) {
  // Registers the coroutine under the name that CopyFiles and ReTryGetAllRes pass to
  // StartCoroutine.
  RegisterStep("CheckUpdate", [this] { return CheckUpdate(); });
}

void GameManager::Start() {
  showLoading();
  resInited = false;
}

void GameManager::OnDestroy() {
  Log::Debug("~GameManager was destroyed");
}

void GameManager::Init() {
  // A second start object in the same scene (the hero mode's switcher) calls Init again: running the
  // road twice would check for updates and log in again in the middle of play.
  if (roadStarted_) {
    Log::Debug("GameManager: the road is under way or done; Init does not start it again");
    return;
  }
  // Set before the work begins, so an Init called from within one of the steps below returns at
  // the check above.
  roadStarted_ = true;
  auto& hooks = StartUpHooks::Get();
  if (hooks.fetchAnalytics)
    hooks.fetchAnalytics();
  else
    Log::Error("GameManager: no analytics to fetch (the start-up hooks are empty)");
  Log::Debug("game init");
  if (!HttpManager()) Log::Error("GameManager: there is no HttpManager");
  CopyFiles();
  engine::DontDestroyOnLoad(gameObject());
  // The desktop has no screen sleep time-out to turn off.
}

void GameManager::showLoading() {
  IStartObject* start = FindStartObject();
  // The cast goes sideways from the interface to the component that can run coroutines. A null
  // start also casts to null, so the one check below covers both a missing object and an
  // unsuitable one.
  auto* owner = dynamic_cast<engine::Behaviour*>(start);
  if (!owner) {
    Log::Error("GameManager: no start object on \"GameMain\"; no logo");
    return;
  }
  owner->StartCoroutine(start->OpenLogoShow());
}

void GameManager::CopyFiles() {
  auto& prefs = engine::io::Prefs::Current();
  if (prefs.locked()) {
    // The store of the other running game is out of reach, so "FirstOpen" reads as unset: that
    // game unpacked long ago, and unpacking again would put the first-run files over its downloads.
    Log::Warning(
        "GameManager: the preferences are held by another running game; the first-run archive is "
        "not unpacked again");
  } else if (prefs.GetInt("FirstOpen", 1) == 1) {
    std::string data = Util::DataPath();
    engine::io::MakeDirectories(data);
    Log::Debug("开始copy:", Util::GetTime());
    std::string archive = Util::PreDataPath() + "game.zip";
    Log::Debug(archive);
    Log::Debug(engine::io::FileExists(archive));
    auto bytes = engine::io::ReadFileBytes(archive);
    // A missing or unreadable archive leaves bytes empty and counts as not unpacked. "FirstOpen"
    // becomes 0 only after a complete unpack, so a start broken off halfway unpacks again.
    bool unpacked = bytes && ZipUtility::UnzipFile(*bytes, data);
    Log::Debug("解压完成:", Util::GetTime());
    if (unpacked)
      prefs.SetInt("FirstOpen", 0);
    else
      Log::Error("GameManager: the first-run archive ", archive,
                 " did not unpack completely; it is unpacked again at the next start");
  }
  Log::Debug("Init CheckUpdate");
  // The update check starts whatever became of the archive: locked preferences and a failed unpack
  // lead here too.
  StartCoroutine("CheckUpdate");
}

// Where every road of the update meets. The resource manager is initialised before the notices go
// out, and the login comes last. UPDATE_SUCCESS is also sent on the offline roads, even right
// after UPDATE_FAIL, so a listener cannot take it as proof that files were fetched.
void GameManager::OnResourceInited() {
  if (resInited) return;
  if (auto* res = ResManager())
    res->Initialize();
  else
    Log::Error("GameManager: there is no ResourceManager");
  OnInitialize();
  Send(NotiConst::UPDATE_SUCCESS, "");
  resInited = true;
  loginGame();
}

void GameManager::OnInitialize() {
  Log::Debug("初始化完成");
  initialize() = true;
  Send(NotiConst::LOAD_RESOURCES, "开始加载资源");
}

void GameManager::loginGame() {
  // The login may answer after this manager is gone. The lambda holds a Ref and tests it, where a
  // plain this could dangle.
  engine::Ref<GameManager> self(this);
  auto goToGame = [self] {
    if (self) self->GoToGame();
  };
  auto& hooks = StartUpHooks::Get();
  if (!hooks.loginGame) {
    Log::Error("GameManager: no login (the start-up hooks are empty); entering the game");
    goToGame();
    return;
  }
  hooks.loginGame(HttpManager(), goToGame);
}

void GameManager::GoToGame() {
  if (IStartObject* start = FindStartObject())
    start->EnterGame();
  else
    Log::Error("GameManager: no start object on \"GameMain\" to hand over to");
}

// Clears flags only; nothing runs until Init is called again. The "FirstOpen" preference is left
// alone, so the archive is not unpacked a second time.
void GameManager::Restart() {
  sureUpdate = false;
  resInited = false;
  roadStarted_ = false;
  Log::Debug("gm Restart =====");
}

// ---- the resource update ----

std::string GameManager::FixedListUrl() {
  std::string base = Env::Setting("updateUrl");
  if (base.empty()) return "";
  // A base ending in "/res" and one ending in "/res/" both give "/res/files.txt". back() needs a
  // non-empty string, which the check above ensures.
  return base + (base.back() == '/' ? "" : "/") + "files.txt";
}

std::string GameManager::TimeStamp() {
  // Four digits of the year, then the minute, the day, the hour on the 12-hour clock, the minute
  // again and the second: the stamp's pattern as the servers have always seen it.
  engine::DateTime t = engine::App::Current().clock().Local();
  // Hours 0 and 12 both become 12, and 15 becomes 3.
  int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[32];
  // At 15:04:09 on the 7th the digits after the year are 0407030409.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.minute, t.day, hour12, t.minute,
                t.second);
  return buf;
}

void GameManager::GoOnOffline(const std::string& why) {
  Log::Warning(why, "; the game starts with the files at hand");
  OnResourceInited();
}

engine::Step GameManager::CheckUpdate() {
  if (FixedListUrl().empty()) {
    Log::Debug("GameManager: no update server (the setting updateUrl is empty); the packaged files serve");
    // A frame later, as after an update, so the hand-over never runs inside Init.
    co_await engine::EndOfFrame{};
    OnResourceInited();
    co_return;
  }
  double since = RealTime();
  // The network is tested before the clock, so a network that is already there costs no frame.
  // With updateWaitSeconds at 0 the first failed test goes straight to the offline start.
  while (!Qz::NetworkManager::HasNetwork()) {
    if (RealTime() - since >= updateWaitSeconds) {
      GoOnOffline("GameManager: no network after " + std::to_string(static_cast<int>(updateWaitSeconds)) +
                  " seconds");
      co_return;
    }
    co_await engine::EndOfFrame{};
  }
  GetCDNUrl();
  Send(NotiConst::UPDATE_MESSAGE, "正在获取服务器地址");
}

void GameManager::GetCDNUrl() {
  hasGetCDNurl = false;
  HttpManager();
  // The phone bridge's manager would be looked up here; nothing on the road uses it.
  pingCallback(1);
}

void GameManager::pingCallback(int flag) {
  if (flag != 1) return;
  // Ends any earlier check or update, so two runs of OnUpdateResource never share the totals,
  // downloadFiles and currentFile_. CheckUpdate, which leads here, is among the coroutines
  // stopped; it has no wait left after this call. The address is set before the start because the
  // new coroutine reads it.
  StopAllCoroutines();
  AppConst::fileUrl() = FixedListUrl();
  StartCoroutine(OnUpdateResource());
}

bool GameManager::PastDeadline() const {
  return RealTime() - updateStartedAt_ >= updateDeadlineSeconds;
}

// Called from the waits inside OnUpdateResource, which must co_return straight afterwards:
// GoOnOffline has by then handed the game over.
void GameManager::StopAtDeadline() {
  // The transfer in flight gives up and its part file goes; the files finished so far stay.
  if (auto* worker = ThreadManager()) worker->CancelDownloads();
  // Empty while the list itself is being fetched, when there is no part file to remove. The error
  // code keeps a failed removal from throwing.
  if (!currentFile_.empty()) {
    std::error_code ec;
    std::filesystem::remove(engine::net::PartFileOf(currentFile_), ec);
  }
  currentFile_.clear();
  Log::Error("GameManager: the update is stopped: it ran past updateDeadlineSeconds (",
             static_cast<int>(updateDeadlineSeconds), " seconds)");
  OnUpdateFailed("");
  GoOnOffline("GameManager: the update ran out of time");
}

engine::Step GameManager::OnUpdateResource() {
  allsize = 0;
  downSize = 0;
  failedFiles_.clear();
  currentFile_.clear();
  // The deadline counts from the first request of the list (the network is there by then).
  updateStartedAt_ = RealTime();
  Send(NotiConst::UPDATE_MESSAGE, "正在校验资源更新列表");
  downloadFiles.clear();

  const std::string target = Util::DataPath();
  const std::string listUrl = AppConst::fileUrl();
  // Entry paths are appended directly to this, so it relies on the slash that FixedListUrl puts
  // before the file name.
  const std::string baseUrl = ReplaceAll(listUrl, "files.txt");
  // Taken once, so the list and all files of this run are requested with the same ?v= value.
  const std::string stamp = TimeStamp();
  const std::string requestUrl = listUrl + "?v=" + stamp;
  Log::Debug("LoadUpdate---->>>", requestUrl);

  std::string listText;
  bool received = false;
  for (int attempt = 0; attempt < kListAttempts && !received; ++attempt) {
    std::shared_ptr<engine::net::HttpRequest> request =
        engine::net::HttpRequest::Get(requestUrl, {}, {updateListMaxBytes, true});
    double since = RealTime();
    while (!request->isDone()) {
      // The deadline of the whole update is tested before the limit of a single attempt: passing
      // it ends the update, while a slow attempt only ends itself.
      if (PastDeadline()) {
        request->Abort();
        StopAtDeadline();
        co_return;
      }
      if (RealTime() - since >= kListTimeoutSeconds) {
        request->Abort();
        // Leaves the inner loop only; the checks below then judge the aborted request, and the
        // outer loop may try again.
        break;
      }
      co_await engine::NextFrame{};
    }
    // An oversized list is recognised by its error text, built from the same limit that was given
    // to Get. This test must stay ahead of hasError, which would send it round for another
    // attempt.
    if (request->error() == engine::net::TooLargeError(updateListMaxBytes)) {
      // Asking again would only fetch the same list.
      Log::Error("GameManager: the update list is refused (over updateListMaxBytes, ", updateListMaxBytes,
                 " bytes); no file is changed");
      OnUpdateFailed("files.txt");
      GoOnOffline("GameManager: the update list is refused");
      co_return;
    }
    if (request->hasError()) {
      Log::Error("GameManager: the update list ", requestUrl, " failed: ", request->error());
      continue;
    }
    listText = request->text();
    received = true;
  }
  if (!received) {
    OnUpdateFailed("files.txt");
    GoOnOffline("GameManager: the update list failed " + std::to_string(kListAttempts) + " times");
    co_return;
  }

  // The list is judged as a whole before anything is written: if it is not ok, none of its entries
  // is used.
  UpdateList list = ParseUpdateList(listText, target, updateListMaxLines);
  if (!list.ok()) {
    Log::Error("GameManager: the update list is refused (", list.error, "); no file is changed");
    OnUpdateFailed("files.txt");
    GoOnOffline("GameManager: the update list is refused");
    co_return;
  }
  engine::io::MakeDirectories(target);
  Log::Debug("files-temp:::", Excerpt(listText));
  engine::io::WriteFileAtomic(std::filesystem::path(target) / "files-temp.txt", listText);
  Send(NotiConst::UPDATE_MESSAGE, "资源更新列表校验完成");

  std::vector<UpdateListEntry> downloads;
  for (auto& entry : list.entries) {
    engine::io::MakeDirectories(entry.local.parent_path());
    if (engine::io::FileExists(entry.local)) {
      std::string error;
      std::string md5 = Util::md5file(entry.local.string(), &error);
      // An empty sum never counts as a match, so a file that could not be summed is fetched again.
      // Letter case is ignored: "AB12" equals "ab12".
      if (!md5.empty() && engine::net::EqualsNoCase(md5, entry.md5)) continue;
      // Not deleted: the file serves until its checked replacement is renamed over it.
    }
    allsize += entry.size;
    // The entry is moved, so its size has to be added first, and list.entries is not to be read
    // after this loop.
    downloads.push_back(std::move(entry));
  }

  int count = 0;
  int failed = 0;
  for (const auto& entry : downloads) {
    ++count;
    std::string address = baseUrl + entry.path + "?v=" + stamp;
    std::string local = entry.local.string();
    Log::Debug("正在下载文件>>>", address);
    Send(NotiConst::UPDATE_MESSAGE, "正在下载第" + std::to_string(count) + "个文件");
    BeginDownload(address, local, entry.size, entry.md5);
    // Both sets are filled outside this loop, by OnThreadCompleted or by BeginDownload when there
    // is no worker. They are tested before the first wait, so a missing worker costs no frame. The
    // paths are compared as text: the worker must report the same string it was given.
    while (!IsDownOK(local) && !failedFiles_.count(local)) {
      if (PastDeadline()) {
        StopAtDeadline();
        co_return;
      }
      co_await engine::EndOfFrame{};
    }
    if (!IsDownOK(local)) {
      ++failed;
      Log::Error("GameManager: ", local, " failed its attempts; the copy at hand (if any) stays");
      continue;
    }
    Log::Debug("下载完成：", local);
  }
  currentFile_.clear();

  co_await engine::EndOfFrame{};
  // With nothing to download, failed is 0 and this counts as success. One failure among three
  // files takes the offline road with "1 of 3 files did not download"; the two finished files
  // stay.
  if (failed == 0) {
    Send(NotiConst::UPDATE_MESSAGE, "更新完成!!");
    OnResourceInited();
  } else {
    GoOnOffline("GameManager: " + std::to_string(failed) + " of " + std::to_string(count) +
                " files did not download");
  }
}

void GameManager::BeginDownload(const std::string& url, const std::string& file, int64_t size,
                                const std::string& md5) {
  // Set before the worker is asked, because a failure notice is matched to a file through this
  // field alone. That holds only while one download runs at a time.
  currentFile_ = file;
  auto* worker = ThreadManager();
  if (!worker) {
    Log::Error("GameManager: there is no ThreadManager to download ", url);
    failedFiles_.insert(file);
    return;
  }
  engine::Ref<GameManager> self(this);
  // The worker gets address, local path, size and MD5 in this order, the size as text. The Ref
  // lets a notice that arrives after this manager's end fall away.
  worker->AddEvent(ThreadEvent{NotiConst::UPDATE_DOWNLOAD, {url, file, std::to_string(size), md5}},
                   [self](const NotiData& data) {
                     if (self) self->OnThreadCompleted(data);
                   });
}

void GameManager::OnThreadCompleted(const NotiData& data) {
  if (data.evName == NotiConst::UPDATE_FAIL) {
    // The worker gave up on the file in flight (it reported the failure itself).
    if (!currentFile_.empty()) failedFiles_.insert(currentFile_);
    return;
  }
  if (data.evName != NotiConst::UPDATE_DOWNLOAD) return;
  // The path is everything before the last bar: the data folder's own name may hold one.
  size_t bar = data.evParam.rfind('|');
  std::string path = data.evParam.substr(0, bar);
  int64_t bytes = 0;
  if (bar != std::string::npos) {
    const char* first = data.evParam.data() + bar + 1;
    const char* last = data.evParam.data() + data.evParam.size();
    auto [end, ec] = std::from_chars(first, last, bytes);
    // A count such as "512k" is logged and taken as 0, yet the file is still recorded as finished:
    // the count only feeds downSize.
    if (ec != std::errc() || end != last) {
      Log::Error("GameManager: byte count \"", std::string(first, last), "\" is not a number");
      bytes = 0;
    }
  }
  downloadFiles.push_back(path);
  downSize += bytes;
  Log::Debug("down size", downSize);
}

bool GameManager::IsDownOK(const std::string& file) const {
  for (const auto& f : downloadFiles)
    if (f == file) return true;
  return false;
}

void GameManager::OnUpdateFailed(const std::string&) {
  Send(NotiConst::UPDATE_FAIL, "更新失败!");
}

// Stops a running update before checking anew, so the two do not overlap. resInited is not
// cleared: once the game has been handed over, a retry can still fetch files, but OnResourceInited
// then returns at once and no second login follows.
void GameManager::ReTryGetAllRes() {
  StopAllCoroutines();
  StartCoroutine("CheckUpdate");
}

// Ends this manager's coroutines only; unlike StopAtDeadline, it does not ask the worker to cancel
// a download already handed over.
void GameManager::stopAll() {
  Log::Debug("Stop All");
  StopAllCoroutines();
}

}  // namespace BaseFramework
