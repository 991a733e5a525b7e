/*
 * Turns markup into styled runs in one pass and then counts or cuts those runs by character.
 * ParseRichText gathers plain characters in `pending` and flushes them as a run whenever a
 * recognised tag is met. Open tags form a stack holding the style inside each, which is how a
 * closing tag gets back the style around it. Lengths are in code points, so a cut never splits a
 * UTF-8 sequence.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine::ui {

// Colours are compared only when set. A picture run matches nothing, not even another picture, so
// text is never merged into one.
bool TextRun::SameStyle(const TextRun& o) const {
  return hasColor == o.hasColor && (!hasColor || color == o.color) && bold == o.bold && italic == o.italic &&
         underline == o.underline && size == o.size && font == o.font && url == o.url && image.empty() &&
         o.image.empty();
}

namespace {

struct Tag {
  std::string name;   // lower case
  std::string value;  // after '='
  bool closing = false;
};

bool IsKnown(const std::string& name) {
  static const char* const kNames[] = {"color", "b",    "i",     "u",        "size",
                                       "url",   "font", "align", "material", "img"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// The tag spelled between the brackets, or false when it is not one of ours.
bool ReadTag(const std::string& inner, Tag& tag) {
  size_t i = 0;
  tag.closing = !inner.empty() && inner[0] == '/';
  if (tag.closing) i = 1;
  // The name ends at the first '=' or space: "color=#fff" splits into "color" and "#fff", while
  // anything after a space is ignored.
  size_t end = inner.find_first_of("= ", i);
  std::string name = inner.substr(i, end == std::string::npos ? std::string::npos : end - i);
  // The cast is needed because tolower is undefined for negative values, which bytes of UTF-8 text
  // can be where char is signed.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!IsKnown(name)) return false;
  tag.name = name;
  if (end != std::string::npos && inner[end] == '=') {
    tag.value = inner.substr(end + 1);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
        tag.value.back() == tag.value.front())
      tag.value = tag.value.substr(1, tag.value.size() - 2);
  }
  // A closing tag with a value, such as "/color=red", is not a tag and stays in the text.
  return !tag.closing || tag.value.empty();
}

// A colour that does not parse or a size that is not positive leaves the surrounding style in
// force. The caller still puts the tag on the stack, so its closing tag finds a partner.
void Apply(const Tag& tag, TextRun& style) {
  if (tag.name == "color") {
    Color c;
    if (ParseColor(tag.value, c)) {
      style.hasColor = true;
      style.color = c;
    }
  } else if (tag.name == "b") {
    style.bold = true;
  } else if (tag.name == "i") {
    style.italic = true;
  } else if (tag.name == "u") {
    style.underline = true;
  } else if (tag.name == "size") {
    int n = std::atoi(tag.value.c_str());
    if (n > 0) style.size = n;
  } else if (tag.name == "url") {
    style.url = tag.value;
  } else if (tag.name == "font") {
    style.font = tag.value;
  }
}

bool IsContinuation(char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text) {
  std::vector<TextRun> runs;
  // The open tags, innermost last, each with the style in force inside it.
  std::vector<std::pair<std::string, TextRun>> open;
  TextRun style;
  std::string pending;
  auto flush = [&] {
    // An empty pair leaves no run behind: "a[b][/b]c" ends as the single run "ac".
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().SameStyle(style)) {
      runs.back().text += pending;
    } else {
      TextRun run = style;
      run.text = pending;
      runs.push_back(std::move(run));
    }
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '[' || c == '<') {
      const char close = c == '[' ? ']' : '>';
      size_t end = text.find(close, i + 1);
      Tag tag;
      if (end != std::string::npos && ReadTag(text.substr(i + 1, end - i - 1), tag)) {
        // The text so far belongs to the old style, so it must be flushed before the tag changes
        // `style`.
        flush();
        i = end + 1;
        if (tag.closing) {
          for (size_t k = open.size(); k-- > 0;) {
            if (open[k].first != tag.name) continue;
            // Tags opened inside the closed one end with it.
            open.erase(open.begin() + static_cast<long>(k), open.end());
            // In "[b][i]x[/b]y" closing b drops i as well, and y comes out plain.
            style = open.empty() ? TextRun{} : open.back().second;
            break;
          }
        } else if (tag.name == "img") {
          // The picture's URL runs up to the closing tag.
          const std::string closer = std::string(1, c) + "/img" + close;
          size_t stop = text.find(closer, i);
          // Without a closing tag the rest of the text becomes the URL, and parsing ends there.
          std::string url = text.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
          TextRun run = style;
          run.image = url;
          runs.push_back(std::move(run));
          i = stop == std::string::npos ? text.size() : stop + closer.size();
        } else {
          Apply(tag, style);
          open.emplace_back(tag.name, style);
        }
        continue;
      }
    }
    // A bracket that opens no tag adds just itself, and scanning resumes right after it: in
    // "[x[b]y" the "[x" stays text and "[b]" still works.
    pending += c;
    ++i;
  }
  flush();
  return runs;
}

std::string PlainText(const std::vector<TextRun>& runs) {
  std::string out;
  for (auto& r : runs) out += r.text;
  return out;
}

std::vector<TextRun> FirstCharacters(const std::vector<TextRun>& runs, int count) {
  if (count < 0) return runs;
  std::vector<TextRun> out;
  int left = count;
  for (auto& r : runs) {
    if (!r.image.empty()) {
      // For "ab", a picture and "c", a count of 2 gives "ab" alone and 3 gives all of them.
      if (left > 0) out.push_back(r);
      continue;
    }
    if (left <= 0) break;
    int n = CountCodePoints(r.text);
    if (n <= left) {
      out.push_back(r);
      left -= n;
    } else {
      TextRun cut = r;
      cut.text = FirstCodePoints(r.text, left);
      out.push_back(std::move(cut));
      left = 0;
    }
  }
  return out;
}

int CountCodePoints(const std::string& s) {
  int n = 0;
  for (char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string FirstCodePoints(const std::string& s, int count) {
  size_t i = 0;
  int seen = 0;
  for (; i < s.size(); ++i) {
    if (!IsContinuation(s[i])) {
      // Stopping at the next lead byte rather than right after the last one counted keeps that
      // character's continuation bytes: one character of "é!" is two bytes.
      if (seen == count) break;
      ++seen;
    }
  }
  return s.substr(0, i);
}

}  // namespace engine::ui
