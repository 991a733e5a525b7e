// The battle's own components of its design file (resources/Hero/GamePage.json, in the form of
// engine/pool/Templates.h with the engine's components of engine/design/DesignComponents.h):
//
//   {"type": "BlockView"}                                   shows a block of the board
//   {"type": "TrueBombHurt", "power": n, "bombType": 0 | 1}  a blast area
//   {"type": "BlockThorn"}, {"type": "BlockMire"}           marks a thorn head, a mire overlay
//   {"type": "BlockGas"}                                    a gas cloud's collider (two below its block)
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace engine::render {
class Camera;
}

namespace Qz {

class Block;

// The scene object of one block of the board: which block it shows now (none while pooled). The top
// wall carries one with a block of its own, so whatever touches it finds a block there.
class BlockView : public engine::Cloneable<BlockView, engine::Behaviour> {
 public:
  BlockView() = default;
  BlockView(const BlockView& other) : Cloneable(other) {}  // a copy shows nothing yet
  Block* block = nullptr;
  std::shared_ptr<Block> own;  // the top wall's
  bool wired = false;          // the body's report is bound
  int partsShown = -1;         // the parts' look last shown (shadow, mire, gas clouds, thorn head)
  float thornHeadY = 0;
};

// Markers the hero's contacts look for beside the tag: a thorn head pricks, a mire overlay slows.
class BlockThorn : public engine::Cloneable<BlockThorn, PauseObject> {};
class BlockMire : public engine::Cloneable<BlockMire, PauseObject> {};

// The collider of a gas block's cloud, a grandchild of the block's object: a hero shot into the cloud
// counts as a shot at the block (BLOCKCOLL [block, shot, shot's local x, y]); other contacts do nothing
// here (the hero's own report poisons it).
class BlockGas : public engine::Cloneable<BlockGas, PauseObject> {
 public:
  BlockGas() = default;
  BlockGas(const BlockGas& other) : Cloneable(other) {}  // a copy binds its own body's report
  void OnEnable() override;

 private:
  bool wired_ = false;
  KeptNoticeArgs shotArgs_;
};

// Writes folder + name into a picture name that is read every frame and seldom changes; compared in
// place, so that an unchanged one costs no allocation.
inline void ShowPictureName(std::string& shown, std::string_view folder, std::string_view name) {
  if (shown.size() == folder.size() + name.size() && shown.compare(0, folder.size(), folder) == 0 &&
      shown.compare(folder.size(), std::string::npos, name) == 0)
    return;
  shown.assign(folder).append(name);
}

// The main camera, kept between frames: looking it up walks every object, so the battle asks again only
// when the kept one is gone or switched off.
engine::render::Camera* MainCameraKept(engine::Ref<engine::render::Camera>& kept);

// Registers the battle's components and the engine's with the design files (again is harmless).
void RegisterBattleSceneComponents();

}  // namespace Qz
