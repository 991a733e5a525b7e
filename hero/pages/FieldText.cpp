/*
 * Turns typed text into numbers and back with from_chars and to_chars, which ignore the device's
 * locale. Both readers trim first and then require the parse to reach the end of the text.
 */
#include "hero/pages/FieldText.h"

#include <charconv>
#include <cmath>

namespace Qz::FieldText {
namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // from_chars takes no plus sign; a typed "+5" is still five.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

}  // namespace

std::optional<float> ReadFloat(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.empty()) return std::nullopt;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars itself accepts "nan" and "inf", hence the isfinite test; "75,5" stops at the comma
  // and fails the end test.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int32_t> ReadInt(std::string_view text, int32_t lo, int32_t hi) {
  std::string_view s = Trim(text);
  if (s.empty()) return std::nullopt;
  // Parsing in 64 bits lets 3000000000 be read and then refused by the range test, which also
  // makes the narrowing cast exact.
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string Write(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace Qz::FieldText
