// What the script host and the start view ask of the game manager (the start-up road): run the
// start-up again, retry the resource update, and answer the update prompt. The game manager
// implements it and is fetched from the facade by its name "GameManager"
// (GetManager<IGameManager>(ManagerName::Game)), so these callers need nothing more of it.
#pragma once

namespace BaseFramework {

class IGameManager {
 public:
  virtual ~IGameManager() = default;
  // Forgets the road's progress so that Init runs the whole start-up again.
  virtual void Restart() = 0;
  virtual void Init() = 0;
  // Starts the update check again from the fetch of the update list.
  virtual void ReTryGetAllRes() = 0;
  // The player's answer to "download the update?" (the game manager's `sureUpdate`).
  virtual void SetSureUpdate(bool value) = 0;
};

}  // namespace BaseFramework
