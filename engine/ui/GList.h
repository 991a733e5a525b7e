// A list of items made from its default item resource. Setting numItems creates or reuses
// items (removed items wait in a pool, keeping their handlers) and calls the item renderer
// once per index in ascending order. No virtualisation: every item is a real child.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GComponent.h"

namespace engine::ui {

enum class ListLayout { Column, Row, Grid };

class GList : public GComponent {
 public:
  ObjectKind kind() const override { return ObjectKind::List; }

  std::string defaultItem;  // "ui://<Package>/<component>"
  ListLayout layout = ListLayout::Column;
  int columnCount = 1;  // for Grid
  float lineGap = 0;
  float columnGap = 0;
  std::function<void(int, GObject*)> itemRenderer;
  // Runs after the item's own handlers and before the list's.
  Signal<EventContext&> onClickItem;

  int numItems() const { return numChildren(); }
  void SetNumItems(int count);

  GObject* AddItemFromPool(const std::string& url = {});
  void RemoveChildToPool(GObject* child);
  void RemoveChildToPoolAt(int index);
  void RemoveChildrenToPool();
  int poolSize() const { return static_cast<int>(pool_.size()); }
  int createdCount() const { return created_; }  // items ever made from the package, for tests
  // Places the items by the layout.
  void Arrange();

 private:
  std::unique_ptr<GObject> TakeFromPool(const std::string& url);
  void ArrangeItems();
  std::vector<std::unique_ptr<GObject>> pool_;
  int created_ = 0;
  bool rendering_ = false;
};

}  // namespace engine::ui
