#include "engine/render/Pictures.h"

#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "engine/ui/UIPackage.h"

namespace engine::render {

namespace {

std::string Find(const std::string& relative) {
  const auto base = io::Paths::ResourcesPath();
  auto lower = relative;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](const char* ext) {
    std::string e = ext;
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".png") || ends(".jpg") || ends(".jpeg")) {
    auto p = io::SafeJoin(base, relative);  // names come from data: never outside resources/
    return p && io::FileExists(*p) ? p->string() : std::string();
  }
  for (const char* ext : {".png", ".jpg"}) {
    auto p = io::SafeJoin(base, relative + ext);
    if (p && io::FileExists(*p)) return p->string();
  }
  return {};
}

}  // namespace

PictureFiles& PictureFiles::Get() {
  return App::Current().Singleton<PictureFiles>();
}

const std::string& PictureFiles::Resolve(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  std::string file;
  std::string pkg, item;
  if (ui::UIPackage::ParseURL(name, pkg, item)) {
    // A component shown by URL is no picture of its own.
    ui::UIPackage* p = ui::UIPackage::GetByName(pkg);
    const ui::PackageItem* found = p ? p->GetItem(item) : nullptr;
    if (!found || found->type != "component") file = Find("PkgUI/" + pkg + "/" + item);
  } else if (!name.empty()) {
    file = Find(name);
  }
  return cache_.emplace(name, std::move(file)).first->second;
}

}  // namespace engine::render
