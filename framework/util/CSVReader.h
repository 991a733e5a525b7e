// A comma-separated sheet read into a header and logical lines, with a keyword search. Lines are
// kept in an internal form: the logical line number, then the fields, joined by "[pendrel]".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pendrel {

class CSV {
 public:
  // The first line's fields: "line", then the sheet's own column names as written.
  std::vector<std::string> header;
  // The other logical lines in file order, in the internal form.
  std::vector<std::string> lines;

  // The fields of every line that matches all keywords, in line order (element 0 is the line
  // number). Keywords: "col==v", "col!=v", "col>=n", "col<=n", "col>n", "col<n", "col=v", or a
  // plain text searched for in the whole lower-cased line.
  std::vector<std::vector<std::string>> Search(const std::vector<std::string>& keywords) const;
  bool MatchKeyword(const std::string& line_, const std::string& keyword_) const;
  bool Match(const std::string& line, const std::string& keyword, const std::string& separator,
             const std::function<bool(const std::string&, const std::string&)>& judge) const;
  // The field of the named column (exact, case-sensitive), or "".
  std::string GetColumnValue(const std::string& line, const std::string& columnName) const;
  // The text as a number, read the same whatever the locale; 0 when it does not parse.
  static double TryParse(const std::string& value);
};

class CSVReader {
 public:
  static constexpr const char* splitter = "[pendrel]";

  static CSV Read(std::string_view text);
  // The fields of a line in the internal form; empty fields kept.
  static std::vector<std::string> ParseLine(std::string_view line);
};

}  // namespace Pendrel
