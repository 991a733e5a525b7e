// A controller: a set of pages, one selected. The change event fires on every change of the
// selection, whether by a click or by code.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/GObject.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class GComponent;

class Controller {
 public:
  Controller(std::string controllerName, std::vector<std::string> pageNames, int selected = 0);

  const std::string& name() const { return name_; }
  GComponent* parent() const { return parent_; }

  int selectedIndex() const { return selected_; }
  int previousIndex() const { return previous_; }
  // Out of range: a warning and no change.
  void SetSelectedIndex(int index);
  std::string selectedPage() const;
  // A page that does not exist: a warning and no change.
  void SetSelectedPage(const std::string& pageName);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  std::string GetPageName(int index) const;
  int GetPageIndexByName(const std::string& pageName) const;  // -1 when absent
  bool HasPage(const std::string& pageName) const { return GetPageIndexByName(pageName) >= 0; }
  void AddPage(const std::string& pageName) { pages_.push_back(pageName); }

  // Runs after the gears of the objects below have taken the new page.
  Signal<Controller&> onChanged;

  // An object whose gears follow this controller (the package builder adds them).
  void AddGeared(GObject* object);

 private:
  friend class GComponent;
  std::vector<UIRef<GObject>> geared_;
  std::string name_;
  std::vector<std::string> pages_;
  int selected_ = 0;
  int previous_ = -1;
  GComponent* parent_ = nullptr;
};

}  // namespace engine::ui
