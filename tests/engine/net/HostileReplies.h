// Replies a hostile server sends, for the tests that show they are refused: a gzip stream that
// inflates far past its size, nesting far past any bound, a length that lies.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/LoopbackServer.h"

namespace kvtest {

// A gzip stream of n zero bytes (about n / 1000 bytes long), made a chunk at a time.
inline std::string GzipOfZeros(uint64_t n) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  static const std::string zeros(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  uint64_t left = n;
  int flush = Z_NO_FLUSH;
  do {
    size_t take = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
    left -= take;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(take);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

// depth nested arrays: "[[...]]".
inline std::string Nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// An answer of a gzip stream (Content-Encoding set), as made by GzipOfZeros; the stream must outlive it.
inline std::function<void(httplib::Response&)> GzipAnswer(const std::string& stream) {
  return [&stream](httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(stream, "application/json");
  };
}

// An answer of `bytes` blanks, announced by its Content-Length and sent 64 KiB at a time.
inline std::function<void(httplib::Response&)> BlanksAnswer(size_t bytes) {
  return [bytes](httplib::Response& res) {
    res.set_content_provider(bytes, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 << 10, ' ');
      return sink.write(chunk.data(), chunk.size());
    });
  };
}

// Serves path with a Content-Length of `declared` bytes but sends `first` and then holds the
// connection until the server's Release(): a reader that trusts the length waits (or allocates)
// for ever.
inline void ServeLengthLie(LoopbackServer& server, const std::string& path, uint64_t declared,
                           std::string first, const char* method = "GET") {
  auto handler = [&server, declared, first](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(static_cast<size_t>(declared), "application/octet-stream",
                             [&server, first](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(first.data(), first.size());
                               server.Hold();
                               return false;
                             });
  };
  if (std::string(method) == "POST")
    server.server().Post(path, handler);
  else
    server.server().Get(path, handler);
}

}  // namespace kvtest
