// kv_tablegen: turns a readable table source (data/tables/<Row>.csv) into the C++ built-in rows of that
// table, run at build time:
//
//   kv_tablegen <Row> <input.csv> <output.cpp>
//
// The output defines `std::vector<Row> Row::BuiltInRows()` (see config/ConfigTable.h) from a constant
// array of plain literals, one per row in file order; each row is made with designated initialisers, so
// the compiler checks every column name, the declared order and each array's length and type against the
// row record in config/<Row>.h.
//
// Source format: the first line names the columns as name:type (int, float, double, string, bool, or an
// array such as int[66]); every further line is one row, RFC 4180 quoting (a cell holding a comma or a
// quote is quoted, a quote inside doubled). An array cell lists its entries separated by spaces; entries
// not listed are 0 (false). Errors name the file, line and column and fail the build: a bad number, a
// missing cell, an array longer than its length, a repeated key.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Kind { Int, Float, Double, String, Bool };

struct Column {
  std::string name;
  Kind kind = Kind::Int;
  int arrayLength = 0;  // 0: a single value
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Where(const std::string& file, int line, const std::string& column) {
  std::ostringstream out;
  out << file << ":" << line;
  if (!column.empty()) out << " column " << column;
  return out.str();
}

// One CSV record per call; false at the end of the input. Quoted fields may hold commas, quotes and newlines.
bool ReadRecord(std::istream& in, std::vector<std::string>& fields, int& line, const std::string& file) {
  fields.clear();
  std::string field;
  bool quoted = false, any = false, afterQuote = false;
  int c;
  while ((c = in.get()) != EOF) {
    any = true;
    if (quoted) {
      if (c == '"') {
        if (in.peek() == '"') {
          field += '"';
          in.get();
        } else {
          quoted = false;
          afterQuote = true;
        }
      } else {
        if (c == '\n') ++line;
        field += static_cast<char>(c);
      }
      continue;
    }
    if (c == '"' && field.empty() && !afterQuote) {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
      afterQuote = false;
    } else if (c == '\r' && in.peek() == '\n') {
      continue;
    } else if (c == '\n') {
      ++line;
      fields.push_back(field);
      return true;
    } else {
      if (afterQuote) throw Failure(Where(file, line, "") + ": text after a closing quote");
      field += static_cast<char>(c);
    }
  }
  if (quoted) throw Failure(Where(file, line, "") + ": unterminated quote");
  if (!any) return false;
  fields.push_back(field);
  return true;
}

Column ParseColumn(const std::string& spec, const std::string& file) {
  auto colon = spec.find(':');
  if (colon == std::string::npos || colon == 0)
    throw Failure(file + ": column '" + spec + "' lacks name:type");
  Column col;
  col.name = spec.substr(0, colon);
  for (char ch : col.name) {
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'))
      throw Failure(file + ": column name '" + col.name + "' is not an identifier");
  }
  std::string type = spec.substr(colon + 1);
  auto bracket = type.find('[');
  if (bracket != std::string::npos) {
    if (type.back() != ']') throw Failure(file + ": bad array type '" + type + "'");
    std::string n = type.substr(bracket + 1, type.size() - bracket - 2);
    char* end = nullptr;
    long len = std::strtol(n.c_str(), &end, 10);
    if (n.empty() || *end != '\0' || len <= 0 || len > 100000)
      throw Failure(file + ": bad array length in '" + type + "'");
    col.arrayLength = static_cast<int>(len);
    type = type.substr(0, bracket);
  }
  if (type == "int") {
    col.kind = Kind::Int;
  } else if (type == "float") {
    col.kind = Kind::Float;
  } else if (type == "double") {
    col.kind = Kind::Double;
  } else if (type == "string") {
    col.kind = Kind::String;
  } else if (type == "bool") {
    col.kind = Kind::Bool;
  } else {
    throw Failure(file + ": unknown type '" + type + "' of column " + col.name);
  }
  if (col.kind == Kind::String && col.arrayLength > 0)
    throw Failure(file + ": string arrays are not supported");
  return col;
}

std::string CppType(const Column& col) {
  std::string t;
  switch (col.kind) {
    case Kind::Int:
      t = "std::int32_t";
      break;
    case Kind::Float:
      t = "float";
      break;
    case Kind::Double:
      t = "double";
      break;
    case Kind::String:
      t = "const char*";
      break;
    case Kind::Bool:
      t = "bool";
      break;
  }
  if (col.arrayLength > 0) t = "std::array<" + t + ", " + std::to_string(col.arrayLength) + ">";
  return t;
}

// One scalar as a C++ literal; throws on anything that is not exactly a value of the type.
std::string Literal(Kind kind, const std::string& text, const std::string& where) {
  if (kind == Kind::Int) {
    if (text.empty()) throw Failure(where + ": empty integer");
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
      throw Failure(where + ": '" + text + "' is not a 32-bit integer");
    // INT32_MIN has no literal of its own
    return v == INT32_MIN ? "(-2147483647 - 1)" : std::to_string(v);
  }
  if (kind == Kind::Float || kind == Kind::Double) {
    if (text.empty()) throw Failure(where + ": empty number");
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v) ||
        (kind == Kind::Float && std::fabs(v) > 3.4e38))
      throw Failure(where + ": '" + text + "' is not a finite number");
    // The source's own digits, so the compiler rounds the number once, straight to the column's type.
    std::string s = text;
    if (s.find_first_of(".eExXpP") == std::string::npos) s += ".0";
    return kind == Kind::Float ? s + "f" : s;
  }
  if (kind == Kind::Bool) {
    if (text == "true" || text == "True" || text == "1") return "true";
    if (text == "false" || text == "False" || text == "0") return "false";
    throw Failure(where + ": '" + text + "' is not a boolean");
  }
  std::string out = "\"";
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || ch == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);  // UTF-8 passes through unchanged
    }
  }
  return out + "\"";
}

std::string Cell(const Column& col, const std::string& text, const std::string& where) {
  if (col.arrayLength == 0) return Literal(col.kind, text, where);
  std::istringstream in(text);
  std::string item;
  std::vector<std::string> items;
  while (in >> item) items.push_back(Literal(col.kind, item, where));
  if (static_cast<int>(items.size()) > col.arrayLength) {
    throw Failure(where + ": " + std::to_string(items.size()) + " entries, more than the array's " +
                  std::to_string(col.arrayLength));
  }
  std::string out = "{{";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "}}";
}

void Generate(const std::string& rowName, const std::filesystem::path& source,
              const std::filesystem::path& output) {
  const std::string file = source.string();
  std::ifstream in(source, std::ios::binary);
  if (!in) throw Failure(file + ": cannot open");
  if (in.peek() == 0xEF) {  // a UTF-8 byte-order mark
    char bom[3];
    in.read(bom, 3);
  }
  int line = 1;
  std::vector<std::string> fields;
  if (!ReadRecord(in, fields, line, file)) throw Failure(file + ": no header line");
  std::vector<Column> columns;
  for (const auto& f : fields) columns.push_back(ParseColumn(f, file));
  if (columns.front().arrayLength > 0 || columns.front().kind == Kind::Float ||
      columns.front().kind == Kind::Double || columns.front().kind == Kind::Bool)
    throw Failure(file + ": the key column must be an int or a string");

  std::vector<std::string> rows;
  std::set<std::string> keys;
  int rowLine = line;
  while (ReadRecord(in, fields, line, file)) {
    if (fields.size() == 1 && fields[0].empty()) {  // a blank line
      rowLine = line;
      continue;
    }
    if (fields.size() != columns.size()) {
      throw Failure(Where(file, rowLine, "") + ": " + std::to_string(fields.size()) +
                    " cells, the header has " + std::to_string(columns.size()));
    }
    std::string row = "    {";
    for (size_t i = 0; i < columns.size(); ++i) {
      row += (i ? ", " : "") + Cell(columns[i], fields[i], Where(file, rowLine, columns[i].name));
    }
    if (!keys.insert(fields[0]).second)
      throw Failure(Where(file, rowLine, "") + ": key " + fields[0] + " repeats");
    rows.push_back(row + "},");
    rowLine = line;
  }
  if (rows.empty()) throw Failure(file + ": no rows");

  std::ostringstream out;
  out << "// Generated by kv_tablegen from data/tables/" << source.filename().string()
      << "; edit that file, not this one.\n"
      << "#include <array>\n#include <cstddef>\n#include <cstdint>\n#include <iterator>\n#include "
         "<vector>\n\n#include \"config/"
      << rowName << ".h\"\n\nnamespace {\n\nstruct Literal {\n";
  for (const auto& c : columns) out << "  " << CppType(c) << " " << c.name << ";\n";
  out << "};\n\nconst Literal kRows[] = {\n";
  for (const auto& r : rows) out << r << "\n";
  out << "};\n\n}  // namespace\n\nstd::vector<" << rowName << "> " << rowName << "::BuiltInRows() {\n"
      << "  std::vector<" << rowName << "> rows;\n  rows.reserve(std::size(kRows));\n"
      << "  for (const Literal& l : kRows) {\n    rows.push_back(" << rowName << "{";
  for (size_t i = 0; i < columns.size(); ++i)
    out << (i ? ", " : "") << "." << columns[i].name << " = l." << columns[i].name;
  out << "});\n  }\n  return rows;\n}\n";

  std::ofstream file_out(output, std::ios::binary | std::ios::trunc);
  file_out << out.str();
  if (!file_out.flush()) throw Failure(output.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kv_tablegen <Row> <input.csv> <output.cpp>\n";
    return 2;
  }
  try {
    Generate(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "kv_tablegen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
