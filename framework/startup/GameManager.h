// The game manager: the start-up road from Init to the hand-over. It unpacks the first-run archive
// into the data folder, brings the data folder up to date with the update server, initialises the
// resources, logs in (through the start-up hooks) and hands over to the start object on "GameMain",
// which opens the game's windows.
//
// Where the road cannot go on as planned it goes on with the files the data folder already holds:
// no update server (the setting "updateUrl" empty), no network within the setting
// "updateWaitSeconds" (real seconds, 10 when not set), a list that fails four requests (each given
// 10 real seconds) or holds a bad line, and a file that fails its three attempts. Each is reported
// ("UpdateFail") and logged first.
//
// "FirstOpen" becomes 0 only once the archive unpacked completely; a missing or broken archive is
// logged and unpacked again at the next start. While another running game holds the preference
// store, "FirstOpen" cannot be read, and the archive is not unpacked again over the data folder.
//
// The update is bounded: a list over "updateListMaxBytes" (4 MiB) or "updateListMaxLines" (20,000
// non-empty lines) is refused whole, and the update as a whole may take "updateDeadlineSeconds" (15
// real seconds, counted from the first request of the list); past it the transfer in flight is
// cancelled and its part file removed, "UpdateFail" is sent once and the road goes on with the files
// at hand (those finished so far stay).
//
// Files are compared with the list's MD5 without regard to case. A stale file stays in place until
// its checked replacement is renamed over it (the download worker writes beside the target).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Step.h"
#include "framework/kernel/Base.h"
#include "framework/kernel/IGameManager.h"
#include "framework/net/ThreadManager.h"

namespace BaseFramework {

// The script host and the start view reach it as an IGameManager.
class GameManager : public Manager, public IUpdateTotals, public IGameManager {
 public:
  GameManager();

  void Awake() override {}
  // showLoading(), then resInited = false.
  void Start() override;
  void OnDestroy() override;

  // The start of the road; once per start: a second call (a second start object) finds the road under
  // way or done and leaves it, until Restart.
  void Init() override;
  // Starts the start object's logo step on "GameMain".
  void showLoading();
  // The first-run unpacking, then the update check.
  void CopyFiles();
  // Once per start (until Restart): resources, messages, then the login.
  void OnResourceInited();
  void OnInitialize();
  void loginGame();
  // Hands over to the start object on "GameMain".
  void GoToGame();
  void Restart() override;
  void unzipDone() {}

  // ---- the resource update ----
  // Waits for the network (at most updateWaitSeconds), then GetCDNUrl.
  engine::Step CheckUpdate();
  void GetCDNUrl();
  // 1: stops every step of the manager and starts the list update; any other flag does nothing.
  void pingCallback(int flag);
  // The list update.
  engine::Step OnUpdateResource();
  void BeginDownload(const std::string& url, const std::string& file, int64_t size, const std::string& md5);
  void OnThreadCompleted(const NotiData& data);
  bool IsDownOK(const std::string& file) const;
  // "UpdateFail" "更新失败!".
  void OnUpdateFailed(const std::string& file);
  void ReTryGetAllRes() override;
  void stopAll();
  void SetSureUpdate(bool value) override { sureUpdate = value; }
  void StopUpdate() override { stopAll(); }

  int64_t UpdateDownSize() const override { return downSize; }
  int64_t UpdateAllSize() const override { return allsize; }

  // The update list's address set by pingCallback(1): "files.txt" under the setting "updateUrl".
  static std::string FixedListUrl();
  // The "?v=" stamp of one update, from the App's local clock.
  static std::string TimeStamp();

  static constexpr int kListAttempts = 4;
  static constexpr double kListTimeoutSeconds = 10;

  static bool& initialize();
  std::vector<std::string> downloadFiles;
  std::string UpdateUrl;
  std::string fileTxtUrl;
  bool resInited = false;
  int64_t allsize = 0;
  int64_t downSize = 0;
  bool hasGetCDNurl = false;
  bool sureUpdate = false;
  std::string dirName = "tmp";
  // How long the update check waits for a network before it starts with the packaged files.
  double updateWaitSeconds = 10;
  // The bounds of one update (settings of the same names).
  double updateDeadlineSeconds = 15;
  uint64_t updateListMaxBytes = 4194304;
  size_t updateListMaxLines = 20000;

 private:
  // The files whose download failed for good in this update.
  std::set<std::string> failedFiles_;
  bool roadStarted_ = false;  // Init ran since the last Restart
  std::string currentFile_;
  double updateStartedAt_ = 0;
  // Continues with the files at hand after a failure of the update (reported before).
  void GoOnOffline(const std::string& why);
  bool PastDeadline() const;
  // The update's end at its deadline: the transfer cancelled, "UpdateFail", the files at hand.
  void StopAtDeadline();
};

}  // namespace BaseFramework
