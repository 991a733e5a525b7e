// The update server the road's tests run on loopback: "files.txt" answers `list`, any other path the
// file of that name in `served` (404 when there is none), and every request is counted by path. A
// path in `stalled` ("files.txt" too) sends one byte and then nothing; one in `oversized` sends that
// many bytes. A fixture that answers the list itself registers its own "/files.txt" handler before
// ServeFiles().
#pragma once

#include <stdlib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/App.h"
#include "engine/net/Download.h"
#include "engine/net/Http.h"
#include "engine/net/LoopbackServer.h"
#include "framework/util/Util.h"

namespace kvtest {

class UpdateServer {
 protected:
  void ServeFiles() {
    server.server().Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string path = req.matches[1];
      ++fetched[path];
      if (stalled.count(path)) {
        // One byte of a 1000-byte body, then silence until the server's Release().
        return res.set_content_provider(1000, "application/octet-stream",
                                        [this](size_t, size_t, httplib::DataSink& sink) {
                                          sink.write("x", 1);
                                          server.Hold();
                                          return false;
                                        });
      }
      if (auto lie = oversized.find(path); lie != oversized.end()) {
        // Far more than the list says, in chunks of 64 KiB, for as long as the reader takes them.
        return res.set_content_provider(lie->second, "application/octet-stream",
                                        [](size_t, size_t, httplib::DataSink& sink) {
                                          static const std::string chunk(64 << 10, 'L');
                                          return sink.write(chunk.data(), chunk.size());
                                        });
      }
      if (path == "files.txt") return res.set_content(list, "text/plain");
      auto it = served.find(path);
      if (it == served.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
  }
  // One line of the update list for a file of these bytes.
  static std::string Line(const std::string& path, const std::string& bytes) {
    return path + "|" + BaseFramework::Util::md5(bytes) + "|" + std::to_string(bytes.size()) + "\n";
  }
  int Fetches(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = fetched.find(path);
    return it == fetched.end() ? 0 : it->second;
  }
  std::map<std::string, int> Fetched() {
    std::lock_guard lock(mutex);
    return fetched;
  }

  kvtest::LoopbackServer server;
  std::mutex mutex;
  std::string list;
  std::map<std::string, std::string> served;
  std::map<std::string, int> fetched;
  std::set<std::string> stalled;              // paths that send a byte and then nothing
  std::map<std::string, uint64_t> oversized;  // paths that send this many bytes, whatever the list says
};

// Frames of dt until pred holds (or a limit of frames), letting the transfers in flight move between them:
// while a download is in flight a frame waits for it (up to 20 ms of real time), as the headless
// game does, so the frames' clock (which the update's deadline reads) does not race far ahead of
// the transfers.
template <class Pred>
bool StepFramesUntil(engine::App& app, Pred pred, double dt = 1.0 / 60.0, int maxFrames = 20000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine::net::WaitForHttpActivity(2);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (engine::net::ActiveDownloads() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::yield();
    app.Step(dt);
  }
  return pred();
}

}  // namespace kvtest
