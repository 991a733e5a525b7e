// Which shipped image a picture name stands for. First UIPackage::FindPictureFile: a UI URL's item
// file, or a resource path with .png or .jpg ("Blocks/red" -> resources/Blocks/red.png). Then the art
// set's manifest, resources/Art/pictures.json (format in resources/Art/README.md): names to our own
// SVG files. Answers are kept per App, so a frame asks the disk nothing; a name that resolves to
// nothing is drawn as its placeholder.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UITypes.h"

namespace engine::render {

struct PictureFile {
  std::string file;  // empty: a placeholder
  bool nineSlice = false;
  ui::Rect grid;  // the stretching centre, in the picture's pixels
};

// The art set's names: each to an SVG file relative to the manifest's folder. A name holding `*`
// stands for every name with one of the manifest's colour words there ("Item_*" for "Item_red"); a
// `*` in its file is that word.
class PictureManifest {
 public:
  // None, with one line in *error naming the field, for a text that breaks the format: the whole
  // manifest is refused, never half of it.
  static std::optional<PictureManifest> Parse(const std::string& text, std::string* error);
  // The file a name stands for, relative to the manifest's folder; empty when it is not listed.
  std::string Find(const std::string& name) const;
  // Every listed file, each once (the `*` ones once per colour word).
  std::vector<std::string> Files() const;
  const std::vector<std::string>& colours() const { return colours_; }

 private:
  struct Pattern {
    std::string prefix, suffix, file;
  };
  std::unordered_map<std::string, std::string> exact_;
  std::vector<Pattern> patterns_;
  std::vector<std::string> colours_;
};

class PictureFiles {
 public:
  // A shipped SVG larger than this is not drawn (its placeholder is, after one warning).
  static constexpr uint64_t kMaxSvgBytes = 256 * 1024;

  static PictureFiles& Get();
  const PictureFile& Resolve(const std::string& name);
  void Clear() {
    cache_.clear();
    manifestRead_ = false;
  }

 private:
  std::string FromManifest(const std::string& name);

  std::unordered_map<std::string, PictureFile> cache_;
  bool manifestRead_ = false;
  std::optional<PictureManifest> manifest_;
  std::set<std::string> warned_;  // files already found wanting: one warning each
};

}  // namespace engine::render
