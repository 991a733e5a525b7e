// A canvas text label with a localisation switch. With the switch on, a text given to the label is
// a key of the keyed labels: the label keeps it (`storekey`) and shows its translation
// (LocalModule::GetValue(text, text), so a text that is no key shows itself). Writing the key it
// already holds changes nothing; writing an empty text empties the label and forgets the key. With
// the switch off the label shows what it is given. A label made with its scene text and the switch
// on translates that text when it is loaded.
#pragma once

#include <functional>
#include <string>

#include "engine/canvas/Text.h"

namespace Qz {

class TextEx : public engine::canvas::Text {
 public:
  TextEx() = default;
  TextEx(std::string sceneText, bool localization, engine::canvas::FontRef font = nullptr)
      : Text(std::move(sceneText), std::move(font)), m_Localization(localization) {}

  void Awake() override;
  void SetText(const std::string& value) override;

  // The host's LocalModule translating `key` (the first call makes the module, which builds its map).
  static std::string Translate(const std::string& key, const std::string& def);

  using Translator = std::function<std::string(const std::string& key, const std::string& def)>;
  // Set to LocalModule::Local when the module initialises; nothing reads it. The current App's.
  static Translator& TranslateCall();
  // "Resources/Prefabs/font"; nothing reads it.
  static std::string FontPath();

  bool UseStyle() const { return m_UseStyle; }
  void SetUseStyle(bool v) { m_UseStyle = v; }
  const std::string& Style() const { return m_Style; }
  void SetStyle(std::string v) { m_Style = std::move(v); }
  bool Localization() const { return m_Localization; }
  void SetLocalization(bool v) { m_Localization = v; }

  std::string storekey;
  bool m_UseStyle = false;  // set up in the scene; the program does not use it
  std::string m_Style;      // set up in the scene; the program does not use it
  bool m_Localization = false;
};

}  // namespace Qz
