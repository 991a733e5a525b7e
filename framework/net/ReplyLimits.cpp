/*
 * Reads the limits from the settings on each call and applies them to text before it is parsed or
 * logged. The scans work on the raw bytes, without building a JSON tree.
 */
#include "framework/net/ReplyLimits.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace BaseFramework {
namespace {

int64_t PositiveSetting(const char* key, int64_t fallback) {
  int64_t value = engine::io::Settings::GetInt(key, fallback);
  if (value <= 0) {
    engine::Log::Error(key, " ", value, " is not a positive number; ", fallback, " it is");
    return fallback;
  }
  return value;
}

}  // namespace

uint64_t ApiReplyMaxBytes() {
  return static_cast<uint64_t>(PositiveSetting("apiReplyMaxBytes", 262144));
}

// The cap keeps a huge setting from overflowing the int.
int JsonMaxDepth() {
  return static_cast<int>(std::min<int64_t>(PositiveSetting("jsonMaxDepth", 64), 10000));
}

size_t LogExcerptBytes() {
  return static_cast<size_t>(PositiveSetting("logExcerptBytes", 200));
}

std::string Excerpt(std::string_view text) {
  const size_t limit = LogExcerptBytes();
  std::string_view shown = text;
  if (text.size() > limit) {
    size_t cut = limit;
    // Back to the first byte of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    shown = text.substr(0, cut);
  }
  std::string out;
  // The spare room is for the length note at the end.
  out.reserve(shown.size() + 24);
  for (char c : shown) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// A single pass with a counter, no recursion, so hostile nesting costs no stack. It does not check
// that brackets match; that is left to the parser.
std::string JsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return "";
}

std::string RefuseReply(std::string_view text) {
  const uint64_t maxBytes = ApiReplyMaxBytes();
  // Size goes first, which also bounds the length of the depth scan.
  if (text.size() > maxBytes) return std::to_string(text.size()) + " bytes, over " + std::to_string(maxBytes);
  return JsonTooDeep(text, JsonMaxDepth());
}

}  // namespace BaseFramework
