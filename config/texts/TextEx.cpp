/*
 * Keeps a label's key apart from the text it shows, translating through LocalModule when a new key
 * arrives.
 */
#include "config/texts/TextEx.h"

#include <filesystem>

#include "config/texts/LocalModule.h"
#include "engine/core/App.h"

namespace Qz {

void TextEx::Awake() {
  // An empty storekey means no text was given yet; without this test a label set before Awake
  // would have its translation taken for a key.
  if (m_Localization && storekey.empty()) {
    storekey = text();
    SetShown(Translate(storekey, storekey));
  }
}

void TextEx::SetText(const std::string& value) {
  if (!m_Localization) {
    Text::SetText(value);
  } else if (storekey.empty()) {
    storekey = value;
    SetShown(Translate(value, value));
  } else if (value.empty()) {
    storekey = value;
    SetShown(value);
  } else if (value != storekey) {
    storekey = value;
    SetShown(Translate(value, value));
  }
}

std::string TextEx::Translate(const std::string& key, const std::string& def) {
  return RootModule::Instance()->GetModule<LocalModule>()->GetValue(key, def);
}

TextEx::Translator& TextEx::TranslateCall() {
  struct Slot {
    Translator call;
  };
  // Slot gives the singleton a type of its own.
  return engine::App::Current().Singleton<Slot>().call;
}

std::string TextEx::FontPath() {
  return (std::filesystem::path("Resources") / "Prefabs/font").string();
}

}  // namespace Qz
