// Rich-text markup of the UI's texts, parsed into styled runs. Texts keep their markup verbatim;
// the typing effect counts and reveals the runs' characters, and the draw side draws the runs, so
// both read the text the same way through ParseRichText.
//
// Tags, in square or angle brackets, names without regard to case:
//   [color=#RRGGBB]..[/color]  <color=#ff2727>..</color>  (also #RGB, #RRGGBBAA and a few names)
//   [b] [i] [u]  (bold, italic, underline)   [size=N]   [url=..]   [font=..]
//   [img]ui://Package/item[/img]  (a picture run: it has no text)
//   align and material tags are recognised and dropped.
// A bracket that does not open a known tag is plain text. A closing tag ends the innermost open
// tag of its name; a closing tag with none open is dropped.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/UITypes.h"

namespace engine::ui {

struct TextRun {
  std::string text;  // UTF-8, no markup
  bool hasColor = false;
  Color color;  // when hasColor; otherwise the field's own colour
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int size = 0;       // 0 = the field's own font size
  std::string font;   // empty = the field's own
  std::string url;    // of an enclosing [url=..]
  std::string image;  // a picture run ([img]): its URL, and no text
  bool SameStyle(const TextRun& o) const;
};

// The runs of a text, in order; neighbouring runs of the same style are merged. Empty text, no runs.
std::vector<TextRun> ParseRichText(const std::string& text);
// The text without markup: the runs' text joined.
std::string PlainText(const std::vector<TextRun>& runs);
// The first `count` characters (code points) of the runs, styles kept; a picture shows once the
// character after it does. count < 0 keeps everything.
std::vector<TextRun> FirstCharacters(const std::vector<TextRun>& runs, int count);

// UTF-8 helpers: code points in a text, and the text cut after `count` of them.
int CountCodePoints(const std::string& s);
std::string FirstCodePoints(const std::string& s, int count);

}  // namespace engine::ui
