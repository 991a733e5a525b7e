// The hero pages' captions that no LangInfo row covers (page titles, "back", the hub's buttons ...), in
// the six languages of LangType. A label in the hero scene or in a hero page's window shows a caption
// by holding its key as its text ("back"); the texts keeper adopts it at its next language update and
// from then on writes the caption's text in the player's language into it.
//
// A caption may borrow a LangInfo row (`row` non-zero) where a row says what the label means: its texts
// are then the row's, as given.
//
// Adding a caption is one row of kCaptions in Captions.cpp. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "engine/ui/GObject.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class GComponent;
}

namespace Qz {

struct Caption {
  const char* key;
  int32_t row;                        // a LangInfo row whose texts it shows, or 0
  std::array<const char*, 6> text{};  // by LangType, when `row` is 0
  bool byCode = false;                // a text the pages write themselves: never adopted from a label
};

class Captions {
 public:
  static std::span<const Caption> Rows();
  static const Caption* Find(std::string_view key);
  // The caption's text in the language (one outside 0-5 reads as English); an unknown key gives itself
  // back, logged.
  static std::string TextOf(std::string_view key, int32_t langType);
  // In the stored language (TextManager::StoredLang), "{0}" replaced by `arg` when given.
  static std::string Stored(std::string_view key, const std::string& arg = {});

  // The App's board of adopted labels.
  static Captions& Board();

  // Every Text under `root` (inactive ones too) and every text or button title under `pane` whose text
  // is a key is adopted once; once a language has been shown, the newly adopted show it at once.
  void Adopt(engine::GameObject& root);
  void Adopt(engine::ui::GComponent& pane);
  // Writes the language's texts into every adopted label still there; canvas labels get `font` too.
  void Show(int32_t langType, const engine::canvas::FontRef& font);
  // The language last shown, -1 before the first.
  int32_t Shown() const { return shown_; }

 private:
  struct CanvasLabel {
    engine::Ref<engine::canvas::Text> label;
    const Caption* caption;
  };
  struct UILabel {
    engine::ui::UIRef<engine::ui::GObject> label;
    const Caption* caption;
  };
  std::vector<CanvasLabel> canvas_;
  std::vector<UILabel> ui_;
  int32_t shown_ = -1;  // the language last shown, -1 before the first
  engine::canvas::FontRef font_;
};

}  // namespace Qz
