// Which shipped image a picture name stands for (UIPackage::FindPictureFile: a UI URL's item file,
// or a resource path with .png or .jpg, "Blocks/red" -> resources/Blocks/red.png). Answers are kept
// per App, so a frame asks the disk nothing; a name that resolves to nothing is drawn as its
// placeholder.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/ui/UITypes.h"

namespace engine::render {

struct PictureFile {
  std::string file;  // empty: a placeholder
  bool nineSlice = false;
  ui::Rect grid;  // the stretching centre, in the picture's pixels
};

class PictureFiles {
 public:
  static PictureFiles& Get();
  const PictureFile& Resolve(const std::string& name);
  void Clear() { cache_.clear(); }

 private:
  std::unordered_map<std::string, PictureFile> cache_;
};

}  // namespace engine::render
