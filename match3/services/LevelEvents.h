// The level manager's twelve static events, one set per App. A raise calls the subscribers of the
// moment it began, in subscription order, synchronously (one added during the raise waits for the next).
#pragma once

#include <functional>
#include <vector>

namespace Fernlace::Scripts::Core {

class LevelEvent {
 public:
  using Handler = std::function<void()>;
  int Add(Handler handler);
  void Remove(int id);
  void Raise();
  bool HasSubscribers() const { return !entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

struct LevelEvents {
  LevelEvent OnMapState, OnEnterGame, OnLevelLoaded, OnWaitForTutorial, OnMenuPlay, OnSublevelChanged,
      OnMenuComplete, OnStartPlay, OnWin, OnLose, OnTurnEnd, OnCombo;
  // The set of the current App.
  static LevelEvents& Get();
};

}  // namespace Fernlace::Scripts::Core
