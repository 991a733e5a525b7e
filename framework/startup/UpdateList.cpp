/*
 * Turns the text of a file list into checked entries, or into an empty list with the reason for
 * the first refused line. ParseUpdateList cuts the text into lines and a line into fields, then
 * passes the path to CheckListPath for its spelling and to SafeJoin for its place under the data
 * folder. The checks of a line run from left to right and stop at the first failure, so a line
 * with a bad path and a bad size reports the path.
 */
#include "framework/startup/UpdateList.h"

#include <charconv>

#include "engine/io/Paths.h"

namespace BaseFramework {
namespace {

std::string_view TrimSet(std::string_view s, std::string_view set) {
  size_t b = s.find_first_not_of(set);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(set);
  return s.substr(b, e - b + 1);
}

constexpr std::string_view kBlanks = " \t";

bool IsHex32(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

// Segments are compared whole, so "a/..b" passes while "a/../b" does not. A trailing slash leaves
// an empty last segment, so "a/" is refused like "a//b".
std::string CheckListPath(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.find('\0') != std::string_view::npos) return "the path holds a NUL";
  if (path.find('\\') != std::string_view::npos) return "the path holds a backslash";
  if (path.front() == '/') return "the path is absolute";
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
    if (segment.empty()) return "the path has an empty segment";
    if (segment == "..") return "the path holds \"..\"";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return "";
}

UpdateList ParseUpdateList(std::string_view text, const std::filesystem::path& dataFolder, size_t maxLines) {
  UpdateList list;
  size_t start = 0;
  int lineNo = 0;
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    std::string_view line =
        text.substr(start, lf == std::string_view::npos ? text.size() - start : lf - start);
    // Without a further line feed, start goes past the end and stops the loop. For "a\n" (size 2)
    // start becomes 2, one more empty line is read and skipped, and start becomes 3.
    start = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
    ++lineNo;
    if (line.empty() || line == "\r") continue;
    // Clearing the entries keeps a caller from using the good lines before a bad one.
    auto fail = [&](const std::string& why) {
      list.entries.clear();
      list.error = "line " + std::to_string(lineNo) + ": " + why;
      return list;
    };
    // A non-empty line either adds an entry or ends the parse, so the entry count is the number of
    // such lines before this one. With maxLines 2 the third is refused before its fields are read.
    if (maxLines > 0 && list.entries.size() >= maxLines)
      return fail("over updateListMaxLines (" + std::to_string(maxLines) + " lines)");
    std::vector<std::string_view> fields;
    size_t fs = 0;
    while (true) {
      size_t bar = line.find('|', fs);
      fields.push_back(line.substr(fs, bar == std::string_view::npos ? line.size() - fs : bar - fs));
      if (bar == std::string_view::npos) break;
      fs = bar + 1;
    }
    if (fields.size() != 3) return fail(std::to_string(fields.size()) + " fields, not 3");
    UpdateListEntry entry;
    entry.line = std::string(line);
    entry.path = std::string(TrimSet(fields[0], kBlanks));
    if (std::string why = CheckListPath(entry.path); !why.empty()) return fail(why);
    auto local = engine::io::SafeJoin(dataFolder, entry.path);
    if (!local) return fail("the path leaves the data folder");
    entry.local = *local;
    entry.md5 = std::string(TrimSet(fields[1], kBlanks));
    if (!IsHex32(entry.md5)) return fail("the MD5 is not 32 hexadecimal digits");
    // In a list with CRLF line ends the carriage return stays on the last field, so it is trimmed
    // here and not from the path or MD5.
    std::string_view size = TrimSet(fields[2], " \t\r");
    auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
    // from_chars would accept "-5", hence the test for the sign. Comparing end with the field's
    // end refuses "12x", and ec catches a number too large for int64_t.
    if (size.empty() || size.front() == '-' || ec != std::errc() || end != size.data() + size.size())
      return fail("the size is not a whole number of bytes");
    list.entries.push_back(std::move(entry));
  }
  return list;
}

}  // namespace BaseFramework
