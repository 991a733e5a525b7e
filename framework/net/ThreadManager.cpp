/*
 * Runs update jobs that pass between two threads. AddEvent queues a job and wakes the worker,
 * RunOneEvent takes it off the queue and posts it to the main thread, and there BeginAttempt
 * starts the transfer with the worker. Progress and completion come back to OnProgress and
 * OnCompleted, which raise messages to the stored callback and the facade, or try again after a
 * failure. The queue, the generation and the cancel flag are shared under m_lockObj.
 */
#include "framework/net/ThreadManager.h"

#include <cstdio>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"

namespace BaseFramework {

// Posted work holds only weak references to alive_, so once it is reset a late callback finds
// nothing and returns.
ThreadManager::ThreadManager() : alive_(std::make_shared<ThreadManager*>(this)) {}

ThreadManager::~ThreadManager() {
  // There is no worker if Awake never ran.
  if (thread_) thread_->Stop();
}

// Has to run before Start and AddEvent, which both use thread_ unchecked.
void ThreadManager::Awake() {
  app_ = &engine::App::Current();
  thread_ = std::make_unique<engine::net::Worker>("ThreadManager");
}

void ThreadManager::Start() {
  thread_->Start();
}

void ThreadManager::OnDestroy() {
  // Stop and join: a transfer in flight gives up, nothing it reports afterwards is delivered.
  thread_->Stop();
  // The worker reads alive_ when it hands jobs over, so it is reset only after the worker has
  // stopped.
  alive_.reset();
  std::lock_guard lock(m_lockObj);
  events_.clear();
  currPending_.reset();
}

void ThreadManager::AddEvent(ThreadEvent ev, ThreadSyncEvent func) {
  {
    std::lock_guard lock(m_lockObj);
    // Replaces the callback given before: reports still to come from earlier events go to this
    // one.
    func_ = std::move(func);
    auto pending =
        ev.Key == NotiConst::UPDATE_DOWNLOAD ? std::make_shared<engine::net::PendingDownload>() : nullptr;
    events_.push_back({std::move(ev), std::move(pending)});
  }
  thread_->Post([this] { RunOneEvent(); });
}

// Works on three stages: clearing the queue drops jobs not yet taken, the new generation drops
// those already on their way to the main thread, and the flag stops transfers begun.
void ThreadManager::CancelDownloads() {
  std::lock_guard lock(m_lockObj);
  ++generation_;
  events_.clear();
  // Every attempt begun so far shares this flag; later ones get a fresh one.
  cancel_->store(true);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  currPending_.reset();
}

void ThreadManager::RunOneEvent() {
  std::lock_guard lock(m_lockObj);
  // One run is posted per event, so after a cancel the leftover runs find the queue empty.
  if (events_.empty()) return;
  Queued job = std::move(events_.front());
  events_.pop_front();
  if (job.ev.Key == NotiConst::UPDATE_DOWNLOAD) {
    // The generation is read under the same lock as the queue, so a cancel falls either before the
    // job is taken or after, when the numbers no longer match.
    OnDownloadFile(job.ev.evParams, std::move(job.pending), generation_);
  } else if (job.ev.Key == NotiConst::UPDATE_EXTRACT) {
    OnExtractFile(job.ev.evParams);
  }
}

void ThreadManager::OnDownloadFile(const std::vector<std::string>& params,
                                   std::shared_ptr<engine::net::PendingDownload> pending,
                                   uint64_t generation) {
  // Runs on the worker: it only hands the job to the main thread, where the manager's state lives.
  std::weak_ptr<ThreadManager*> weak = alive_;
  app_->PostToMainThread([weak, params, pending, generation] {
    auto alive = weak.lock();
    if (!alive) return;
    ThreadManager& self = **alive;
    {
      std::lock_guard lock(self.m_lockObj);
      if (generation != self.generation_) return;  // cancelled before it began
      self.currPending_ = pending;
    }
    // The parameters are, in order, URL, target file, size and MD5. A missing size stays unset and
    // a missing MD5 stays empty.
    self.currDownUrl_ = params.size() > 0 ? params[0] : "";
    self.currDownFile_ = params.size() > 1 ? params[1] : "";
    self.currDownTimes_ = 0;
    self.currTarget_ = {self.currDownUrl_, self.currDownFile_, std::nullopt, ""};
    if (params.size() > 2 && !params[2].empty()) {
      try {
        // stoull throws for text without a number and for one too large; either way the job goes
        // on with no size.
        self.currTarget_.size = std::stoull(params[2]);
      } catch (const std::exception&) {
        engine::Log::Error("UpdateDownload: size \"", params[2], "\" is not a number; not checked");
      }
    }
    if (params.size() > 3) self.currTarget_.md5 = params[3];
    self.BeginAttempt();
  });
}

void ThreadManager::OnExtractFile(const std::vector<std::string>&) {
  std::weak_ptr<ThreadManager*> weak = alive_;
  app_->PostToMainThread([weak] {
    if (auto alive = weak.lock()) (*alive)->Raise(NotiConst::UPDATE_DOWNLOAD, "");
  });
}

// Serves the first try and the retries alike, reusing currTarget_. OnCompleted resets the
// stopwatch before a retry, so the time counts from the start of that attempt.
void ThreadManager::BeginAttempt() {
  if (swStartMs_ < 0) swStartMs_ = app_->clock().UtcMillis();
  std::weak_ptr<ThreadManager*> weak = alive_;
  uint64_t generation = 0;
  std::shared_ptr<std::atomic<bool>> cancel;
  {
    std::lock_guard lock(m_lockObj);
    // Both are taken under one lock, so the flag belongs to the same generation as the number.
    generation = generation_;
    cancel = cancel_;
  }
  // Reports of an attempt that was cancelled are dropped (they run on the main thread, as does
  // CancelDownloads).
  auto current = [weak, generation]() -> ThreadManager* {
    auto alive = weak.lock();
    return alive && (*alive)->generation_ == generation ? *alive : nullptr;
  };
  engine::net::StartDownload(
      *app_, *thread_, currTarget_,
      [current](const engine::net::DownloadProgress& p) {
        if (auto* self = current()) self->OnProgress(p);
      },
      [current](const engine::net::DownloadResult& r) {
        if (auto* self = current()) self->OnCompleted(r);
      },
      cancel);
}

double ThreadManager::ElapsedSeconds() const {
  if (swStartMs_ < 0) return 0;
  return static_cast<double>(app_->clock().UtcMillis() - swStartMs_) / 1000.0;
}

void ThreadManager::ResetStopwatch() {
  // A negative start means the stopwatch is not running; ElapsedSeconds then gives 0.
  swStartMs_ = -1;
}

std::string ThreadManager::SpeedText(double kbps) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f kb/s", kbps);
  return buf;
}

// Bytes shown in units of 1024 * 1024 with one decimal: 1572864 of 10485760 gives "1.5|10.0".
std::string ThreadManager::ProgressText(int64_t done, int64_t total) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f|%.1f", static_cast<double>(done) / 1024.0 / 1024.0,
                static_cast<double>(total) / 1024.0 / 1024.0);
  return buf;
}

// Speed is this file's bytes over the attempt's time: 524288 bytes in 2 seconds is "256.00 kb/s".
void ThreadManager::OnProgress(const engine::net::DownloadProgress& p) {
  double elapsed = ElapsedSeconds();
  // With no time counted yet there is no speed to tell; nothing failed, so nothing is reported.
  if (elapsed > 0)
    Raise(NotiConst::UPDATE_SPEED, SpeedText(static_cast<double>(p.bytesReceived) / 1024.0 / elapsed));
  int64_t done = static_cast<int64_t>(p.bytesReceived);
  int64_t total = static_cast<int64_t>(p.totalBytesToReceive);
  auto* game = AppFacade::Instance().GetManager<Manager>(ManagerName::Game);
  // When the Game manager keeps totals, progress covers the whole update: what it has counted so
  // far plus this file, against the full size. Otherwise it covers this file alone.
  if (auto* totals = dynamic_cast<IUpdateTotals*>(game)) {
    done += totals->UpdateDownSize();
    total = totals->UpdateAllSize();
  }
  Raise(NotiConst::UPDATE_PROGRESS, ProgressText(done, total));
}

void ThreadManager::OnCompleted(const engine::net::DownloadResult& r) {
  if (r.ok()) {
    engine::Log::Debug("file Completed");
    ResetStopwatch();
    currPending_.reset();
    Raise(NotiConst::UPDATE_DOWNLOAD, currDownFile_ + "|" + std::to_string(r.bytesReceived));
    return;
  }
  // Read before the stopwatch is reset, since the failure text below needs it.
  double elapsed = ElapsedSeconds();
  engine::Log::Error(r.error, "Address:", currDownUrl_);
  ResetStopwatch();
  // The download wrote beside the target and removed its own part file: what stands at the final
  // name is the last good copy, kept until a checked replacement is renamed over it.
  ++currDownTimes_;
  // The count includes the first try, so kMaxAttempts is the total number of tries and not of
  // retries.
  if (currDownTimes_ >= kMaxAttempts) {
    currPending_.reset();
    AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("更新失败!"));
    std::ostringstream fail;
    double speed = elapsed > 0 ? static_cast<double>(r.bytesReceived) / 1024.0 / elapsed : 0.0;
    fail << "BytesReceived:" << r.bytesReceived << ">>TotalSeconds:" << elapsed << ">>Speed:" << speed;
    Raise(NotiConst::UPDATE_FAIL, fail.str());
    return;
  }
  BeginAttempt();
}

void ThreadManager::Raise(const std::string& name, const std::string& param) {
  OnSyncEvent(NotiData(name, param));
}

void ThreadManager::OnSyncEvent(const NotiData& data) {
  // The callback hears of an event before the facade's listeners do.
  if (func_) func_(data);
  AppFacade::Instance().SendMessageCommand(data.evName, data.evParam);
}

}  // namespace BaseFramework
