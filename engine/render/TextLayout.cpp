/*
 * Breaks runs of text into lines and places them in a box. Tokens cuts the runs into the smallest
 * parts that may not be split; LayoutText first fills lines with them, keeping x relative to the
 * line, and then, once the total height is known, moves each line to its aligned place.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine::render {

namespace {

struct Token {
  size_t run;
  std::string text;
  bool lineBreak = false;
};

// The length of a UTF-8 character from its first byte, 0xC3 giving 2. A byte that cannot start one
// counts as 1, so the scan still moves on.
size_t CodePointLength(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

// Words with their trailing spaces; every character outside ASCII stands alone (CJK text has no
// spaces, and may break after any character).
std::vector<Token> Tokens(const std::vector<TextRun>& runs) {
  std::vector<Token> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    std::string word;
    bool inSpaces = false;
    auto flush = [&] {
      if (!word.empty()) out.push_back({r, std::move(word)});
      // A moved-from string has no certain content, so it is cleared before it is used again.
      word.clear();
      inSpaces = false;
    };
    for (size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // Cut to what is left, for a character whose last bytes are missing.
      size_t len = std::min(CodePointLength(c), s.size() - i);
      if (c == '\n') {
        flush();
        out.push_back({r, {}, true});
      } else if (c == '\r') {
        // dropped: "\r\n" is one break
      } else if (c == ' ' || c == '\t') {
        word += ' ';
        inSpaces = true;
      } else if (c < 0x80) {
        // A letter after spaces starts a new word: "ab  cd" gives "ab  " and "cd".
        if (inSpaces) flush();
        word += static_cast<char>(c);
      } else {
        flush();
        out.push_back({r, s.substr(i, len)});
      }
      i += len;
    }
    // No word runs on into the next run, so a line may also break where two runs meet.
    flush();
  }
  return out;
}

}  // namespace

std::vector<PlacedText> LayoutText(const std::vector<TextRun>& runs, const Rect& box, HAlign align,
                                   VAlign valign, bool wrap, const TextMetrics& m) {
  struct Line {
    std::vector<PlacedText> pieces;
    float width = 0;
    float height = 0;
  };
  std::vector<Line> lines(1);
  for (const Token& t : Tokens(runs)) {
    if (t.lineBreak) {
      // An empty line takes its height from the run that holds the break.
      if (lines.back().height == 0) lines.back().height = m.lineHeight(runs[t.run]);
      lines.emplace_back();
      continue;
    }
    float w = m.width(t.text, runs[t.run]);
    Line* line = &lines.back();
    // The first piece of a line is never moved down, so a word wider than the box sticks out
    // instead of leaving an empty line.
    if (wrap && !line->pieces.empty() && line->width + w > box.width) {
      lines.emplace_back();
      line = &lines.back();
    }
    // Pieces of one run next to each other on a line draw as one.
    if (!line->pieces.empty() && line->pieces.back().run == t.run) {
      line->pieces.back().text += t.text;
      line->pieces.back().width += w;
    } else {
      line->pieces.push_back({t.run, t.text, line->width, 0, w, 0});
    }
    line->width += w;
    line->height = std::max(line->height, m.lineHeight(runs[t.run]));
  }
  float total = 0;
  for (auto& l : lines) total += l.height;
  float y = box.y;
  // Text taller than the box gets a negative offset and spills over equally at top and bottom.
  if (valign == VAlign::Middle) y += (box.height - total) / 2;
  if (valign == VAlign::Bottom) y += box.height - total;
  std::vector<PlacedText> out;
  for (auto& l : lines) {
    // Spaces at the end of a line take no room in its alignment.
    float used = l.width;
    if (!l.pieces.empty()) {
      const std::string& last = l.pieces.back().text;
      size_t keep = last.find_last_not_of(' ');
      // For a piece of spaces only, npos + 1 wraps round to 0, so the test holds and the trimmed
      // text is empty.
      if (keep + 1 < last.size()) {
        std::string trimmed = last.substr(0, keep == std::string::npos ? 0 : keep + 1);
        used -= l.pieces.back().width - m.width(trimmed, runs[l.pieces.back().run]);
      }
    }
    float x = box.x;
    if (align == HAlign::Center) x += (box.width - used) / 2;
    if (align == HAlign::Right) x += box.width - used;
    for (auto& p : l.pieces) {
      // Until here x counted from the start of the line.
      p.x += x;
      p.y = y;
      p.height = l.height;
      out.push_back(std::move(p));
    }
    y += l.height;
  }
  return out;
}

}  // namespace engine::render
