// File downloads with progress, run as jobs on a Worker thread (libcurl easy transfers).
//
// The bytes go to "<target>.part" beside the target; once the transfer ends, the file is checked
// against the expected size and MD5 when they are given (the MD5 without regard to case) and only
// then renamed into place, so a half-written or wrong file never stands under the target's name.
// A failed transfer leaves neither file behind.
//
// StartDownload hands the progress and completion events to the main thread of the App given, in
// the order raised: every progress event first, then exactly one completion. The completion also
// comes when the server announced no length.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
// of received bytes changes; cancel, when set, aborts the transfer.
DownloadResult DownloadToFile(const DownloadTarget& target, const DownloadProgressHandler& progress,
                              const std::atomic<bool>* cancel = nullptr);

// Queues the transfer on the worker; the handlers run on app's main thread (App::PostToMainThread).
// The worker must be stopped before the App goes; handlers guard their own owner's life (a report
// already handed over is still delivered after Stop).
void StartDownload(App& app, Worker& worker, DownloadTarget target, DownloadProgressHandler onProgress,
                   DownloadCompletedHandler onCompleted);

// Transfers queued with StartDownload that have not ended yet (their completion not yet handed to
// the main thread), in the whole process; a headless run waits on them between frames.
int ActiveDownloads();

// MD5 of a file in lower-case hexadecimal; empty when it cannot be read.
std::string Md5OfFile(const std::string& path);

}  // namespace engine::net
