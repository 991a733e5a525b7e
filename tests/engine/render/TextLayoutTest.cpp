/*
 * Checks where the text layout puts each piece of text, by comparing its output with a table of
 * expected strings and positions. Fake metrics stand in for a real font, so every expected
 * coordinate can be worked out by hand. Each row of the table is laid out in a box at the origin,
 * 100 units high, and compared piece by piece.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"
#include "engine/ui/RichText.h"

namespace {

using namespace engine::render;

// Every character 10 units wide, lines 20 high.
TextMetrics Fixed() {
  // Code points are counted, not bytes: 你好 is six bytes in UTF-8 but must measure 20 units.
  return {[](const std::string& t, const TextRun&) { return 10.0f * engine::ui::CountCodePoints(t); },
          [](const TextRun&) { return 20.0f; }};
}

std::vector<TextRun> Runs(std::initializer_list<const char*> texts) {
  std::vector<TextRun> out;
  for (const char* t : texts) {
    TextRun r;
    r.text = t;
    out.push_back(r);
  }
  return out;
}

TEST(TextLayout, WrapsWordsAndCharactersAndAligns) {
  struct Case {
    const char* what;
    std::vector<TextRun> runs;
    float width;
    HAlign align;
    VAlign valign;
    std::vector<std::pair<std::string, Vec2>> expect;  // text at (x, y)
  };
  // At width 60, "abc " takes 40 and "defg" would end at 80, so it moves down to y 20. The centred
  // "ab " counts as 20 units wide, which gives (100 - 20) / 2 = 40 on both axes.
  const Case cases[] = {
      {"one line, left", Runs({"ab cd"}), 100, HAlign::Left, VAlign::Top, {{"ab cd", {0, 0}}}},
      {"a word that does not fit goes down",
       Runs({"abc defg"}),
       60,
       HAlign::Left,
       VAlign::Top,
       {{"abc ", {0, 0}}, {"defg", {0, 20}}}},
      {"CJK breaks between characters",
       Runs({"你好世界"}),
       25,
       HAlign::Left,
       VAlign::Top,
       {{"你好", {0, 0}}, {"世界", {0, 20}}}},
      {"a line break breaks",
       Runs({"a\nb"}),
       100,
       HAlign::Left,
       VAlign::Top,
       {{"a", {0, 0}}, {"b", {0, 20}}}},
      {"centred in both ways; trailing spaces take no room",
       Runs({"ab "}),
       100,
       HAlign::Center,
       VAlign::Middle,
       {{"ab ", {40, 40}}}},
      {"right and bottom", Runs({"ab"}), 100, HAlign::Right, VAlign::Bottom, {{"ab", {80, 80}}}},
      {"runs keep their pieces",
       Runs({"Red", " text"}),
       100,
       HAlign::Left,
       VAlign::Top,
       {{"Red", {0, 0}}, {" text", {30, 0}}}},
  };
  for (const Case& c : cases) {
    auto placed = LayoutText(c.runs, {0, 0, c.width, 100}, c.align, c.valign, true, Fixed());
    // Fatal on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(placed.size(), c.expect.size()) << c.what;
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].text, c.expect[i].first) << c.what;
      EXPECT_FLOAT_EQ(placed[i].x, c.expect[i].second.x) << c.what;
      EXPECT_FLOAT_EQ(placed[i].y, c.expect[i].second.y) << c.what;
    }
  }
}

}  // namespace
