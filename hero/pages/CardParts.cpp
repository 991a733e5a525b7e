/*
 * Flattens an object's tree into a list, parents first, and answers searches by scanning that
 * list. The searches differ in whether they stop at the first match or run on to keep the last, so
 * the order of the walk decides which part a caller gets. Each call walks the tree afresh, keeps
 * nothing between calls and hands back plain pointers to objects the scene owns. The star, tint
 * and language helpers build on the same searches.
 */
#include "hero/pages/CardParts.h"

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"

namespace Qz::CardParts {
namespace {

void Collect(engine::GameObject* obj, std::vector<engine::GameObject*>& out) {
  out.push_back(obj);
  engine::Transform* t = obj->transform();
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), out);
}

}  // namespace

std::vector<engine::GameObject*> Walk(engine::GameObject* root) {
  std::vector<engine::GameObject*> out;
  if (root) Collect(root, out);
  return out;
}

engine::GameObject* FirstTagged(engine::GameObject* root, const std::string& tag) {
  for (engine::GameObject* obj : Walk(root))
    if (obj->CompareTag(tag)) return obj;
  return nullptr;
}

// A tagged object without a text is passed over and the search goes on, so the result may sit on a
// later object than FirstTagged returns.
engine::canvas::Text* FirstText(engine::GameObject* root, const std::string& tag) {
  for (engine::GameObject* obj : Walk(root))
    if (obj->CompareTag(tag))
      if (auto* text = obj->GetComponent<engine::canvas::Text>()) return text;
  return nullptr;
}

engine::canvas::Image* LastImage(engine::GameObject* root, const std::string& tag) {
  engine::canvas::Image* found = nullptr;
  for (engine::GameObject* obj : Walk(root))
    if (obj->CompareTag(tag))
      if (auto* image = obj->GetComponent<engine::canvas::Image>()) found = image;
  return found;
}

engine::GameObject* LastButton(engine::GameObject* root, const std::string& tag) {
  engine::GameObject* found = nullptr;
  for (engine::GameObject* obj : Walk(root))
    if (obj->CompareTag(tag) &&
        (obj->GetComponent<engine::canvas::Button>() || obj->GetComponent<engine::canvas::EventTrigger>()))
      found = obj;
  return found;
}

std::vector<engine::canvas::Image*> StarImages(engine::GameObject* root) {
  std::vector<engine::canvas::Image*> out;
  for (engine::GameObject* obj : Walk(root)) {
    if (!obj->CompareTag(Util::HEROLEVELSTARSTAG)) continue;
    auto* holder = obj->GetComponent<engine::canvas::Image>();
    if (!holder) continue;
    // Walk starts with the holder itself, so the holder's own image is entry 0 and counts as a
    // star.
    for (engine::GameObject* part : Walk(obj))
      if (auto* image = part->GetComponent<engine::canvas::Image>()) out.push_back(image);
    break;
  }
  return out;
}

std::vector<engine::canvas::Image*> LightStars(engine::GameObject* root, int lit,
                                               const engine::canvas::Image* solid,
                                               const engine::canvas::Image* blank) {
  std::vector<engine::canvas::Image*> stars = StarImages(root);
  // With lit 2 and five images, entries 0, 1 and 2 turn solid and 3 and 4 blank; lit -1 makes them
  // all blank. The cast keeps the comparison signed, which the negative case needs.
  for (size_t i = 0; i < stars.size(); ++i)
    if (const auto* from = static_cast<int>(i) <= lit ? solid : blank) stars[i]->sprite = from->sprite;
  return stars;
}

engine::canvas::Text* FirstTextBelow(engine::GameObject* root) {
  for (engine::GameObject* obj : Walk(root))
    if (auto* text = obj->GetComponent<engine::canvas::Text>()) return text;
  return nullptr;
}

void Tint(engine::GameObject* button, engine::canvas::Color c) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::canvas::Image>()) image->color = c;
  if (auto* text = FirstTextBelow(button)) text->color = c;
}

std::string LangRow(int row) {
  auto info = LangInfo::GetData(row);
  return info ? info->lang[static_cast<size_t>(ValidLangType(PlayerInfo::GetLangType()))] : std::string();
}

std::string HeroName(int heroId) {
  // An id the map does not know falls back to index 0, so it shows the name in row 88; index 2
  // reads row 90.
  auto it = Util::heroIDtoIndex().find(heroId);
  return LangRow(88 + (it == Util::heroIDtoIndex().end() ? 0 : it->second));
}

}  // namespace Qz::CardParts
