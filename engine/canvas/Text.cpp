/*
 * Turns a label's string into quads for the canvas mesh. OnPopulateMesh goes through the text line
 * by line, measuring a line before placing it because centred and right-aligned lines need their
 * width first. The setters only store the value and mark the vertices dirty.
 */
#include "engine/canvas/Text.h"

#include <typeinfo>
#include <vector>

namespace engine::canvas {

void Text::SetText(const std::string& value) {
  text_ = value;
  SetVerticesDirty();
}

namespace {

// The width of one code point at the font size, and how many bytes it takes.
float Advance(unsigned char lead, int fontSize) {
  return lead < 0x80 ? fontSize * 0.5f : static_cast<float>(fontSize);
}
size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // A stray continuation byte counts as one, so the walk over malformed text still advances.
  return 1;
}

}  // namespace

void Text::OnPopulateMesh(VertexHelper& vh) {
  const std::string& t = text();
  Rect box = rect();
  float lineHeight = static_cast<float>(fontSize_);
  // The anchors are declared in rows of three, so the remainder is the column: MiddleRight is 5,
  // and 5 % 3 gives 2.
  int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
  size_t pos = 0;
  int line = 0;
  while (pos <= t.size()) {
    size_t end = t.find('\n', pos);
    if (end == std::string::npos) end = t.size();
    float width = 0;
    for (size_t i = pos; i < end; i += CodePointLength(static_cast<unsigned char>(t[i])))
      width += Advance(static_cast<unsigned char>(t[i]), fontSize_);
    // Two ASCII characters at size 14 are 14 wide; centred in a box 100 wide, they start 43 from
    // its left edge.
    float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) / 2 : box.x + box.width - width;
    float top = box.y + box.height - line * lineHeight;
    auto quad = [&](float w) {
      std::array<UIVertex, 4> q{
          UIVertex{{x, top - lineHeight, 0}, color, {0, 0}}, UIVertex{{x, top, 0}, color, {0, 1}},
          UIVertex{{x + w, top, 0}, color, {1, 1}}, UIVertex{{x + w, top - lineHeight, 0}, color, {1, 0}}};
      vh.AddUIVertexQuad(q);
      x += w;
    };
    for (size_t i = pos; i < end; i += CodePointLength(static_cast<unsigned char>(t[i])))
      quad(Advance(static_cast<unsigned char>(t[i]), fontSize_));
    if (end == t.size()) break;
    quad(0);  // the line break
    pos = end + 1;
    ++line;
  }
}

std::unique_ptr<Component> Text::Clone() const {
  // Copying a derived label as Text would slice it, so only the exact type is copied.
  if (typeid(*this) != typeid(Text)) return nullptr;
  return std::make_unique<Text>(*this);
}

}  // namespace engine::canvas
