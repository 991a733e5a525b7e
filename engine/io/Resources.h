// Built-in assets by relative path from the application data folder (resources/).
//
// A path names an asset without its file extension, as the engine's resource paths do:
// Load("Levels/Level_1") finds resources/Levels/Level_1.json. The path is tried first exactly as given
// ("Config/GameConf.node" is a file of that name), then with each of the known extensions, in this
// order: .txt .json .bytes .xml .csv .node .lua .html .htm .yaml .md. The first regular file found wins.
//
// Loads are cached per App: every Load of the same path gives the same shared instance until the App
// goes. A missing asset gives nullptr (not cached, so a file that appears later is found). A path that
// is absolute, holds "..", a NUL, or would leave resources/ is refused with an error log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// A text or byte asset: the file's bytes, unchanged.
class TextAsset {
 public:
  TextAsset(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
  // The last part of the resource path ("Level_1" for "Levels/Level_1").
  const std::string& name() const { return name_; }
  const std::string& text() const { return bytes_; }
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string name_;
  std::string bytes_;
};

class Resources {
 public:
  static std::shared_ptr<const TextAsset> Load(std::string_view path);
  // The file a resource path maps to, or none (missing or refused; a refusal is logged).
  static std::optional<std::filesystem::path> Resolve(std::string_view path);
  static bool Exists(std::string_view path);
  // Names of the entries of a resource folder, sorted ("Levels" lists the level files).
  static std::vector<std::string> List(std::string_view folder);
  static const std::vector<std::string>& Extensions();
  // Drops the current App's cache (tests, and tools that rewrite resources).
  static void ClearCache();
};

}  // namespace engine::io
