/*
 * A picture's name is turned into the file to draw, with a nine-slice grid where its package item
 * has one. PictureFiles::Resolve asks the UI packages first and turns to the art manifest when
 * they give no file. The manifest maps names exactly or through patterns whose star stands for one
 * of its colour words. Each answer, an empty one included, goes into cache_, and a cached name is
 * not looked up again.
 */
#include "engine/render/Pictures.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/ui/UIPackage.h"

namespace engine::render {

namespace {

constexpr const char* kManifest = "Art/pictures.json";

// A file the manifest may name: a relative .svg path of plain segments.
bool SafeSvgPath(const std::string& file) {
  // Five characters is the least that leaves a name before ".svg", and it keeps the subtraction
  // from going below zero.
  if (file.size() < 5 || file.compare(file.size() - 4, 4, ".svg") != 0) return false;
  if (file.front() == '/' || file.find('\\') != std::string::npos || file.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // Goes through the pieces between slashes. "a//b.svg" fails on its empty piece and "a/../b.svg"
  // on "..", which would step out of a folder. After the last piece start is size + 1, which ends
  // the loop.
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    std::string segment = file.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool Blank(const std::string& text) {
  // Empty text counts as blank as well. The characters are taken as unsigned because isspace is
  // undefined for negative values.
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isspace(ch); });
}

}  // namespace

std::optional<PictureManifest> PictureManifest::Parse(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<PictureManifest> {
    if (error) *error = why;
    return std::nullopt;
  };
  nlohmann::json in = nlohmann::json::parse(text, nullptr, false);
  if (in.is_discarded() || !in.is_object()) return fail("not a JSON object");
  if (!in.contains("format") || in["format"] != 1) return fail("format: must be 1");
  PictureManifest m;
  if (!in.contains("colours") || !in["colours"].is_array()) return fail("colours: must be a list of words");
  for (size_t i = 0; i < in["colours"].size(); ++i) {
    const auto& c = in["colours"][i];
    if (!c.is_string() || c.get<std::string>().empty() || c.get<std::string>().find('*') != std::string::npos)
      return fail("colours[" + std::to_string(i) + "]: must be a word");
    m.colours_.push_back(c.get<std::string>());
  }
  if (!in.contains("pictures") || !in["pictures"].is_object()) return fail("pictures: must be an object");
  // The JSON library keeps object keys sorted, so patterns_ is filled in the order of the names,
  // not of the file. Find takes the first pattern that fits, so that order decides between two.
  for (auto& [name, value] : in["pictures"].items()) {
    const std::string where = "pictures[\"" + name + "\"]";
    if (!value.is_string()) return fail(where + ": must be a file name");
    std::string file = value.get<std::string>();
    if (!SafeSvgPath(file)) return fail(where + ": \"" + file + "\" is not a relative .svg path");
    size_t star = name.find('*');
    if (name.empty() || (star != std::string::npos && name.find('*', star + 1) != std::string::npos))
      return fail(where + ": a name holds one `*` at most");
    if (star == std::string::npos) {
      // Without a star in the name there is no word to put into the file. The reverse is allowed:
      // every colour then shares one file.
      if (file.find('*') != std::string::npos) return fail(where + ": `*` in the file but not in the name");
      m.exact_[name] = file;
    } else {
      // A name such as "btn_*_big" is split into the prefix "btn_" and the suffix "_big".
      m.patterns_.push_back({name.substr(0, star), name.substr(star + 1), file});
    }
  }
  return m;
}

std::string PictureManifest::Find(const std::string& name) const {
  // An exact entry wins over any pattern that would fit the same name.
  if (auto it = exact_.find(name); it != exact_.end()) return it->second;
  for (const Pattern& p : patterns_) {
    // The name must be longer than prefix and suffix together, so the two cannot overlap and the
    // word has at least one character. For "btn_red_big" against "btn_" and "_big", 11 - 4 - 4
    // leaves the three letters "red".
    if (name.size() <= p.prefix.size() + p.suffix.size() || name.compare(0, p.prefix.size(), p.prefix) != 0 ||
        name.compare(name.size() - p.suffix.size(), p.suffix.size(), p.suffix) != 0)
      continue;
    std::string word = name.substr(p.prefix.size(), name.size() - p.prefix.size() - p.suffix.size());
    // A word outside the colour list does not end the search; a later pattern may still fit.
    if (std::find(colours_.begin(), colours_.end(), word) == colours_.end()) continue;
    std::string file = p.file;
    if (size_t star = file.find('*'); star != std::string::npos) file.replace(star, 1, word);
    return file;
  }
  return {};
}

std::vector<std::string> PictureManifest::Files() const {
  std::set<std::string> out;
  for (auto& [name, file] : exact_) out.insert(file);
  // Each name goes through Find, so an exact entry or an earlier pattern that takes it over counts
  // here as it does in drawing. The set drops files reached by several names.
  for (const Pattern& p : patterns_)
    for (const std::string& word : colours_) out.insert(Find(p.prefix + word + p.suffix));
  return {out.begin(), out.end()};
}

PictureFiles& PictureFiles::Get() {
  return App::Current().Singleton<PictureFiles>();
}

std::string PictureFiles::FromManifest(const std::string& name) {
  const auto base = io::Paths::ResourcesPath();
  if (!manifestRead_) {
    // Set before the reading, so a missing or refused manifest is not tried again for every name.
    // A missing one is passed over without a log line.
    manifestRead_ = true;
    manifest_.reset();
    const auto path = base / kManifest;
    if (io::FileExists(path)) {
      auto text = io::ReadFile(path);
      std::string error = "cannot be read";
      if (text) manifest_ = PictureManifest::Parse(*text, &error);
      // Refused whole: every name of the art set is its placeholder until the file is mended.
      if (!manifest_) Log::Error(kManifest, ": ", error, "; no picture of the art set is drawn");
    }
  }
  if (!manifest_) return {};
  std::string file = manifest_->Find(name);
  std::string pkg, item;
  // The whole name is tried first, then the item part alone if the name is a package URL.
  if (file.empty() && ui::UIPackage::ParseURL(name, pkg, item)) file = manifest_->Find(item);
  if (file.empty()) return {};
  const auto path = base / "Art" / file;
  // The size is checked before the text is read, so a file over the limit is never loaded.
  auto size = io::FileExists(path) ? io::FileSize(path) : std::nullopt;
  std::string wanting;
  if (!size) {
    wanting = "is missing";
  } else if (*size > kMaxSvgBytes) {
    wanting = "is larger than 256 KB";
  } else if (auto text = io::ReadFile(path); !text || Blank(*text)) {
    wanting = "is blank";
  }
  if (wanting.empty()) return path.string();
  // Warnings are kept by file, so several names that lead to one bad file log it once.
  if (warned_.insert(file).second)
    Log::Warning("picture \"", name, "\": Art/", file, " ", wanting, "; its placeholder is drawn");
  return {};
}

const PictureFile& PictureFiles::Resolve(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  PictureFile p;
  p.file = ui::UIPackage::FindPictureFile(name);
  if (p.file.empty() && !name.empty()) p.file = FromManifest(name);
  std::string pkg, item;
  // The grid comes from the package item even when the file came from the manifest, so art set
  // there still stretches by the package's grid.
  if (!p.file.empty() && ui::UIPackage::ParseURL(name, pkg, item)) {
    const ui::UIPackage* package = ui::UIPackage::GetByName(pkg);
    const ui::PackageItem* found = package ? package->GetItem(item) : nullptr;
    if (found && found->hasScale9) {
      p.nineSlice = true;
      p.grid = found->scale9Grid;
    }
  }
  return cache_.emplace(name, std::move(p)).first->second;
}

}  // namespace engine::render
