/*
 * Gives the hero pages their id lookups, touch bindings and time text. BindDelayedButton wraps an
 * action in a check on the page, BindPointerDown empties the object's trigger, and AddPointerDown
 * appends the entry, adding a trigger when there is none. On a touch the wrapper starts
 * buttonDelay as a coroutine of the page.
 */
#include "hero/pages/Util.h"

#include <utility>

#include "engine/canvas/Canvas.h"

namespace Qz {

// The inverse of heroIndextoID: a hero added to one map must be added to the other, or an id no
// longer survives the round trip.
const std::map<int, int>& Util::heroIDtoIndex() {
  static const std::map<int, int> m{{1001, 0}, {2001, 1}, {3001, 2}, {4001, 3}};
  return m;
}

const std::map<int, int>& Util::heroIndextoID() {
  static const std::map<int, int> m{{0, 1001}, {1, 2001}, {2, 3001}, {3, 4001}};
  return m;
}

engine::Step Util::buttonDelay(std::function<void()> action) {
  co_await engine::WaitSeconds{kButtonDelaySeconds};
  if (action) action();
}

void Util::AddPointerDown(engine::GameObject* button, std::function<void()> onDown) {
  if (!button) return;
  auto* trigger = button->GetComponent<engine::canvas::EventTrigger>();
  if (!trigger) trigger = button->AddComponent<engine::canvas::EventTrigger>();
  engine::canvas::EventTrigger::Entry entry;
  entry.eventID = engine::canvas::EventTriggerType::PointerDown;
  entry.callback = [onDown = std::move(onDown)](const engine::canvas::PointerEventData&) {
    if (onDown) onDown();
  };
  trigger->triggers.push_back(std::move(entry));
}

void Util::BindPointerDown(engine::GameObject* button, std::function<void()> onDown) {
  if (!button) return;
  // Drops entries of every event type, not pointer-down alone; use AddPointerDown to keep what the
  // trigger already has.
  if (auto* trigger = button->GetComponent<engine::canvas::EventTrigger>()) trigger->triggers.clear();
  AddPointerDown(button, std::move(onDown));
}

void Util::BindDelayedButton(engine::Behaviour* page, engine::GameObject* button,
                             std::function<void()> action) {
  engine::Ref<engine::Behaviour> owner(page);
  BindPointerDown(button, [owner, action = std::move(action)] {
    // A page already gone (or switched off) starts nothing: its steps would be dropped anyway.
    if (owner && owner->isActiveAndEnabled()) owner->StartCoroutine(buttonDelay(action));
  });
}

std::string Util::GenerateTimeStr(int64_t time) {
  // A negative count (a deadline already past) would give parts like "-1:-5:-3".
  if (time < 0) time = 0;
  int64_t hours = time / 3600;
  int64_t rest = time - hours * 3600;
  int64_t minutes = rest / 60;
  int64_t seconds = rest - minutes * 60;
  auto part = [](int64_t v, bool pad) { return (pad ? "0" : "") + std::to_string(v); };
  // Each test asks whether its part is below ten: 36000 s is ten hours, 600 s ten minutes. So
  // 36605 leaves rest 605 and gives "10:10:05", padding only the seconds.
  return part(hours, time < 36000) + ":" + part(minutes, rest < 600) + ":" + part(seconds, seconds < 10);
}

}  // namespace Qz
