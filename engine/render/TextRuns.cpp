/*
 * Turns marked-up text into styled runs in one pass from left to right. Colours and sizes are kept
 * as stacks, and bold, italic and underline as nesting counts; a recognised tag changes this
 * state, and other characters are appended under the look the state gives at that moment. A new
 * run starts only where the look changes, so "[b]Hi[/b]!" yields a bold "Hi" and a plain "!".
 */
#include "engine/render/TextRuns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace engine::render {

namespace {

// The names the toolkit's visible text leaves out (GTextField::VisibleText): the same set, so that
// what is drawn is what the typing effect counts.
bool MarkupName(const std::string& tag, std::string& name, std::string& value, bool& closing) {
  static const std::array<const char*, 10> kNames = {"color", "b",   "i",    "u",     "size",
                                                     "url",   "img", "font", "align", "material"};
  closing = !tag.empty() && tag[0] == '/';
  size_t i = closing ? 1 : 0;
  name.clear();
  for (; i < tag.size() && tag[i] != '=' && tag[i] != ' '; ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
  value = i < tag.size() && tag[i] == '=' ? tag.substr(i + 1) : std::string();
  // One matching pair of quotes is dropped, so size="24" reads as 24. The length check keeps a
  // lone quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::find_if(kNames.begin(), kNames.end(), [&](const char* n) { return name == n; }) != kNames.end();
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, which this mask tests.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, Rgba color, int size, int limit) {
  std::vector<TextRun> runs;
  // The caller's colour and size sit at the bottom of the stacks and closing tags never pop them,
  // so back() stays valid even after stray closing tags.
  std::vector<Rgba> colors{color};
  std::vector<int> sizes{size};
  int bold = 0, italic = 0, underline = 0;
  int shown = 0;
  std::string name, value;
  bool closing = false;

  auto put = [&](char c) {
    TextRun style;
    style.color = colors.back();
    style.size = sizes.back();
    style.bold = bold > 0;
    style.italic = italic > 0;
    style.underline = underline > 0;
    if (runs.empty() || runs.back().color != style.color || runs.back().size != style.size ||
        runs.back().bold != style.bold || runs.back().italic != style.italic ||
        runs.back().underline != style.underline)
      runs.push_back(style);
    runs.back().text += c;
  };

  for (size_t i = 0; i < text.size();) {
    char open = text[i];
    if (open == '[' || open == '<') {
      char close = open == '[' ? ']' : '>';
      size_t end = text.find(close, i + 1);
      // A bracket with no end, or with an unknown name as in "[3/5]", falls through and is drawn
      // as text.
      if (end != std::string::npos && MarkupName(text.substr(i + 1, end - i - 1), name, value, closing)) {
        if (name == "color") {
          Rgba c = colors.back();
          if (closing) {
            if (colors.size() > 1) colors.pop_back();
          } else {
            ParseColor(value, c);  // an unreadable colour keeps the current one
            colors.push_back(c);
          }
        } else if (name == "size") {
          if (closing) {
            if (sizes.size() > 1) sizes.pop_back();
          } else {
            int s = sizes.back();
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
            (void)p;
            // A size that is unreadable or outside 1 to 999 still pushes a copy of the current
            // one, so that its closing tag pops this entry and not an outer size.
            sizes.push_back(ec == std::errc() && s > 0 && s < 1000 ? s : sizes.back());
          }
        } else if (name == "b") {
          bold = std::max(0, bold + (closing ? -1 : 1));
        } else if (name == "i") {
          italic = std::max(0, italic + (closing ? -1 : 1));
        } else if (name == "u") {
          underline = std::max(0, underline + (closing ? -1 : 1));
        }
        // Tags do not count towards the limit: "[b]Hi" with a limit of 1 gives a bold "H".
        i = end + 1;
        continue;
      }
    }
    // One code point at a time, so the typing limit never splits one.
    if (limit >= 0 && shown >= limit) break;
    size_t next = i + 1;
    while (next < text.size() && IsContinuation(text[next])) ++next;
    for (size_t k = i; k < next; ++k) put(text[k]);
    ++shown;
    i = next;
  }
  return runs;
}

}  // namespace engine::render
