// The panel manager (fetched by the name "PanelManager"; nothing adds it): the UI root's transform,
// found by the tag "UICanvas" on first use and kept.
#pragma once

#include "framework/kernel/Base.h"

namespace BaseFramework {

class PanelManager : public Manager {
 public:
  // None while no object has the tag; the search is repeated on the next use.
  engine::Transform* Parent();

 private:
  engine::Ref<engine::Transform> parent;
};

}  // namespace BaseFramework
