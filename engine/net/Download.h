// File downloads with progress, run as jobs on a Worker thread (libcurl easy transfers).
//
// The bytes go to "<target>.part" beside the target; once the transfer ends, the file is checked
// against the expected size and MD5 when they are given (the MD5 without regard to case) and only
// then renamed into place, so a half-written or wrong file never stands under the target's name.
// A failed transfer leaves neither file behind.
//
// A transfer never writes past the expected size when one is given: the first byte beyond it ends
// the transfer ("more than the declared <n> bytes"). One that receives nothing for the setting
// "downloadStallSeconds" (10) fails as stalled.
//
// StartDownload hands the progress and completion events to the main thread of the App given, in
// the order raised: every progress event first, then exactly one completion. The completion also
// comes when the server announced no length.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class App;
}

namespace engine::net {

class Worker;

struct DownloadTarget {
  std::string url;
  std::string path;
  std::optional<uint64_t> size;  // expected bytes, when known
  std::string md5;               // expected MD5 in hexadecimal, when known (empty = not checked)
};

struct DownloadProgress {
  uint64_t bytesReceived = 0;
  uint64_t totalBytesToReceive = 0;  // 0 while the server has not said
  int progressPercentage = 0;        // 0..100; 0 while the total is unknown
};

struct DownloadResult {
  std::string error;  // empty on success
  uint64_t bytesReceived = 0;
  bool ok() const { return error.empty(); }
};

using DownloadProgressHandler = std::function<void(const DownloadProgress&)>;
using DownloadCompletedHandler = std::function<void(const DownloadResult&)>;

// The whole transfer on the calling thread. progress is called on that thread whenever the count
// of received bytes changes; cancel or alsoCancel, when set, aborts the transfer (within about a
// second, as libcurl next reports progress) and its part file is removed.
DownloadResult DownloadToFile(const DownloadTarget& target, const DownloadProgressHandler& progress,
                              const std::atomic<bool>* cancel = nullptr,
                              const std::atomic<bool>* alsoCancel = nullptr);

// Queues the transfer on the worker; the handlers run on app's main thread (App::PostToMainThread).
// The worker must be stopped before the App goes; handlers guard their own owner's life (a report
// already handed over is still delivered after Stop). Raising *cancel ends this transfer alone; its
// completion (an error) still comes.
void StartDownload(App& app, Worker& worker, DownloadTarget target, DownloadProgressHandler onProgress,
                   DownloadCompletedHandler onCompleted,
                   std::shared_ptr<const std::atomic<bool>> cancel = nullptr);

// Transfers queued with StartDownload that have not ended yet (their completion not yet handed to
// the main thread), and jobs holding a PendingDownload, in the whole process; a headless run waits
// on them between frames.
int ActiveDownloads();

// Counts in ActiveDownloads for its life: an owner that queues a download through other hands
// holds one from the moment it asks, so the download counts before its transfer starts.
class PendingDownload {
 public:
  PendingDownload();
  ~PendingDownload();
  PendingDownload(const PendingDownload&) = delete;
  PendingDownload& operator=(const PendingDownload&) = delete;
};

// The setting "downloadStallSeconds": how long a transfer may receive nothing (10, at least 1).
long DownloadStallSeconds();

// Where a transfer to path writes until it is checked: path + ".part".
std::string PartFileOf(const std::string& path);

// MD5 of a file in lower-case hexadecimal; empty when it cannot be read.
std::string Md5OfFile(const std::string& path);

}  // namespace engine::net
