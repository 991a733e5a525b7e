// The battle page's scene object "GamePage": it holds the run's rules (GamePage), answers the bus for
// it and shows its state. Built from the design file resources/Hero/GamePage.json (BuildBattleScene):
// containers, walls and floor (the top wall carries a block), the head-up display texts, the buttons,
// the hidden template holder with the pooled templates of the four pools, and the blast templates.
//
// - The first enabling registers the page's 34 handlers in their fixed order, once; later enablings
//   and disablings change nothing. A handler whose work is not built here logs once a run and does
//   nothing else.
// - Every frame: the rules' frame step, then the board is shown: each live block has a pooled object
//   of its template (a solid body on the block layer) at the block's place; a removed block's object
//   goes back at once, also inside a contact report, so a second report of the same physics step on
//   it is skipped. Blasts the rules placed become blast objects under the block container.
// - Blocks report their contacts as BLOCKCOLL [block, other, x, y] (hard blocks HARDBLOCKCOLL [block,
//   other]); the handler tells a hero shot ("Bullet") from a blast by the other's tag.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/BattleRandom.h"
#include "hero/battle/Block.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PauseObject.h"

namespace engine::physics {
class Body;
}
namespace engine::pool {
class ScenePools;
}
namespace engine::anim {
class Animator;
}
namespace engine::render {
class Camera;
}
namespace engine::canvas {
class Text;
}

namespace Qz {

class BlockView;
class BuffItem;
class SceneEnemies;
class SceneHero;

class GamePageScene : public PauseObject, public BlockEvents {
 public:
  GamePageScene();
  ~GamePageScene() override;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }  // one per scene

  // The rules of the run.
  GamePage& page() { return *core_; }
  BattleRandom& random() { return rnd_; }

  // The power of a hero shot touching a block, read from the shot's object; none: not a shot the page
  // knows (logged once a run). The hero's shots fill it in.
  std::function<std::optional<int>(engine::GameObject&)> shotPower;

  int enableOnce = 0;

  // The 34 handlers, in the order they are registered.
  void HeroCollHandler(NoticeID, const NoticeArgs&);
  void BlockCollHandler(NoticeID, const NoticeArgs&);
  void HardBlockCollHandler(NoticeID, const NoticeArgs&);
  void BlockFireHandler(NoticeID, const NoticeArgs&);
  void BlockTwoSideFireHandler(NoticeID, const NoticeArgs&);
  void BlockFragCollHandler(NoticeID, const NoticeArgs&);
  void HeroFireHandler(NoticeID, const NoticeArgs&);
  void HeroHitFireHandler(NoticeID, const NoticeArgs&);
  void HeroAwardFireHandler(NoticeID, const NoticeArgs&) {}
  void HeroFireSkillHandler(NoticeID, const NoticeArgs&) {}
  void BulletCollHandler(NoticeID, const NoticeArgs&);
  void HealItemCollHandler(NoticeID, const NoticeArgs&);
  void WildItemCollHandler(NoticeID, const NoticeArgs&);
  void CoinItemCollHandler(NoticeID, const NoticeArgs&);
  void DiamondItemCollHandler(NoticeID, const NoticeArgs&);
  void FragItemCollHandler(NoticeID, const NoticeArgs&);
  void MonsterCollHandler(NoticeID, const NoticeArgs&);
  void MonsterRemoteFireHandler(NoticeID, const NoticeArgs&);
  void MonsterNearFireHandler(NoticeID, const NoticeArgs&);
  void EnemyBulletCollHandler(NoticeID, const NoticeArgs&);
  void EnemyHitCollHandler(NoticeID, const NoticeArgs&);
  void InitGameHandler(NoticeID, const NoticeArgs&);
  void FlyPointCollHandler(NoticeID, const NoticeArgs&);
  void BossFireBulletHandler(NoticeID, const NoticeArgs&);
  void BossFireSkillHandler(NoticeID, const NoticeArgs&);
  void BossCollHandler(NoticeID, const NoticeArgs&);
  void TrueBombBombHandler(NoticeID, const NoticeArgs&);
  void BlockMireHandler(NoticeID, const NoticeArgs&);
  void BlockGasHandler(NoticeID, const NoticeArgs&);
  void BombMonsterBombHandler(NoticeID, const NoticeArgs&);
  void GameEndHandler(NoticeID, const NoticeArgs&);
  void DieOptionHandler(NoticeID, const NoticeArgs&);
  void HandleControlHandler(NoticeID, const NoticeArgs&);
  void HandleChangeControlHandler(NoticeID, const NoticeArgs&);

  struct HandlerEntry {
    NoticeID id;
    const char* name;
    void (GamePageScene::*fn)(NoticeID, const NoticeArgs&);
  };
  static const std::vector<HandlerEntry>& Handlers();

  // The figure the fragment counter shows, as a number; the run's fragNum when it shows none (logged).
  int ReadFragNums() const;
  // The run's control zones (the player's record, loaded or made with the defaults when none is in use).
  GameArgs args;

  // The hero's object, its shots' objects and the joystick (GamePageSceneHero.cpp).
  SceneHero* sceneHero() const { return hero_.get(); }

  // What the rules see of a contact's other object: its tag, place, size and the components they test.
  Touched TouchedOf(engine::GameObject& other) const;

  // The object showing a block, or none.
  engine::GameObject* ViewOf(const Block* block) const;
  // Shows the rules' state now (the frame does it after the rules' step).
  void SyncScene();
  // A copy of the end text template under "allUI" with the template's layer, showing s (empty when
  // none is given); none (logged) when the design lacks either.
  engine::canvas::Text* generateEndTextObj(const std::string* s);
  // Objects by name under the page (the design file's names).
  engine::Transform* Part(std::string_view name) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // BlockEvents: the blocks' moments go out on the bus, as the actors' would.
  void OnBlockFire(Block& turret) override;
  void OnTrueBombBomb(Block& bomb) override;
  void OnBlockMire(Block& banana) override;
  void OnBombFuseAudio() override;
  bool AutoBomb() const override { return core_->autoBombCache; }
  double Now() const override { return core_->clock; }

 private:
  void NotBuilt(const char* handler, NoticeID id);
  void AttachHero();
  void DefinePools();
  // The scenes' backgrounds and the board flashes' sweep, handed to the frame step.
  void BindBacks();
  // A progress bar: the named picture at `fraction` of its full width.
  void ShowBar(const char* name, float fraction);
  std::map<std::string, float, std::less<>> barWidths_;
  engine::GameObject* SpawnPooled(const std::string& templateName);
  // A run's set-up empties the field and the board; the next hero's (forReborn) keeps the board.
  void ClearScene(bool forReborn = false);
  int rebornClearsShown_ = 0;
  mutable std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> parts_;  // Part's finds
  KeptNoticeArgs contactArgs_;  // a block contact's report
  engine::Ref<engine::render::Camera> camera_;
  void ShowBlock(Block* b);
  // The block's shadow, mire overlay, gas clouds and thorn head as its state has them.
  void ShowBlockParts(engine::Transform* view, const Block& b);
  static constexpr float kThornHeadY = 10;  // the thorn head's rest height on its block
  void ReportBlockContact(engine::physics::Body& self, engine::physics::Body& other);
  void PlaceBlasts();
  void PlaceEffects();
  // The pick-ups' objects (GamePageSceneItems.cpp).
  void ShowItems();
  void ItemContact(BuffItem* item, engine::GameObject* other);
  struct ItemView {
    engine::Ref<engine::GameObject> object;
    int throws = 0;     // the rules' throws applied to its body
    bool copy = false;  // not pooled: destroyed when done
  };
  std::map<uint64_t, ItemView> itemViews_;
  void ShowLooks();
  // The display at a run's set-up: the goal boards of the mode, the texts, the fruit quota's cells.
  void InitUI();
  void MakeQuotaCells();
  void ShowQuotaCells();
  void ShowCombo();
  // The counter's, digits' and level's animations of each new combo show.
  void PlayComboAnimations();
  // The strip of the props bought for the run (propBG's "p" + id badges), on a change.
  void ShowPropStrip();
  float ScreenTop() const;
  static engine::anim::Animator* AnimatorOf(engine::Transform* t);
  int comboShowsPlayed_ = 0, comboLevelRisesPlayed_ = 0;
  std::optional<std::vector<int>> propsShown_;
  int goalTextsShown_ = 0;
  void LeaveIfEnded();
  // The bonus art and the death zoom as the rules have them (GamePageSceneEnd.cpp); the page change
  // puts the view's scale and the page's place back.
  void ShowEnd();
  void RestoreZoom();
  int zoomStepsShown_ = 0, bonusEndPlaysShown_ = 0;
  engine::Vector3 zoomRestScale_ = engine::Vector3::one();
  void PlaySound(const char* name);
  void ShowText(std::string_view name, const std::string& value);

  BattleRandom rnd_;
  std::unique_ptr<GamePage> core_;
  engine::pool::ScenePools* pools_ = nullptr;          // on "gamepagePoolMgrGo"
  std::map<std::string, std::string> poolOfTemplate_;  // the pool whose table holds the template
  std::map<const Block*, engine::Ref<engine::GameObject>> views_;
  std::map<const Block*, std::unique_ptr<GunAnimator>> guns_;  // the turrets' bound guns
  std::set<std::string> loggedThisRun_;
  bool wasShown_ = false;
  std::unique_ptr<SceneHero> hero_;
  std::unique_ptr<SceneEnemies> enemies_;  // the enemy shots' objects (GamePageSceneEnemies.cpp)
};

// Builds the battle page's scene under `page` (the switcher's GAMEPAGE object) from its design file and
// returns its component; none (logged) when the file is missing or does not build.
GamePageScene* BuildBattleScene(engine::Transform* page);
// The component on the object "GamePage" that the hero scene's file built from the same design file
// (RegisterBattleSceneComponents must come before that build); the object is switched on.
GamePageScene* AttachBattleScene(engine::GameObject* scene);

}  // namespace Qz
