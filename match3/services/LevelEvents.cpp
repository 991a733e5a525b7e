#include "match3/services/LevelEvents.h"

#include <algorithm>

#include "engine/core/App.h"

namespace Fernlace::Scripts::Core {

int LevelEvent::Add(Handler handler) {
  int id = nextId_++;
  entries_.push_back({id, std::move(handler)});
  return id;
}

void LevelEvent::Remove(int id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void LevelEvent::Raise() {
  // The subscribers of this moment; one removed meanwhile is not called.
  std::vector<int> ids;
  for (auto& e : entries_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) continue;
    Handler h = it->handler;  // the handler may remove itself
    if (h) h();
  }
}

LevelEvents& LevelEvents::Get() {
  return engine::App::Current().Singleton<LevelEvents>();
}

}  // namespace Fernlace::Scripts::Core
