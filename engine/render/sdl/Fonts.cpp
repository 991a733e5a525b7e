#include "engine/render/sdl/Fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"

namespace engine::render::sdl {

namespace {

// The family the game's texts are written for; the language makes fontconfig prefer a face that
// covers Chinese when the family itself is missing.
constexpr const char* kFamily = "WenQuanYi Micro Hei";

std::string AskFontconfig() {
  if (!FcInit()) return {};
  std::string found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcFini();  // nothing else here uses fontconfig: its caches go now
  return found;
}

}  // namespace

std::string Fonts::Locate() {
  if (Settings::Has("fontPath")) return Settings::Get("fontPath");
  return AskFontconfig();
}

Fonts::Fonts() {
  // The library counts its starts, so every Fonts starts and stops it once.
  if (TTF_Init() != 0) {
    Log::Warning("text: the font library did not start (", TTF_GetError(),
                 "); text boxes are drawn as frames");
    return;
  }
  ttfStarted_ = true;
  std::string file = Locate();
  if (file.empty() || !io::FileExists(file)) {
    Log::Warning("text: no font found", file.empty() ? std::string() : " at \"" + file + "\"",
                 "; text boxes are drawn as frames (install fonts-wqy-microhei or set KELVARROW_FONT_PATH)");
    return;
  }
  // A font file that does not open counts as no font.
  if (TTF_Font* probe = TTF_OpenFont(file.c_str(), 16)) {
    path_ = file;
    open_[{16, TTF_STYLE_NORMAL}] = probe;
  } else {
    Log::Warning("text: cannot open the font \"", file, "\" (", TTF_GetError(),
                 "); text boxes are drawn as frames");
  }
}

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  open_.clear();
  if (ttfStarted_) TTF_Quit();
}

_TTF_Font* Fonts::At(int pixelSize, bool bold, bool italic) {
  if (path_.empty()) return nullptr;
  pixelSize = std::max(1, std::min(pixelSize, 512));
  int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  auto key = std::make_pair(pixelSize, style);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!font) return nullptr;
  TTF_SetFontStyle(font, style);
  open_[key] = font;
  return font;
}

}  // namespace engine::render::sdl
