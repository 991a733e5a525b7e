// The UI packages added to one App, by name and by file, and the state of the object builder
// (how deep the current creation is nested), which must not be shared between Apps.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class UIPackage;

class PackageRegistry {
 public:
  PackageRegistry();
  ~PackageRegistry();

  UIPackage* Find(const std::string& packageName) const;
  // The package read from this file, if it is still added.
  UIPackage* FindByFile(const std::string& file) const;
  // Takes the package in; a package of the same name already there wins (returned).
  UIPackage* Insert(std::unique_ptr<UIPackage> package);
  void RememberFile(const std::string& file, const std::string& packageName);
  void Remove(const std::string& packageName);
  void Clear();
  std::vector<UIPackage*> All() const;

  void CountRead() { ++readCount_; }
  int readCount() const { return readCount_; }
  const std::string& resourceRoot() const { return resourceRoot_; }
  void SetResourceRoot(const std::string& dir) { resourceRoot_ = dir; }

  // Nesting of object creations (a list filling its items builds through a fresh creation), and
  // whether the depth cap was hit in the outermost one, so a runaway tree is not rebuilt branch
  // by branch.
  struct BuildState {
    int active = 0;
    bool overflowed = false;
  };
  BuildState& build() { return build_; }

 private:
  std::map<std::string, std::unique_ptr<UIPackage>> packages_;
  std::map<std::string, std::string> nameByFile_;
  int readCount_ = 0;
  std::string resourceRoot_;
  BuildState build_;
};

}  // namespace engine::ui
