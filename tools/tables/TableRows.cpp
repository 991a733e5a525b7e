// Turns a readable rows file into the C++ definition of a table's built-in rows.
//
//   kv_table_rows <Row> <input.rows> <output.cpp>
//
// The rows file (config/data/<Row>.rows), UTF-8:
//   - lines starting with "#" and blank lines are skipped;
//   - the first other line names the columns in declared order, separated by blanks;
//   - every further line is one row, in the table's row order, its cells separated by blanks:
//       a number (12, -3, 0.4, 1e3; always decimal, so 010 is ten), true or false, a string in double quotes
//       (\" \\ \n \t escapes; any UTF-8 text as it stands), or an array in brackets whose items are separated
//       by commas or blanks; an array item may be "v*n" (n copies of the number v) or "a..b" (the integers a
//       to b);
//   - a line ending in "\" goes on at the next line.
// Checks made here: every row has one cell per column, the first column's values are unique, and
// an array column has the same length in every row. The output builds each row with designated
// initialisers and adds static_asserts that each named column exists and each array column has that
// length, so the C++ compiler checks the column names, their declared order, the array lengths and
// the types (braces refuse narrowing: 0.4 or 3000000000 in an int32_t column does not compile).
// tools/tables/CMakeLists.txt tests both halves: the files refused here and the output the compiler
// refuses.
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cell {
  std::string text;  // C++ text of the value
  bool isArray = false;
  size_t count = 0;  // array entries
};

struct Failure {
  std::string message;
};

class LineParser {
 public:
  LineParser(const std::string& line, int lineNo) : s_(line), lineNo_(lineNo) {}

  std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    for (SkipBlanks(); i_ < s_.size(); SkipBlanks()) cells.push_back(ParseCell());
    return cells;
  }

  std::vector<std::string> Words() {
    std::vector<std::string> words;
    for (SkipBlanks(); i_ < s_.size(); SkipBlanks()) {
      size_t start = i_;
      while (i_ < s_.size() && !IsBlank(s_[i_])) ++i_;
      words.push_back(s_.substr(start, i_ - start));
    }
    return words;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void SkipBlanks() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw Failure{"line " + std::to_string(lineNo_) + ", column " + std::to_string(i_ + 1) + ": " + what};
  }

  Cell ParseCell() {
    if (s_[i_] == '[') return ParseArray();
    Cell cell;
    cell.text = ParseScalar(false, nullptr);
    return cell;
  }

  Cell ParseArray() {
    ++i_;  // [
    Cell cell;
    cell.isArray = true;
    std::string out = "{";
    for (;;) {
      while (i_ < s_.size() && (IsBlank(s_[i_]) || s_[i_] == ',')) ++i_;
      if (i_ >= s_.size()) Fail("unclosed array");
      if (s_[i_] == ']') {
        ++i_;
        break;
      }
      std::vector<std::string> items;
      ParseScalar(true, &items);
      for (auto& item : items) {
        if (cell.count > 0) out += ", ";
        out += item;
        ++cell.count;
      }
    }
    out += "}";
    cell.text = out;
    return cell;
  }

  // One value; inside an array also "v*n" and "a..b", expanded into `items`.
  std::string ParseScalar(bool inArray, std::vector<std::string>* items) {
    if (s_[i_] == '"') {
      std::string lit = ParseString();
      if (items) items->push_back(lit);
      return lit;
    }
    size_t start = i_;
    while (i_ < s_.size() && !IsBlank(s_[i_]) && s_[i_] != ',' && s_[i_] != ']' && s_[i_] != '[') ++i_;
    std::string word = s_.substr(start, i_ - start);
    if (word.empty()) Fail("a value expected");
    if (word == "true" || word == "false") {
      if (items) items->push_back(word);
      return word;
    }
    if (inArray) {
      auto star = word.find('*');
      auto dots = word.find("..");
      if (star != std::string::npos) {
        std::string value = word.substr(0, star);
        CheckNumber(value);
        value = Decimal(value);
        long n = ToInt(word.substr(star + 1));
        if (n < 0) Fail("negative repeat count");
        for (long k = 0; k < n; ++k) items->push_back(value);
        return word;
      }
      if (dots != std::string::npos) {
        long a = ToInt(word.substr(0, dots)), b = ToInt(word.substr(dots + 2));
        if (b < a) Fail("a range must ascend");
        for (long v = a; v <= b; ++v) items->push_back(std::to_string(v));
        return word;
      }
    }
    CheckNumber(word);
    word = Decimal(word);
    if (items) items->push_back(word);
    return word;
  }

  // C++ reads an integer with a leading zero as octal ("010" is 8, "08" does not compile): the rows
  // mean decimal, so the zeros are dropped. A number with a fraction or exponent is decimal already.
  static std::string Decimal(const std::string& w) {
    if (w.find_first_of(".eE") != std::string::npos) return w;
    size_t sign = w[0] == '-' ? 1 : 0;
    size_t first = w.find_first_not_of('0', sign);
    if (first == std::string::npos) return w.substr(0, sign) + "0";
    return w.substr(0, sign) + w.substr(first);
  }

  long ToInt(const std::string& w) const {
    if (w.empty()) Fail("an integer expected");
    size_t k = (w[0] == '-') ? 1 : 0;
    if (k == w.size()) Fail("an integer expected");
    for (; k < w.size(); ++k)
      if (!std::isdigit(static_cast<unsigned char>(w[k]))) Fail("an integer expected, not \"" + w + "\"");
    return std::stol(w);
  }

  void CheckNumber(const std::string& w) const {
    size_t k = 0;
    if (k < w.size() && w[k] == '-') ++k;
    size_t digits = 0;
    while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++digits;
    if (k < w.size() && w[k] == '.') {
      ++k;
      while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++digits;
    }
    if (digits > 0 && k < w.size() && (w[k] == 'e' || w[k] == 'E')) {
      ++k;
      if (k < w.size() && (w[k] == '+' || w[k] == '-')) ++k;
      size_t exp = 0;
      while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++exp;
      if (exp == 0) digits = 0;
    }
    if (digits == 0 || k != w.size()) Fail("not a number: \"" + w + "\"");
  }

  std::string ParseString() {
    ++i_;  // opening quote
    std::string out = "\"";
    for (;;) {
      if (i_ >= s_.size()) Fail("unclosed string");
      char c = s_[i_++];
      if (c == '"') break;
      if (c == '\\') {
        if (i_ >= s_.size()) Fail("unclosed string");
        char e = s_[i_++];
        if (e != '"' && e != '\\' && e != 'n' && e != 't') Fail(std::string("unknown escape \\") + e);
        out += '\\';
        out += e;
      } else if (c == '?') {
        out += "\\?";  // no trigraphs
      } else {
        out += c;
      }
    }
    out += "\"";
    return out;
  }

  const std::string& s_;
  int lineNo_;
  size_t i_ = 0;
};

int Run(const std::string& row, const std::string& inPath, const std::string& outPath) {
  std::ifstream in(inPath, std::ios::binary);
  if (!in) throw Failure{"cannot open " + inPath};
  if (in.peek() == 0xEF) {  // a UTF-8 byte-order mark
    char bom[3];
    in.read(bom, 3);
  }
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  std::string line, pending;
  int lineNo = 0, startLine = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (pending.empty()) startLine = lineNo;
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      pending += line + " ";
      continue;
    }
    std::string full = pending + line;
    pending.clear();
    size_t first = full.find_first_not_of(" \t");
    if (first == std::string::npos || full[first] == '#') continue;
    LineParser parser(full, startLine);
    if (columns.empty()) {
      columns = parser.Words();
      continue;
    }
    auto cells = parser.Cells();
    if (cells.size() != columns.size())
      throw Failure{"line " + std::to_string(startLine) + ": " + std::to_string(cells.size()) +
                    " cells for " + std::to_string(columns.size()) + " columns"};
    rows.push_back(std::move(cells));
  }
  if (!pending.empty()) throw Failure{"the file ends inside a continued line"};
  if (columns.empty()) throw Failure{"no column line"};

  std::set<std::string> keys;
  std::map<size_t, size_t> arrayLength;  // column -> entries
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!keys.insert(rows[r][0].text).second)
      throw Failure{"row " + std::to_string(r + 1) + ": key " + rows[r][0].text + " given twice"};
    for (size_t c = 0; c < columns.size(); ++c) {
      if (!rows[r][c].isArray) continue;
      auto [it, fresh] = arrayLength.emplace(c, rows[r][c].count);
      if (!fresh && it->second != rows[r][c].count)
        throw Failure{"row " + std::to_string(r + 1) + ": column " + columns[c] + " has " +
                      std::to_string(rows[r][c].count) + " entries, earlier rows " +
                      std::to_string(it->second)};
    }
  }

  std::ostringstream out;
  std::string source = inPath.substr(inPath.find_last_of('/') + 1);
  out << "// Generated by kv_table_rows from config/data/" << source << "; edit that file, not this one.\n";
  out << "#include <tuple>\n\n#include \"config/" << row << ".h\"\n\n";
  for (auto& c : columns) out << "static_assert(sizeof(" << row << "::" << c << ") > 0);\n";
  for (auto& [c, n] : arrayLength)
    out << "static_assert(std::tuple_size_v<decltype(" << row << "::" << columns[c] << ")> == " << n << ", \""
        << row << "." << columns[c] << " has " << n << " entries in the rows file\");\n";
  out << "\nstd::vector<" << row << "> " << row << "::BuiltInRows() {\n  return {\n";
  for (auto& cells : rows) {
    out << "      {";
    for (size_t c = 0; c < cells.size(); ++c)
      out << (c ? ", ." : ".") << columns[c] << " = " << cells[c].text;
    out << "},\n";
  }
  out << "  };\n}\n";

  std::string text = out.str();
  std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) throw Failure{"cannot write " + outPath};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kv_table_rows <Row> <input.rows> <output.cpp>\n";
    return 2;
  }
  try {
    return Run(argv[1], argv[2], argv[3]);
  } catch (const Failure& f) {
    std::cerr << argv[2] << ": " << f.message << "\n";
    return 1;
  }
}
