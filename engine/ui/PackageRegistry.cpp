/*
 * Owns the packages by name. The file index holds names rather than pointers, so a file lookup
 * goes through Find and gives null once its package is removed.
 */
#include "engine/ui/PackageRegistry.h"

#include "engine/ui/UIPackage.h"

namespace engine::ui {

// Defined here, where UIPackage is complete, as the unique_ptr members need.
PackageRegistry::PackageRegistry() = default;
PackageRegistry::~PackageRegistry() = default;

UIPackage* PackageRegistry::Find(const std::string& packageName) const {
  auto it = packages_.find(packageName);
  return it == packages_.end() ? nullptr : it->second.get();
}

UIPackage* PackageRegistry::FindByFile(const std::string& file) const {
  auto it = nameByFile_.find(file);
  return it == nameByFile_.end() ? nullptr : Find(it->second);
}

UIPackage* PackageRegistry::Insert(std::unique_ptr<UIPackage> package) {
  auto [it, added] = packages_.try_emplace(package->name(), nullptr);
  // When the name is taken, the package passed in is destroyed, so callers must go on with the
  // returned pointer.
  if (added) it->second = std::move(package);
  return it->second.get();
}

void PackageRegistry::RememberFile(const std::string& file, const std::string& packageName) {
  nameByFile_[file] = packageName;
}

void PackageRegistry::Remove(const std::string& packageName) {
  packages_.erase(packageName);
  // Several files may point to one package, so the whole index is walked.
  for (auto it = nameByFile_.begin(); it != nameByFile_.end();)
    it = it->second == packageName ? nameByFile_.erase(it) : std::next(it);
}

void PackageRegistry::Clear() {
  packages_.clear();
  nameByFile_.clear();
}

std::vector<UIPackage*> PackageRegistry::All() const {
  std::vector<UIPackage*> out;
  for (auto& [name, pkg] : packages_) out.push_back(pkg.get());
  return out;
}

}  // namespace engine::ui
