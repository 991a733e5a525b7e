/*
 * Turns sheet text into a CSV and answers keyword searches over it. Read cleans the text, walks it
 * once with a quote flag to build logical rows, then stores each row as one string with its number
 * in front; the first row becomes the header. Search tests one row at a time through MatchKeyword,
 * Match and GetColumnValue, and splits the rows that pass with ParseLine. Header and rows must
 * keep the same leading field, because a column is found by its index in the header.
 */
#include "framework/util/CSVReader.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/util/LowerCase.h"

namespace Pendrel {
namespace {

// Already all lower case, so MatchKeyword can lower-case a whole row and still have it split
// afterwards. It must stay equal to CSVReader::splitter.
constexpr std::string_view kSplitter = "[pendrel]";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Splits at every occurrence of sep (not empty), keeping empty parts.
std::vector<std::string> SplitExact(std::string_view text, std::string_view sep) {
  // n separators give n + 1 parts: "a==" split at "==" gives "a" and an empty part, which Match
  // needs to reject a keyword without a value.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t pos = text.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, pos - start));
    start = pos + sep.size();
  }
}

}  // namespace

CSV CSVReader::Read(std::string_view text) {
  std::string src;
  src.reserve(text.size() + 1);
  for (char c : Trim(text))
    if (c != '\r') src.push_back(c);
  // Ends the last row, so the loop needs no special case for it. Empty text thus reads as one
  // empty row, and the header becomes "line" and an empty name.
  src.push_back('\n');

  std::vector<std::string> raw;
  std::string buffer;
  bool quoted = false;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    if (c == '"') {
      // A pair of quotes is one literal quote, in or out of a quoted stretch.
      if (i + 1 < src.size() && src[i + 1] == '"') {
        buffer.push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      // Only a comma outside quotes becomes the splitter; one inside a quoted field stays as text.
      buffer.append(kSplitter);
    } else if (c == '\n' && !quoted) {
      raw.push_back(std::move(buffer));
      buffer.clear();
    } else {
      buffer.push_back(c);
    }
  }
  // Left over only when a quote was opened and never closed.
  std::string_view rest = Trim(buffer);
  if (!rest.empty()) raw.emplace_back(rest);

  // Only a lone unclosed quote leaves no line at all; it reads as the empty sheet.
  if (raw.empty()) raw.emplace_back();

  CSV csv;
  csv.lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Rows count from 1 with the header as row 1, so the first data row is 2: 7,"a,b" there
    // becomes 2[pendrel]7[pendrel]a,b. A line break inside quotes does not add to the count.
    std::string line = i == 0 ? std::string("line") : std::to_string(i + 1);
    line.append(kSplitter);
    line.append(raw[i]);
    csv.lines.push_back(std::move(line));
  }
  csv.header = ParseLine(csv.lines.front());
  csv.lines.erase(csv.lines.begin());
  return csv;
}

std::vector<std::string> CSVReader::ParseLine(std::string_view line) {
  return SplitExact(line, kSplitter);
}

std::vector<std::vector<std::string>> CSV::Search(const std::vector<std::string>& keywords) const {
  std::vector<std::vector<std::string>> result;
  for (auto& line : lines) {
    bool all = std::all_of(keywords.begin(), keywords.end(),
                           [&](const std::string& k) { return MatchKeyword(line, k); });
    // The stored row is split, not its lower-cased copy, so results keep their case. With no
    // keywords each row is returned.
    if (all) result.push_back(CSVReader::ParseLine(line));
  }
  return result;
}

bool CSV::MatchKeyword(const std::string& line_, const std::string& keyword_) const {
  std::string line = BaseFramework::Utf8ToLower(line_);
  std::string keyword = BaseFramework::Utf8ToLower(keyword_);
  using Judge = std::function<bool(const std::string&, const std::string&)>;
  static const std::pair<const char*, Judge> kOperators[] = {
      {"==", [](const std::string& a, const std::string& b) { return a == b; }},
      {"!=", [](const std::string& a, const std::string& b) { return a != b; }},
      {">=", [](const std::string& a, const std::string& b) { return TryParse(a) >= TryParse(b); }},
      {"<=", [](const std::string& a, const std::string& b) { return TryParse(a) <= TryParse(b); }},
      {">", [](const std::string& a, const std::string& b) { return TryParse(a) > TryParse(b); }},
      {"<", [](const std::string& a, const std::string& b) { return TryParse(a) < TryParse(b); }},
      {"=", [](const std::string& a, const std::string& b) { return a == b; }},
  };
  // The two-character operators come first: were ">" tried before ">=", "level>=10" would split
  // into "level" and "=10", and "=10" parses as 0. Once an operator is found, the keyword is no
  // longer tried as plain text.
  for (auto& [op, judge] : kOperators)
    if (keyword.find(op) != std::string::npos) return Match(line, keyword, op, judge);
  return line.find(keyword) != std::string::npos;
}

bool CSV::Match(const std::string& line, const std::string& keyword, const std::string& separator,
                const std::function<bool(const std::string&, const std::string&)>& judge) const {
  if (separator.empty()) return false;
  auto parts = SplitExact(keyword, separator);
  if (parts.size() != 2) return false;
  if (parts[1].empty()) return false;
  // A missing column or a short row reads as an empty string, so "!=" holds for it and the numeric
  // operators compare 0.
  return judge(GetColumnValue(line, parts[0]), parts[1]);
}

std::string CSV::GetColumnValue(const std::string& line, const std::string& columnName) const {
  auto it = std::find(header.begin(), header.end(), columnName);
  if (it == header.end()) return "";
  // Both lists start with the row number, so header index and field index agree. Of duplicate
  // names the first wins.
  size_t index = static_cast<size_t>(it - header.begin());
  auto fields = CSVReader::ParseLine(line);
  return index < fields.size() ? fields[index] : std::string();
}

double CSV::TryParse(const std::string& value) {
  // Invariant number format: white space around, a sign, digits with "," group separators, a
  // "." decimal point and an exponent. The device's locale plays no part.
  std::string_view s = Trim(value);
  // Collects the number without its plus sign and group separators, which from_chars would not
  // take: "+1,234.5e2" becomes "1234.5e2", that is 123450.
  std::string clean;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean.push_back('-');
    ++i;
  }
  bool digits = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      clean.push_back(s[i]);
      digits = true;
    } else if (s[i] != ',' || !digits) {  // group separators only after the first digit
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean.push_back('.');
    ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      clean.push_back(s[i]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::string exp = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    size_t firstDigit = j;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) exp.push_back(s[j]);
    if (j == firstDigit) return 0;
    clean += exp;
    i = j;
  }
  // Leftover text, such as the "kg" in "12kg", makes the whole value 0.
  if (i != s.size()) return 0;
  double out = 0;
  auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves out untouched here; the C locale's strtod saturates to infinity or
    // underflows to zero as the text means (the digits alone can make it either way).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(clean.c_str(), nullptr, cLocale);
  }
  if (ec != std::errc() || ptr != clean.data() + clean.size()) return 0;
  return out;
}

}  // namespace Pendrel
