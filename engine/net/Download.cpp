/*
 * Fetches a URL to disk through a part file that takes the target's name once its checks pass.
 * DownloadToFile does the whole transfer on the calling thread: during curl_easy_perform libcurl
 * calls OnData and OnProgress, which share one Transfer whose flags later tell why a callback
 * ended it. StartDownload wraps this in a Worker job and posts progress and outcome to the main
 * thread. The PendingDownload held by that job keeps the count behind ActiveDownloads.
 */
#include "engine/net/Download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/Settings.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "engine/net/Worker.h"

namespace engine::net {
namespace fs = std::filesystem;

namespace {

constexpr long kReceiveBuffer = 512 * 1024;

// Shared by DownloadToFile and the two libcurl callbacks. The pointers are borrowed and must stay
// valid until curl_easy_perform returns; either cancel flag may be null.
struct Transfer {
  std::FILE* file = nullptr;
  const DownloadProgressHandler* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  const std::atomic<bool>* alsoCancel = nullptr;
  std::optional<uint64_t> declared;
  uint64_t written = 0;
  // Starts at a value no real count reaches, so a first report of 0 bytes with a known total still
  // goes out.
  uint64_t lastReported = UINT64_MAX;
  uint64_t lastTotal = 0;
  bool writeFailed = false;
  bool overDeclared = false;
};

// Returning less than n makes libcurl end the transfer with a write error; the flags record which
// cause it was. With 1000 bytes declared and 900 written, a chunk of 200 is refused whole, since
// 1100 is over 1000.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // The list said how long the file is: a server sending more is not read on.
  if (t->declared && t->written + n > *t->declared) {
    t->overDeclared = true;
    return 0;
  }
  if (std::fwrite(data, 1, n, t->file) != n) {
    t->writeFailed = true;
    return 0;
  }
  t->written += n;
  return n;
}

// libcurl calls this also while nothing arrives, which lets a raised cancel flag end a quiet
// transfer; returning 1 aborts it.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel && t->cancel->load()) return 1;
  if (t->alsoCancel && t->alsoCancel->load()) return 1;
  // A length announced past the declared size is refused before the body comes.
  if (t->declared && dltotal > 0 && static_cast<uint64_t>(dltotal) > *t->declared) {
    t->overDeclared = true;
    return 1;
  }
  auto now = static_cast<uint64_t>(dlnow);
  auto total = static_cast<uint64_t>(dltotal);
  if ((now != t->lastReported || total != t->lastTotal) && (now > 0 || total > 0) && t->progress &&
      *t->progress) {
    t->lastReported = now;
    t->lastTotal = total;
    DownloadProgress p;
    p.bytesReceived = now;
    p.totalBytesToReceive = total;
    // 300 of 1200 bytes gives 30000 / 1200 = 25. The cap holds the figure at 100, and an unknown
    // total (0) skips the division.
    p.progressPercentage = total > 0 ? static_cast<int>(std::min<uint64_t>(100, now * 100 / total)) : 0;
    (*t->progress)(p);
  }
  return 0;
}

}  // namespace

std::string PartFileOf(const std::string& path) {
  return path + ".part";
}

std::string Md5OfFile(const std::string& path) {
  auto digest = crypto::Md5File(path);
  return digest ? crypto::ToHex(*digest) : std::string();
}

long DownloadStallSeconds() {
  double seconds = Settings::GetDouble("downloadStallSeconds", 10);
  // The negated test also catches NaN, which a plain "seconds < 1" would let through. Further
  // down, the cap keeps the cast to long in range, and the cast drops fractions: 10.9 becomes 10.
  if (!(seconds >= 1)) {
    Log::Error("downloadStallSeconds ", seconds, " is below 1 second; 1 it is");
    return 1;
  }
  return static_cast<long>(std::min(seconds, 86400.0));
}

DownloadResult DownloadToFile(const DownloadTarget& target, const DownloadProgressHandler& progress,
                              const std::atomic<bool>* cancel, const std::atomic<bool>* alsoCancel) {
  DownloadResult result;
  if (target.path.empty()) {
    result.error = "no local path for " + target.url;
    return result;
  }
  const std::string part = PartFileOf(target.path);
  std::error_code ec;
  fs::path parent = fs::path(target.path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) {
    result.error = "cannot write " + part;
    return result;
  }
  EnsureCurlGlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  Transfer t;
  t.file = file;
  t.progress = &progress;
  t.cancel = cancel;
  t.alsoCancel = alsoCancel;
  t.declared = target.size;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* h = easy.get();
  SetTransferBasics(h, target.url);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls fails (and is retried by its owner) instead of holding the worker for ever.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, DownloadStallSeconds());
  // A large receive buffer: with libcurl's 16 KiB a fast transfer makes many small reads and writes.
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  CURLcode code = curl_easy_perform(h);
  curl_off_t received = 0;
  curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
  result.bytesReceived = static_cast<uint64_t>(received);
  // Closing flushes what stdio still buffers, so a full disk may show only here. It must come
  // before the MD5 check, which reads the part file by name, and before the rename.
  bool closed = std::fclose(file) == 0;

  if (code != CURLE_OK) {
    result.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
    // libcurl knows only that a callback refused to go on, so the flags replace its general
    // message with the actual cause.
    if (t.writeFailed) result.error = "cannot write " + part;
    if (t.overDeclared) result.error = "more than the declared " + std::to_string(*target.size) + " bytes";
    if (code == CURLE_OPERATION_TIMEDOUT && !t.overDeclared)
      result.error = "stalled: nothing received for " + std::to_string(DownloadStallSeconds()) + " seconds";
  } else if (!closed) {
    result.error = "cannot write " + part;
  } else if (target.size && *target.size != result.bytesReceived) {
    result.error = "size mismatch: expected " + std::to_string(*target.size) + " bytes, got " +
                   std::to_string(result.bytesReceived);
  } else if (!target.md5.empty()) {
    std::string actual = Md5OfFile(part);
    if (!EqualsNoCase(actual, target.md5))
      result.error = "MD5 mismatch: expected " + target.md5 + ", got " + actual;
  }
  if (result.ok()) {
    // The error code is checked because a failed rename must turn the result into an error; the
    // part file is then removed below like that of any failed transfer.
    fs::rename(part, target.path, ec);
    if (ec) result.error = "cannot move " + part + " into place: " + ec.message();
  }
  if (!result.ok()) fs::remove(part, ec);
  return result;
}

namespace {
std::atomic<int> activeDownloads{0};
}  // namespace

// StartDownload holds one from its start until its job is gone: run (the completion handed to the
// main thread), or dropped by a stopping worker.
PendingDownload::PendingDownload() {
  ++activeDownloads;
}
PendingDownload::~PendingDownload() {
  --activeDownloads;
}

int ActiveDownloads() {
  return activeDownloads.load();
}

void StartDownload(App& app, Worker& worker, DownloadTarget target, DownloadProgressHandler onProgress,
                   DownloadCompletedHandler onCompleted, std::shared_ptr<const std::atomic<bool>> ownCancel) {
  App* appPtr = &app;
  // Shared, because a PendingDownload cannot be copied: copies of the job then still count as one
  // download.
  auto pending = std::make_shared<PendingDownload>();
  // The network state is read on the main thread, where it is set.
  bool online = Reachability::Current() != NetworkReachability::NotReachable;
  const std::atomic<bool>* cancel = &worker.stopping();
  worker.Post([appPtr, online, cancel, ownCancel, pending, target = std::move(target),
               onProgress = std::move(onProgress), onCompleted = std::move(onCompleted)] {
    (void)pending;
    DownloadResult result;
    if (!online) {
      result.error = "Cannot connect to destination host: no network";
    } else {
      // Taking onProgress by reference is enough here, as DownloadToFile returns before the job
      // ends. The posted closure copies both the handler and p, since it may run after the job is
      // gone.
      DownloadProgressHandler post = [appPtr, &onProgress](const DownloadProgress& p) {
        if (onProgress) appPtr->PostToMainThread([onProgress, p] { onProgress(p); });
      };
      result = DownloadToFile(target, post, cancel, ownCancel.get());
    }
    // Only the worker's flag is tested: a raised ownCancel ends the transfer but still delivers
    // its completion, with an error.
    if (cancel->load()) return;  // the owner is going away: nobody waits for the outcome
    appPtr->PostToMainThread([onCompleted, result] {
      if (onCompleted) onCompleted(result);
    });
  });
}

}  // namespace engine::net
