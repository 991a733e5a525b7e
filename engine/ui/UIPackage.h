// UI packages: one JSON file per package (format in PackageFormat.md beside this reader).
// A package is read once per App; every CreateObject builds fresh objects from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GComponent.h"

namespace engine::ui {

struct NodeDef;

struct PackageItem {
  std::string name;
  std::string type;  // "image", "component", "skeleton", ...
  float width = 0;
  float height = 0;
  // A picture's file under the resources folder; "PkgUI/<Package>/<item>.png" unless the package
  // names another. An item whose file is not shipped is drawn as its placeholder.
  std::string file;
  // The nine-slice grid in the picture's pixels: the centre part that stretches; the corners keep
  // their size, the edges stretch along one side.
  bool hasScale9 = false;
  Rect scale9Grid;
  // Words drawn on the placeholder while no picture ships, so a player can tell what it stands for.
  std::string caption;
};

class UIPackage {
 public:
  UIPackage();
  ~UIPackage();

  // "PkgUI/Home" (under the resources folder, ".json" added) or a path to a file. Adding a
  // package that is already added returns it without reading again. None (with an error) when
  // the file is missing or malformed.
  static UIPackage* AddPackage(const std::string& path);
  // The same from JSON text, for tests and tools.
  static UIPackage* AddPackageFromText(const std::string& text, const std::string& sourceName);
  static UIPackage* GetByName(const std::string& packageName);
  static void RemovePackage(const std::string& packageName);
  static void RemoveAllPackages();
  // Package files read so far in this App.
  static int readCount();
  // Where relative paths resolve; empty = the resources folder (engine::io::Paths::ResourcesPath).
  static void SetResourceRoot(const std::string& dir);

  // A fresh object of the named component; none with an error when the package or the
  // component is unknown.
  static std::unique_ptr<GObject> CreateObject(const std::string& packageName, const std::string& resName);
  static std::unique_ptr<GObject> CreateObjectFromURL(const std::string& url);
  // CreateObject as a component; none when it is not one.
  static std::unique_ptr<GComponent> CreateComponent(const std::string& packageName,
                                                     const std::string& resName);
  // "ui://<Package>/<item>" -> its parts; false for anything else.
  static bool ParseURL(const std::string& url, std::string& packageName, std::string& itemName);
  // The item behind a URL across the loaded packages; none with a warning when unknown.
  static const PackageItem* GetItemByURL(const std::string& url);
  // The shipped image file a picture name stands for (a full path), or empty: for a "ui://" picture
  // item its file (or the same name as .jpg); for any other name a file under the resources
  // folder, as given or with .png or .jpg added. Never outside the resources folder.
  static std::string FindPictureFile(const std::string& name);
  // Whether a picture name names something: an item of a loaded package, or a shipped file.
  static bool PictureExists(const std::string& name);

  // Every picture, icon and item URL the package's definitions name ("url", "icon", "defaultItem",
  // "src", icon gears, [img] in texts) that names nothing, as "<component>/<child>: <url>". A
  // reference into a package not added yet counts as unresolved: add all packages first.
  std::vector<std::string> UnresolvedReferences() const;

  const std::string& name() const { return name_; }
  bool HasComponent(const std::string& resName) const { return components_.count(resName) > 0; }
  const PackageItem* GetItem(const std::string& itemName) const;
  std::vector<std::string> ComponentNames() const;

 private:
  friend struct PackageReader;
  friend struct ObjectBuilder;
  std::string name_;
  std::string path_;
  std::map<std::string, std::unique_ptr<NodeDef>> components_;
  std::map<std::string, PackageItem> items_;
};

}  // namespace engine::ui
