// A text label of the engine's own canvas (outside the UI toolkit): a component with a text, a font
// and an alignment. As a graphic (Canvas.h) its mesh holds one quad per character, line breaks
// included (a line break's quad has no width), laid out in lines of fontSize height; a character
// advances fontSize / 2 (fontSize for characters outside ASCII). Derived labels may change how text is read
// and written (SetText is the one way in), and act when the label is loaded: Awake, which runs when the
// component is added, so a label made with its scene text (AddComponent<T>(text)) sees it there. The canvas
// is always in play.
#pragma once

#include <memory>
#include <string>

#include "engine/canvas/Canvas.h"

namespace engine::canvas {

// A font of the scene, known by its name; labels share it.
struct Font {
  std::string name;
};
using FontRef = std::shared_ptr<const Font>;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public MaskableGraphic {
 public:
  Text() = default;
  explicit Text(std::string text, FontRef font = nullptr) : text_(std::move(text)), font_(std::move(font)) {}

  // A plain label goes with a copied object (a card made from its template keeps its texts); a
  // derived label is left out unless it copies itself, as a plain copy would lose what it adds.
  std::unique_ptr<Component> Clone() const override;

  // The text the label shows.
  virtual const std::string& text() const { return text_; }
  virtual void SetText(const std::string& value);

  const FontRef& font() const { return font_; }
  void SetFont(FontRef font) { font_ = std::move(font); }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor) {
    alignment_ = anchor;
    SetVerticesDirty();
  }
  // Whether <b>, <i>, <size=N> and <color=#RRGGBB> (or a colour name) in the text style it when drawn.
  bool supportRichText = true;
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) {
    fontSize_ = size;
    SetVerticesDirty();
  }

 protected:
  // What the label shows, for derived labels that decide it themselves.
  void SetShown(const std::string& value) {
    text_ = value;
    SetVerticesDirty();
  }
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  FontRef font_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  int fontSize_ = 14;
};

}  // namespace engine::canvas
