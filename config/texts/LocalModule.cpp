/*
 * Builds the map from label key to text in the device's language on InitModule, after which
 * GetValue answers from that map alone and Local reaches it through the module host.
 */
#include "config/texts/LocalModule.h"

#include "config/LanguageData.h"
#include "config/texts/TextEx.h"
#include "engine/platform/Device.h"

namespace Qz {

void LocalModule::Notify(RootModule::ModuleEvent ev, int /*data*/) {
  if (ev == RootModule::ModuleEvent::InitModule) Init();
}

void LocalModule::Init() {
  using engine::platform::SystemLanguage;
  SystemLanguage device = engine::platform::Device::Language();
  std::string LanguageData::*chosen = &LanguageData::english;
  if (device == SystemLanguage::Chinese || device == SystemLanguage::ChineseSimplified) {
    chosen = &LanguageData::chinese;
  } else if (device == SystemLanguage::ChineseTraditional) {
    chosen = &LanguageData::traditionalchinese;
  }
  for (const auto& key : LanguageData::GetKeys()) {
    auto row = LanguageData::GetData(key);
    if (!row) continue;
    const std::string* text = &((*row).*chosen);
    // Each step acts only while the text is still empty: a Chinese device with an empty chinese
    // cell takes traditionalchinese, and english only if that is empty too.
    for (auto next : {&LanguageData::traditionalchinese, &LanguageData::english})
      if (text->empty()) text = &((*row).*next);
    // Copies the text, since the pointer leads into row, which goes out of scope with this pass.
    dic[key] = *text;
  }
  TextEx::TranslateCall() = &LocalModule::Local;
}

std::string LocalModule::GetValue(const std::string& key, const std::optional<std::string>& def) const {
  if (auto it = dic.find(key); it != dic.end()) return it->second;
  return def ? *def : key;
}

std::string LocalModule::Local(const std::string& key, const std::string& def) {
  return Instance()->GetValue(key, def);
}

LocalModule* LocalModule::Instance() {
  return RootModule::Instance()->GetModule<LocalModule>();
}

}  // namespace Qz
