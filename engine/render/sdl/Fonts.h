// The text font: Debian's CJK-capable WenQuanYi Micro Hei, found through fontconfig, or the file the
// setting "fontPath" names (KELVARROW_FONT_PATH). One TTF font per pixel size and style, opened on
// first use. With no font there is one warning and text boxes are drawn as frames.
#pragma once

#include <map>
#include <string>
#include <utility>

struct _TTF_Font;

namespace engine::render::sdl {

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The font file to use: the setting when set (even to a file that is missing), else fontconfig's
  // answer for the CJK family; empty when there is none.
  static std::string Locate();

  bool available() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // None when no font is there.
  _TTF_Font* At(int pixelSize, bool bold, bool italic);

 private:
  std::string path_;
  bool ttfStarted_ = false;
  std::map<std::pair<int, int>, _TTF_Font*> open_;
};

}  // namespace engine::render::sdl
