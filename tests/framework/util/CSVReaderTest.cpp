/*
 * Checks the CSV reader, the keyword search over its rows and the number parsing behind numeric
 * comparisons. Read turns text into a header and rows, each led by an added line number, and
 * Search filters those rows, so most checks look at what Search returns. The tests are tables of
 * inputs and expected results and share nothing with one another.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "framework/util/CSVReader.h"

namespace {

using Pendrel::CSV;
using Pendrel::CSVReader;
using Rows = std::vector<std::vector<std::string>>;
using Fields = std::vector<std::string>;

TEST(CSVReader, ParsesQuotesLinesAndNumbering) {
  // Input text with the header and rows expected from it. Numbering starts at 2 for the first data
  // row and counts records, not line feeds: a quoted field that spans two lines still leaves the
  // next row as 3. Texts without content give the header "line" plus one empty name, and no rows.
  struct Case {
    const char* what;
    std::string text;
    Fields header;
    Rows rows;
  } cases[] = {
      {"plain", "id,name\n7,Ann\n", {"line", "id", "name"}, {{"2", "7", "Ann"}}},
      {"header kept as written", " Id , Name\r\n1,a", {"line", "Id ", " Name"}, {{"2", "1", "a"}}},
      {"empty quoted field is one quote",
       "a,b,c\n1,\"\",3",
       {"line", "a", "b", "c"},
       {{"2", "1", "\"", "3"}}},
      {"quoted comma and line feed",
       "a,b\n\"x,y\",\"l1\nl2\"\n5,6",
       {"line", "a", "b"},
       {{"2", "x,y", "l1\nl2"}, {"3", "5", "6"}}},
      {"quote opened mid-field", "a\nab\"c,d\"e", {"line", "a"}, {{"2", "abc,de"}}},
      {"blank line counts, ends trimmed",
       "\n\n a\n1\n\n2\n\n\n",
       {"line", "a"},
       {{"2", "1"}, {"3", ""}, {"4", "2"}}},
      {"splitter text splits", "a\nx[pendrel]y", {"line", "a"}, {{"2", "x", "y"}}},
      {"trailing comma gives an empty field", "a,b\n1,", {"line", "a", "b"}, {{"2", "1", ""}}},
      {"unclosed quote takes the rest",
       "a\n1\n\"open,\nstill ",
       {"line", "a"},
       {{"2", "1"}, {"3", "open,\nstill"}}},
      {"empty text", "", {"line", ""}, {}},
      {"only white space", " \r\n\t ", {"line", ""}, {}},
      {"lone quote", "\"", {"line", ""}, {}},
  };
  for (auto& c : cases) {
    // Searching with no keywords returns the rows unfiltered, which is how the table gets at them.
    CSV csv = CSVReader::Read(c.text);
    EXPECT_EQ(csv.header, c.header) << c.what;
    EXPECT_EQ(csv.Search({}), c.rows) << c.what;
  }
}

TEST(CSV, KeywordSearch) {
  std::string sheet = "id,name,score,Level\n7,Ann,10,1\n9,Bob,9,2\nabc,Cy,x,3\n";
  for (int i = 0; i < 8; ++i) sheet += std::to_string(20 + i) + ",row,1e1,4\n";
  CSV csv = CSVReader::Read(sheet);
  // Reduces a search to the line numbers found, which is the first cell of each row.
  auto ids = [&](std::vector<std::string> keys) {
    std::vector<std::string> out;
    for (auto& row : csv.Search(keys)) out.push_back(row.at(0));
    return out;
  };
  using V = std::vector<std::string>;
  struct Case {
    std::vector<std::string> keys;
    V lines;
  } cases[] = {
      {{"id>=9"}, {"3", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {{"id<9"}, {"2", "4"}},  // "abc" reads as 0
      {{"id>7", "id<=9"}, {"3"}},
      {{"line>=10"}, {"10", "11", "12"}},
      {{"score==10", "name=ann"}, {"2"}},
      {{"score==1e1"}, {"5", "6", "7", "8", "9", "10", "11", "12"}},
      {{"score>=10"}, {"2", "5", "6", "7", "8", "9", "10", "11", "12"}},  // 1e1 is 10
      {{"NAME==bob"}, {"3"}},  // keywords are lower-cased, and so is the column name
      {{"level==1"}, {}},      // the header "Level" has an upper-case letter: never found
      {{"nosuch!=bob"}, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {{"nosuch==bob"}, {}},
      {{"a>=1>=2"}, {}},
      {{"name="}, {}},
      {{"bob"}, {"3"}},
      {{"2"}, {"2", "3", "5", "6", "7", "8", "9", "10", "11", "12"}},  // line numbers take part
      {{"pendrel"}, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
  };
  for (auto& c : cases) EXPECT_EQ(ids(c.keys), c.lines) << ::testing::PrintToString(c.keys);
  EXPECT_EQ(csv.Search({"name==bob"}).at(0), (Fields{"3", "9", "Bob", "9", "2"}));
}

// Case is folded on both sides of the comparison, for plain keywords and for "name==". Accents are
// kept, so "arger" does not find "Ärger". The literal is split after \xff because a hex escape
// would otherwise swallow the C and D that follow.
TEST(CSV, KeywordSearchFoldsTheCaseOfEveryAlphabet) {
  // Letters of several alphabets, a Chinese name (no case), and a stray byte that is not UTF-8.
  CSV csv = CSVReader::Read(
      "id,name\n1,Ärger\n2,ÉCOLE\n3,Москва\n4,ΣΟΦΙΑ\n5,ＡＢＣ\n6,Ǆemal\n7,太一\n8,ab\xff"
      "CD\n");
  auto ids = [&](std::string key) {
    std::vector<std::string> out;
    for (auto& row : csv.Search({key})) out.push_back(row.at(0));
    return out;
  };
  struct Case {
    const char* keyword;
    std::vector<std::string> lines;
  } cases[] = {
      {"ärger", {"2"}},
      {"ÄRGER", {"2"}},
      {"name==école", {"3"}},
      {"москва", {"4"}},
      {"МОСКВА", {"4"}},
      {"name==σοφια", {"5"}},
      {"ａｂｃ", {"6"}},
      {"ǆemal", {"7"}},
      {"太一", {"8"}},
      {"ab\xff"
       "cd",
       {"9"}},
      {"arger", {}},
  };
  for (auto& c : cases) EXPECT_EQ(ids(c.keyword), c.lines) << c.keyword;
  // The rows come back as written.
  EXPECT_EQ(csv.Search({"ärger"}).at(0), (Fields{"2", "1", "Ärger"}));
}

TEST(CSV, NumbersIgnoreTheLocale) {
  // Commas after a digit are dropped, so "1,,2" is 12, but a leading comma makes the text invalid.
  // Text that is not wholly a number gives 0, as do hexadecimal and an exponent without digits.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"10", 10}, {" -2.5 ", -2.5}, {"+3", 3},   {"1,000.5", 1000.5}, {"1e3", 1000}, {".5", 0.5},
      {"5.", 5},  {"abc", 0},       {"", 0},     {"1.2.3", 0},        {"1e", 0},     {",1", 0},
      {"1,", 1},  {"--1", 0},       {"0x10", 0}, {"1e-400", 0},       {"1,,2", 12},
  };
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied before the locale changes, because a later setlocale call may overwrite the string that
  // the pointer refers to.
  std::string saved = old ? old : "C";
  // A comma-decimal locale, when the machine has one, must change nothing.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (auto& c : cases) EXPECT_DOUBLE_EQ(CSV::TryParse(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(CSV::TryParse("1e400")));
  // Out of range by its digits alone: a tiny fraction is zero, a long number infinite.
  EXPECT_DOUBLE_EQ(CSV::TryParse("0." + std::string(400, '0') + "1"), 0);
  // The number is -10^400 × 10^-10 = -10^390, still far outside the range of a double, so the
  // negative exponent must not rescue it. The next check makes sure that the sign survives.
  EXPECT_TRUE(std::isinf(CSV::TryParse("-1" + std::string(400, '0') + "e-10")));
  EXPECT_LT(CSV::TryParse("-1" + std::string(400, '0') + "e-10"), 0);
  // The locale belongs to the whole process, so it is put back for the tests that run later. The
  // checks above are EXPECTs, which do not return early and skip this.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
