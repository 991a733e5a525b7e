// The resource update's list "files.txt": one line per file, "<path>|<md5>|<size>", lines split at
// line feeds. The whole list is checked before the update touches a file: one bad line refuses the
// list. A line is good when it has exactly three fields; the path (blanks around it trimmed) is
// relative, with "/" between non-empty segments, no "..", no backslash and no NUL, and joins safely
// under the data folder; the MD5 (blanks trimmed) is 32 hexadecimal digits in either case; the size
// (blanks and a carriage return around it trimmed) is a decimal number of bytes that fits 64 bits.
// Empty lines (also a lone carriage return) are skipped. A list of more than maxLines non-empty lines
// (0 = no bound) is refused whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace BaseFramework {

struct UpdateListEntry {
  std::string line;  // as it stands in the list
  std::string path;  // relative to the data folder
  std::filesystem::path local;
  std::string md5;
  int64_t size = 0;
};

struct UpdateList {
  std::vector<UpdateListEntry> entries;
  // Empty when the list is good; else the first bad line and why ("line 3: ...").
  std::string error;
  bool ok() const { return error.empty(); }
};

UpdateList ParseUpdateList(std::string_view text, const std::filesystem::path& dataFolder,
                           size_t maxLines = 0);

// Why the path may not be taken from the list; empty when it may.
std::string CheckListPath(std::string_view path);

}  // namespace BaseFramework
