// A UI package delivered in an asset bundle (the resource update's "PkgUIData/<Package>_pkg"): the
// bundle's first asset whose name ends in ".json" is the package file (engine/ui/PackageFormat.md).
#pragma once

namespace engine::ui {
class UIPackage;
}

namespace BaseFramework {

class AssetBundle;

// The package added from the bundle (the one already added under its name, when there is one);
// none, logged, when the bundle holds no package file or the file is refused.
engine::ui::UIPackage* AddUIPackageFromBundle(AssetBundle& bundle);

}  // namespace BaseFramework
