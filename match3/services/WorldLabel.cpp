/*
 * Builds a small canvas under the parent and puts a centred text on it. The holder's 0.01 scale
 * and the factor 100 on the label's size cancel out: a width of 1.5 becomes 150 canvas units,
 * shown 1.5 local units wide, while fontSize is not converted.
 */
#include "match3/services/WorldLabel.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"

namespace Fernlace::Scripts::Core {

engine::canvas::Text* AddWorldLabel(engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size,
                                    int fontSize) {
  auto* holder = engine::GameObject::Create("Canvas");
  holder->transform()->SetParent(parent->transform(), false);
  holder->transform()->SetLocalPosition({at.x, at.y, 0});
  holder->transform()->SetLocalScale({0.01f, 0.01f, 1});
  holder->AddComponent<engine::canvas::Canvas>();
  auto* obj = engine::GameObject::Create("label");
  obj->transform()->SetParent(holder->transform(), false);
  obj->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {size.x * 100, size.y * 100};
  auto* text = obj->AddComponent<engine::canvas::Text>();
  text->SetAlignment(engine::canvas::TextAnchor::MiddleCenter);
  text->SetFontSize(fontSize);
  text->raycastTarget = false;
  return text;
}

}  // namespace Fernlace::Scripts::Core
