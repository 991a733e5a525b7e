/*
 * Fills a component with items and places them in a column, a row or a grid. A request for an item
 * first looks in the pool for one with the same resource URL and builds a new one only when none
 * waits there. The pool owns the detached items, so a list that shrank can grow again without
 * rebuilding them.
 */
#include "engine/ui/GList.h"

#include "engine/core/Log.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

// The oldest match goes out first. SetNumItems drops from the end, so with an empty pool and one
// URL, items A, B, C shrunk to none wait as C, B, A, and growing again puts C at index 0. A
// renderer must therefore set everything that depends on the index.
std::unique_ptr<GObject> GList::TakeFromPool(const std::string& url) {
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    if ((*it)->resourceURL == url) {
      auto item = std::move(*it);
      pool_.erase(it);
      return item;
    }
  }
  auto item = UIPackage::CreateObjectFromURL(url);
  if (item) ++created_;
  return item;
}

GObject* GList::AddItemFromPool(const std::string& url) {
  const std::string& from = url.empty() ? defaultItem : url;
  if (from.empty()) {
    Log::Error("list \"", name, "\" has no default item");
    return nullptr;
  }
  auto item = TakeFromPool(from);
  if (!item) return nullptr;
  GObject* raw = AddChild(std::move(item));
  Arrange();
  return raw;
}

void GList::RemoveChildToPool(GObject* child) {
  auto owned = RemoveChild(child);
  if (owned) pool_.push_back(std::move(owned));
  Arrange();
}

void GList::RemoveChildToPoolAt(int index) {
  auto owned = RemoveChildAt(index);
  if (owned) pool_.push_back(std::move(owned));
  Arrange();
}

void GList::RemoveChildrenToPool() {
  while (numChildren() > 0) {
    auto owned = RemoveChildAt(numChildren() - 1);
    pool_.push_back(std::move(owned));
  }
}

void GList::SetNumItems(int count) {
  if (rendering_) {
    Log::Warning("list \"", name, "\": numItems set from inside its item renderer; ignored");
    return;
  }
  if (count < 0) count = 0;
  while (numChildren() > count) {
    auto owned = RemoveChildAt(numChildren() - 1);
    pool_.push_back(std::move(owned));
  }
  // Without the break, an item that cannot be made would leave the count unchanged and the loop
  // would never end.
  while (numChildren() < count) {
    if (!AddItemFromPool()) break;  // logged
  }
  Arrange();
  if (!itemRenderer) return;
  rendering_ = true;
  // The renderer may change the items but not their count; it is asked in ascending order.
  for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
  rendering_ = false;
}

void GList::Arrange() {
  ArrangeItems();
  // Fewer items may leave the scroll position past the end.
  if (ScrollPane* pane = scrollPane()) pane->SetPos(pane->pos());
}

void GList::ArrangeItems() {
  float cx = 0, cy = 0, lineHeight = 0;
  int column = 0;
  for (int i = 0; i < numChildren(); ++i) {
    GObject* item = GetChildAt(i);
    switch (layout) {
      case ListLayout::Column:
        item->SetXY(0, cy);
        cy += item->height + lineGap;
        break;
      case ListLayout::Row:
        item->SetXY(cx, 0);
        cx += item->width + columnGap;
        break;
      case ListLayout::Grid:
        item->SetXY(cx, cy);
        lineHeight = std::max(lineHeight, item->height);
        cx += item->width + columnGap;
        // With columnCount 2, items of 50 x 20, columnGap 10 and lineGap 5, the items land at (0,
        // 0), (60, 0) and (0, 25). The tallest item of a line sets the step to the next.
        if (++column >= std::max(1, columnCount)) {
          column = 0;
          cx = 0;
          cy += lineHeight + lineGap;
          lineHeight = 0;
        }
        break;
    }
  }
}

}  // namespace engine::ui
