// Finding the tagged parts of a hero card, a page panel or a window: the object itself and its
// descendants in hierarchy order. Texts and holders are taken at the first match, buttons and images
// at the last (as the cards are laid out: an inner button over the card's own).
#pragma once

#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

namespace Qz::CardParts {

// The object and every descendant, parents before their children, in child order.
std::vector<engine::GameObject*> Walk(engine::GameObject* root);
engine::GameObject* FirstTagged(engine::GameObject* root, const std::string& tag);
engine::canvas::Text* FirstText(engine::GameObject* root, const std::string& tag);
engine::canvas::Image* LastImage(engine::GameObject* root, const std::string& tag);
// The last object with the tag that carries a button or a pointer trigger.
engine::GameObject* LastButton(engine::GameObject* root, const std::string& tag);
// The star images: the first image tagged "heroLevelStars", then the images below it in order.
std::vector<engine::canvas::Image*> StarImages(engine::GameObject* root);
// The star images of the root: the first `lit` + 1 take the solid picture, the others the blank one (a
// missing picture leaves them as they are). Returns them; none when the root has no stars.
std::vector<engine::canvas::Image*> LightStars(engine::GameObject* root, int lit,
                                               const engine::canvas::Image* solid,
                                               const engine::canvas::Image* blank);
// The first text on the object or below it (a button's label).
engine::canvas::Text* FirstTextBelow(engine::GameObject* root);
// A button's image and its first label take the colour.
void Tint(engine::GameObject* button, engine::canvas::Color c);
// The text of a row of the language table in the player's language ("" without the row).
std::string LangRow(int row);
// A hero's name in the player's language (rows 88 to 91 by roster index).
std::string HeroName(int heroId);

}  // namespace Qz::CardParts
