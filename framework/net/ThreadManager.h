// The worker-thread manager: one background thread runs queued jobs; the one job the game queues
// is the download of a file of the resource update ("UpdateDownload": address, local path, and
// optionally the expected size in bytes and the MD5 from the update list).
//
// The job's handler runs on the worker under the queue lock and only hands the download to the
// main thread, which starts the transfer; the transfer itself runs on the same worker, outside the
// lock. Every report (speed, progress, completion) is made on the main thread, in order: it goes to
// the completion handler of the last AddEvent, then out as a facade message.
//
// A file is reported complete ("UpdateDownload", "<path>|<bytes>") once it stands in place: written
// beside the target, checked against size and MD5 when given, renamed. A failed attempt removes the
// partial file and starts again, leaving an older copy at the target as it was; after three failed
// attempts "UpdateMessage" "更新失败!" and "UpdateFail" (the last failure's figures) are sent and the
// file gets no completion.
//
// A job counts among the downloads in flight (engine::net::ActiveDownloads) from AddEvent until its
// file is reported, has failed for good or is cancelled, so a headless run that waits on them never
// ends between the asking and the transfer's start. CancelDownloads drops the jobs not yet begun and
// stops the transfer in flight (its part file removed); nothing of them is reported afterwards.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/Download.h"
#include "engine/net/Worker.h"
#include "framework/kernel/Base.h"

namespace BaseFramework {

struct ThreadEvent {
  std::string Key;
  std::vector<std::string> evParams;
};

struct NotiData {
  NotiData(std::string name, std::string param) : evName(std::move(name)), evParam(std::move(param)) {}
  std::string evName;
  std::string evParam;
};

using ThreadSyncEvent = std::function<void(const NotiData&)>;

// What the progress report adds the file's bytes to: the resource update's totals. The game
// manager implements it; without one the file's own figures are reported.
class IUpdateTotals {
 public:
  virtual ~IUpdateTotals() = default;
  virtual int64_t UpdateDownSize() const = 0;
  virtual int64_t UpdateAllSize() const = 0;
};

class ThreadManager : public Manager {
 public:
  ThreadManager();
  ~ThreadManager() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AddEvent(ThreadEvent ev, ThreadSyncEvent func);
  void OnSyncEvent(const NotiData& data);
  void CancelDownloads();

  // For tests and the start view: the download in flight.
  const std::string& currDownFile() const { return currDownFile_; }
  const std::string& currDownUrl() const { return currDownUrl_; }
  int currDownTimes() const { return currDownTimes_; }

  static constexpr int kMaxAttempts = 3;

  // "12.50 kb/s"; "1.5|3.0"; used by the reports.
  static std::string SpeedText(double kilobytesPerSecond);
  static std::string ProgressText(int64_t doneBytes, int64_t totalBytes);

 private:
  struct Queued {
    ThreadEvent ev;
    std::shared_ptr<engine::net::PendingDownload> pending;
  };
  void RunOneEvent();
  void OnDownloadFile(const std::vector<std::string>& params,
                      std::shared_ptr<engine::net::PendingDownload> pending, uint64_t generation);
  void OnExtractFile(const std::vector<std::string>& params);
  void BeginAttempt();
  void OnProgress(const engine::net::DownloadProgress& p);
  void OnCompleted(const engine::net::DownloadResult& r);
  void Raise(const std::string& name, const std::string& param);

  // The stopwatch of the current download, on the App's clock.
  double ElapsedSeconds() const;
  void ResetStopwatch();

  engine::App* app_ = nullptr;
  std::unique_ptr<engine::net::Worker> thread_;
  ThreadSyncEvent func_;
  std::mutex m_lockObj;  // the job queue's lock
  std::deque<Queued> events_;
  // Raised by CancelDownloads (under m_lockObj): reports of older jobs and attempts are dropped.
  uint64_t generation_ = 0;
  std::shared_ptr<engine::net::PendingDownload> currPending_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::string currDownFile_;
  std::string currDownUrl_;
  engine::net::DownloadTarget currTarget_;
  int currDownTimes_ = 0;
  int64_t swStartMs_ = -1;
  // Reports handed over after the manager went away are dropped.
  std::shared_ptr<ThreadManager*> alive_;
};

}  // namespace BaseFramework
