// What the garden and the pier share beyond the scene-window base: their set-up order, their
// showing, a Play button without the tutorial step, and a juice shortage that leads into the hero
// battle of the player's level (HomeBattle) in place of a match-3 level.
#pragma once

#include "home/DecorSceneWindow.h"

template <class Row>
class BattleSceneWindow : public DecorSceneWindow<Row> {
 public:
  explicit BattleSceneWindow(SceneParams params) : DecorSceneWindow<Row>(std::move(params)) {}

  // The tree house (when cached) first, so that both scenes show the saved state.
  void refreshDecoration() override;
  // The hero battle of the player's level, or its guide page first.
  void GotoNextLv() override;
  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

  void BeforeLockRefresh(int slot, engine::ui::GObject* button) override;
  void OnPlay() override;
  // The battle is looked up before anything hides: without one the home stays as it was.
  void OnShortOfJuice() override;
};

extern template class BattleSceneWindow<DecorationGarden>;
extern template class BattleSceneWindow<DecorationPier>;
