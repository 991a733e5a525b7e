/*
 * Holds the selected page of a named set and passes each change on: SetSelectedIndex stores the
 * new index, lets the registered objects apply their gears, then raises onChanged. Selection by
 * name goes through the same path.
 */
#include "engine/ui/Controller.h"

#include "engine/core/Log.h"

namespace engine::ui {

Controller::Controller(std::string controllerName, std::vector<std::string> pageNames, int selected)
    : name_(std::move(controllerName)), pages_(std::move(pageNames)) {
  // A start index out of range is dropped silently, leaving page 0.
  if (selected >= 0 && selected < pageCount()) selected_ = selected;
}

void Controller::SetSelectedIndex(int index) {
  if (index < 0 || index >= pageCount()) {
    Log::Warning("Controller \"", name_, "\": page index ", index, " out of range (", pageCount(), " pages)");
    return;
  }
  // Selecting the current page again runs no gears and raises no event.
  if (index == selected_) return;
  // Both indices are updated before the gears run, so code called from here on sees the old and
  // the new page.
  previous_ = selected_;
  selected_ = index;
  // A copy: a gear may hide or show objects, never add geared ones, but be safe.
  auto geared = geared_;
  for (auto& ref : geared)
    if (GObject* o = ref.get()) o->ApplyGears(this);
  onChanged.Call(*this);
}

void Controller::AddGeared(GObject* object) {
  // Keeps an object from having its gears applied twice per change.
  for (auto& ref : geared_)
    if (ref.get() == object) return;
  geared_.emplace_back(object);
}

std::string Controller::selectedPage() const {
  return GetPageName(selected_);
}

void Controller::SetSelectedPage(const std::string& pageName) {
  int index = GetPageIndexByName(pageName);
  if (index < 0) {
    Log::Warning("Controller \"", name_, "\": no page \"", pageName, "\"");
    return;
  }
  SetSelectedIndex(index);
}

std::string Controller::GetPageName(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  return pages_[index];
}

int Controller::GetPageIndexByName(const std::string& pageName) const {
  for (int i = 0; i < pageCount(); ++i)
    if (pages_[i] == pageName) return i;
  return -1;
}

}  // namespace engine::ui
