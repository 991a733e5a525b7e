// Which shipped image a picture name stands for. A UI URL "ui://<Package>/<item>" looks for
// resources/PkgUI/<Package>/<item>.png (or .jpg); any other name is a resource path, tried as given
// and with .png and .jpg ("Blocks/red" -> resources/Blocks/red.png). Answers are kept per App, so a
// frame asks the disk nothing; a name that resolves to nothing is drawn as its placeholder.
#pragma once

#include <string>
#include <unordered_map>

namespace engine::render {

class PictureFiles {
 public:
  static PictureFiles& Get();
  // The file, or the empty text for a placeholder.
  const std::string& Resolve(const std::string& name);
  void Clear() { cache_.clear(); }

 private:
  std::unordered_map<std::string, std::string> cache_;
};

}  // namespace engine::render
