#include "engine/render/Pictures.h"

#include "engine/core/App.h"
#include "engine/ui/UIPackage.h"

namespace engine::render {

PictureFiles& PictureFiles::Get() {
  return App::Current().Singleton<PictureFiles>();
}

const PictureFile& PictureFiles::Resolve(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  PictureFile p;
  p.file = ui::UIPackage::FindPictureFile(name);
  std::string pkg, item;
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
