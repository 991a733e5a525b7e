// A real HTTP server on 127.0.0.1 (cpp-httplib) on a free port, for the network tests. It records
// what it was sent; Hold() parks a handler until Release() (or the server's end), which is how a
// test gets a server that answers too late.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/net/Http.h"

namespace kvtest {

struct SeenRequest {
  std::string method;
  std::string path;
  std::string body;
  std::multimap<std::string, std::string> headers;
  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
  }
};

class LoopbackServer {
 public:
  LoopbackServer() {
    // One request per connection: the server's end does not wait out idle keep-alive connections.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Recorded before the reply is written, not in the logger (which runs after it is sent), so a client that
    // has its reply always finds its request among Seen().
    server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex_);
      SeenRequest seen{req.method, req.path, req.body, {}};
      for (const auto& [k, v] : req.headers) seen.headers.emplace(k, v);
      seen_.push_back(std::move(seen));
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Blocks the calling handler until Release().
  void Hold() {
    std::unique_lock lock(mutex_);
    gate_.wait(lock, [this] { return released_; });
  }
  // Serves `path` as a 1000-byte body that sends one byte, then stalls in Hold(): a transfer caught
  // in flight.
  void ServeStalled(const std::string& path) {
    server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write("x", 1);
                                 Hold();
                                 return false;
                               });
    });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    gate_.notify_all();
  }

  std::vector<SeenRequest> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable gate_;
  bool released_ = false;
  std::vector<SeenRequest> seen_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Steps frames of 1/60 s until pred holds; between frames it waits on the requests' sockets (or
// yields to the worker), never on a timer. Gives up after a few seconds of real time.
template <class Pred>
bool StepUntil(engine::App& app, Pred pred, double limitSeconds = 10.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::net::WaitForHttpActivity(5);
    std::this_thread::yield();
    app.Step(1.0 / 60.0);
  }
  return true;
}

}  // namespace kvtest
