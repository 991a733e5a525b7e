/*
 * Checks how markup text is split into styled runs, how a run list is cut to its first characters,
 * and how colour names and hex codes are parsed. Describe turns a run list into one line of text,
 * so the tables can state text, style and order of runs as a single string. Parsing comes first in
 * each path: the cutting test feeds the runs from ParseRichText to FirstCharacters and describes
 * what is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace kvtest {

using namespace engine::ui;

// "text{#colour,b,i,u,sN}" per run, joined by " | "; a picture run as "img(url)".
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (auto& r : runs) {
    if (!out.empty()) out += " | ";
    if (!r.image.empty()) {
      out += "img(" + r.image + ")";
      // A picture run ends here, so a style set on it would not show up in the expected strings.
      continue;
    }
    std::string style;
    auto add = [&](const std::string& s) { style += (style.empty() ? "" : ",") + s; };
    if (r.hasColor) add(ToHex(r.color));
    if (r.bold) add("b");
    if (r.italic) add("i");
    if (r.underline) add("u");
    if (r.size) add("s" + std::to_string(r.size));
    if (!r.url.empty()) add("url=" + r.url);
    // Braces appear only when some style is set, so an expectation without them also asserts that
    // the run is unstyled.
    out += r.text + (style.empty() ? "" : "{" + style + "}");
  }
  return out;
}

TEST(RichTextTest, MarkupBecomesStyledRuns) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const Case cases[] = {
      {"", ""},
      {"plain 你好", "plain 你好"},
      {"[color=#FF3300][b]Hi[/b][/color] 你好", "Hi{#FF3300,b} |  你好"},
      {"<color=#ff2727>5</color> left", "5{#FF2727} |  left"},
      {"[COLOR=red]a[/color]", "a{#FF0000}"},
      {"a[i]b[u]c[/u]d[/i]e", "a | b{i} | c{i,u} | d{i} | e"},
      // Closing an outer tag ends the inner ones opened inside it.
      {"[b]x[i]y[/b]z", "x{b} | y{b,i} | z"},
      // Unknown brackets, unclosed brackets and stray closers.
      {"[bonus] 3 < 4 [/b]ok", "[bonus] 3 < 4 ok"},
      {"[size=40]Big[/size][url=shop]buy[/url]", "Big{s40} | buy{url=shop}"},
      {"[color=notacolour]same[/color]", "same"},
      {"a[img]ui://Home/dia10[/img]b", "a | img(ui://Home/dia10) | b"},
      {"[align=center]mid[/align]", "mid"},
      {"[color=#00FF0080]half[/color]", "half{#00FF0080}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text)), c.runs) << c.text;
}

TEST(RichTextTest, FirstCharactersCutsAcrossRunsByCodePoint) {
  auto runs = ParseRichText("[color=#FF3300][b]Hi[/b][/color] 你好[img]p[/img]!");
  EXPECT_EQ(PlainText(runs), "Hi 你好!");
  struct Case {
    int count;
    const char* shown;
  };
  const Case cases[] = {
      {0, ""},
      {1, "H{#FF3300,b}"},
      {2, "Hi{#FF3300,b}"},
      {4, "Hi{#FF3300,b} |  你"},
      {5, "Hi{#FF3300,b} |  你好"},  // a picture shows with the character after it
      {6, "Hi{#FF3300,b} |  你好 | img(p) | !"},
      {-1, "Hi{#FF3300,b} |  你好 | img(p) | !"},
      {99, "Hi{#FF3300,b} |  你好 | img(p) | !"},
  };
  // The runs hold six characters, with the space counted and the picture not. A count of 4
  // therefore takes "Hi", the space and one more character, and 6 reaches "!" and brings the
  // picture along. A negative count, or one past the end, shows everything.
  for (const Case& c : cases) EXPECT_EQ(Describe(FirstCharacters(runs, c.count)), c.shown) << c.count;
  // These characters take three bytes each in UTF-8, so a cut by bytes would split the first one.
  EXPECT_EQ(FirstCodePoints("你好吗", 2), "你好");
  EXPECT_EQ(CountCodePoints("你好吗"), 3);
}

TEST(RichTextTest, ColoursParseOrFallBack) {
  struct Case {
    const char* text;
    const char* hex;  // null: not a colour
  };
  const Case cases[] = {
      {"#FFF", "#FFFFFF"},  {"#5a3a1a", "#5A3A1A"},  {"#000000A0", "#000000A0"},
      {"white", "#FFFFFF"}, {"#12345", nullptr},     {"#GG0000", nullptr},
      {"", nullptr},        {"purple-ish", nullptr},
  };
  for (const Case& c : cases) {
    Color out{0.25f, 0.25f, 0.25f, 1};
    EXPECT_EQ(ParseColor(c.text, out), c.hex != nullptr) << c.text;
    // After a failed parse the content of out is not checked, just the false result.
    if (c.hex) {
      EXPECT_EQ(ToHex(out), c.hex) << c.text;
    }
  }
  EXPECT_EQ(ToHex(ColorOr("nope", Color{1, 0, 0, 1})), "#FF0000");
}

}  // namespace kvtest
