/*
 * Joins the battle rules in GamePage to the engine's scene. Notices and physics contacts come in
 * through handlers that call the rules, and SyncScene then copies the rules' state onto pooled
 * objects, texts, bars and animators. Update drives this once a frame: pointer, rule step,
 * SyncScene, hero, and last the leaving of an ended run. The rules hand over blasts and effects in
 * lists, which are emptied here, and one-time events as counters, which are compared with the last
 * value shown. Awake has to build the rules and the pools before OnEnable registers the handlers
 * that use them.
 */
#include "hero/battle/GamePageScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "config/texts/Captions.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ScenePools.h"
#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/Background.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/BattleSceneParts.h"
#include "hero/battle/BlockFrag.h"
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PageType.h"
#include "hero/battle/SceneEnemies.h"
#include "hero/battle/SceneHero.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TrueBombHurt.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

using engine::GameObject;
using engine::Transform;

// The templates the page takes from its pools at every run start, in the order it looks them up.
const std::vector<std::pair<const char*, const char*>> kPooledTemplates = {
    {"GamePageObjPool", "bullet1"},      {"GamePageObjPool", "bullet2"},
    {"GamePageObjPool", "bullet3"},      {"GamePageObjPool", "bullet4"},
    {"GamePageObjPool", "enemy bullet"}, {"GamePageObjPool", "ScoreFlyPoint"},
    {"GamePageObjPool", "CoinFlyPoint"}, {"GamePageObjPool", "DimandFlyPoint"},
    {"GamePageObjPool", "FragFlyPoint"}, {"GamePageObjPool", "BlockFlyPoint"},
    {"GamePageObjPool", "BoardUpdate"},  {"GameBlocks", "blockFrag1"},
    {"GameBlocks", "blockFrag2"},        {"GameBlocks", "blockFrag3"},
    {"GameBlocks", "blockFrag4"},        {"GamePageObjPool", "healItem"},
    {"GamePageObjPool", "wildItem"},     {"GamePageObjPool", "coin"},
    {"GamePageObjPool", "diamond"},      {"GamePageObjPool", "frag"},
    {"GamePageObjPool", "blockBomb"},
};

// DefinePools looks for a child of each name under allTemplate, and ClearScene empties the same
// list. A template name should occur in one pool only, since SpawnPooled finds the pool by the
// template's name.
const char* const kPools[] = {"GameBlocks", "GamePageObjPool", "BlockDetroySmokePool", "HeroObjPool"};

// The sounds the rules ask for by name.
std::optional<AudioType> SoundByName(const std::string& name) {
  // A name without a row gives nullopt, and PlaySound then stays silent without a log line, so a
  // new sound in the rules needs its row here.
  static const std::map<std::string, AudioType> kSounds = {
      {"BONUSLOOP", AudioType::BONUSLOOP},
      {"GP_BLOCKDESTROY", AudioType::GP_BLOCKDESTROY},
      {"GP_BLOCKSHOW", AudioType::GP_BLOCKSHOW},
      {"GP_BLOCKSTOP", AudioType::GP_BLOCKSTOP},
      {"GP_BOMBBLOCKBOMB", AudioType::GP_BOMBBLOCKBOMB},
      {"GP_BULLETHITBLOCK", AudioType::GP_BULLETHITBLOCK},
      {"GP_BULLETHITHARDBLOCK", AudioType::GP_BULLETHITHARDBLOCK},
      {"GP_COMBOSHOW", AudioType::GP_COMBOSHOW},
      {"GP_HEROGETFRAG", AudioType::GP_HEROGETFRAG},
      {"GP_LEVELTEXTSHOW", AudioType::GP_LEVELTEXTSHOW},
      {"GP_MAGICBLOCKBOMB", AudioType::GP_MAGICBLOCKBOMB},
      {"NOR_SET_BTN", AudioType::NOR_SET_BTN},
      {"SP_NORMALBUTTON", AudioType::SP_NORMALBUTTON},
  };
  auto it = kSounds.find(name);
  if (it == kSounds.end()) return std::nullopt;
  return it->second;
}

// The shakes' looks as a jolt of the page container (field units) by the page animator's state.
engine::Vector3 JoltOf(const std::string& state) {
  // Any other state, "idle" among them, falls through to no offset; that is what puts the
  // container back in place when a shake ends.
  if (state == "shock") return {2, -2, 0};
  if (state == "shock2") return {-2, 2, 0};
  if (state == "smallShock") return {0, -1, 0};
  if (state == "smallShock2") return {0, 1, 0};
  return {};
}

// A turret's gun: the engine animator on the block object's child "shot".
class EngineGun : public GunAnimator {
 public:
  // Accepts a null animator: the setters then do nothing, and the clip reads as one of length 1
  // standing at its start.
  explicit EngineGun(engine::anim::Animator* a) : anim_(a) {}
  void SetSpeed(float speed) override {
    if (anim_) anim_->speed = speed;
  }
  void Play(const char* state) override {
    if (anim_) anim_->Play(state);
  }
  double NormalizedTime() const override { return anim_ ? anim_->normalizedTime() : 0.0; }
  double CurrentLength() const override { return anim_ ? anim_->currentLength() : 1.0; }

 private:
  // Tested at each use, because the animator belongs to the view and may be gone while the gun is
  // still held.
  engine::Ref<engine::anim::Animator> anim_;
};

// Depth first: a child is tested, then everything below it, before its next sibling, and the first
// match wins. The starting transform itself is not tested, and a null start gives null.
Transform* FindDeep(Transform* t, std::string_view name) {
  if (!t) return nullptr;
  for (Transform* c : t->children()) {
    if (c->gameObject()->name() == name) return c;
    if (Transform* f = FindDeep(c, name)) return f;
  }
  return nullptr;
}

}  // namespace

// rnd_ has no source yet; Awake gives it one before the rules are built on it.
GamePageScene::GamePageScene() : rnd_(nullptr) {}

GamePageScene::~GamePageScene() = default;

const std::vector<GamePageScene::HandlerEntry>& GamePageScene::Handlers() {
  using G = GamePageScene;
  // Built on the first call and shared by all scene objects, as it holds only member pointers;
  // OnEnable joins them with its own this.
  static const std::vector<HandlerEntry> kHandlers = {
      {NoticeID::HEROCOLL, "HeroCollHandler", &G::HeroCollHandler},
      {NoticeID::BLOCKCOLL, "BlockCollHandler", &G::BlockCollHandler},
      {NoticeID::HARDBLOCKCOLL, "HardBlockCollHandler", &G::HardBlockCollHandler},
      {NoticeID::BLOCKFIRE, "BlockFireHandler", &G::BlockFireHandler},
      {NoticeID::TWOSIDEBLOCKFIRE, "BlockTwoSideFireHandler", &G::BlockTwoSideFireHandler},
      {NoticeID::BLOCKFRAGITEMCOLL, "BlockFragCollHandler", &G::BlockFragCollHandler},
      {NoticeID::HEROFIRE, "HeroFireHandler", &G::HeroFireHandler},
      {NoticeID::HEROHITFIRE, "HeroHitFireHandler", &G::HeroHitFireHandler},
      {NoticeID::HEROAWARDFIRE1, "HeroAwardFireHandler", &G::HeroAwardFireHandler},
      {NoticeID::HEROFIRESKILL, "HeroFireSkillHandler", &G::HeroFireSkillHandler},
      {NoticeID::BULLETCOLL, "BulletCollHandler", &G::BulletCollHandler},
      {NoticeID::HEALITEMCOLL, "HealItemCollHandler", &G::HealItemCollHandler},
      {NoticeID::WILDITEMCOLL, "WildItemCollHandler", &G::WildItemCollHandler},
      {NoticeID::COINITEMCOLL, "CoinItemCollHandler", &G::CoinItemCollHandler},
      {NoticeID::DIAMONDITEMCOLL, "DiamondItemCollHandler", &G::DiamondItemCollHandler},
      {NoticeID::FRAGITEMCOLL, "FragItemCollHandler", &G::FragItemCollHandler},
      {NoticeID::MONSTERCOLL, "MonsterCollHandler", &G::MonsterCollHandler},
      {NoticeID::MONSTERFIREREMOTE, "MonsterRemoteFireHandler", &G::MonsterRemoteFireHandler},
      {NoticeID::MONSTERFIRENEAR, "MonsterNearFireHandler", &G::MonsterNearFireHandler},
      {NoticeID::ENEMYBULLETCOLL, "EnemyBulletCollHandler", &G::EnemyBulletCollHandler},
      {NoticeID::ENEMYHITCOLL, "EnemyHitCollHandler", &G::EnemyHitCollHandler},
      {NoticeID::INITGAMEPAGE, "InitGameHandler", &G::InitGameHandler},
      {NoticeID::FLYPOINTCOLL, "FlyPointCollHandler", &G::FlyPointCollHandler},
      {NoticeID::BOSSFIREBULLET, "BossFireBulletHandler", &G::BossFireBulletHandler},
      {NoticeID::BOSSFIRESKILL, "BossFireSkillHandler", &G::BossFireSkillHandler},
      {NoticeID::BOSSCOLL, "BossCollHandler", &G::BossCollHandler},
      {NoticeID::TRUEBOMBBOMB, "TrueBombBombHandler", &G::TrueBombBombHandler},
      {NoticeID::BLOCKMIRE, "BlockMireHandler", &G::BlockMireHandler},
      {NoticeID::BLOCKGAS, "BlockGasHandler", &G::BlockGasHandler},
      {NoticeID::BOMBMONSTERBOMB, "BombMonsterBombHandler", &G::BombMonsterBombHandler},
      {NoticeID::ENDGAMEPAGE, "GameEndHandler", &G::GameEndHandler},
      {NoticeID::DIEOPTION, "DieOptionHandler", &G::DieOptionHandler},
      {NoticeID::HANDLE_CONTROL, "HandleControlHandler", &G::HandleControlHandler},
      {NoticeID::CHANGECONTROLMODE, "HandleChangeControlHandler", &G::HandleChangeControlHandler},
  };
  return kHandlers;
}

// Logs once per handler and run: insert reports false for a name already there. InitGameHandler
// empties the set, which also holds the keys of the other one-time messages.
void GamePageScene::NotBuilt(const char* handler, NoticeID id) {
  if (!loggedThisRun_.insert(handler).second) return;
  engine::Log::Warning("GamePage: ", handler, " is not built yet; ", NoticeIDName(id), " changes nothing");
}

// ---- Handlers whose work lies with the hero, the monsters, the pick-ups and the end of a run ----
void GamePageScene::FlyPointCollHandler(NoticeID, const NoticeArgs& items) {
  auto* fly = NoticeArg<GameObject*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  auto* point = fly ? fly->GetComponent<FlyPoint>() : nullptr;
  if (!point || !other) return;
  // The rules decide first whether this contact counts. If not, the point flies on and no text
  // changes.
  if (!core_->FlyPointArrived(fly->tag(), point->point, other->tag())) return;
  // The fly point goes back at once; a second contact of the same step finds it inactive.
  if (fly->activeInHierarchy()) pools_->Despawn("GamePageObjPool", fly);
  if (auto* anim = other->GetComponent<engine::anim::Animator>()) anim->Play("blink");
  ShowText("scoreBoardText", core_->scoreBoardText);
  ShowText("bigScoreBoardText", core_->bigScoreBoardText);
  ShowText("coinBoardText", core_->coinBoardText);
  ShowText("diamondBoardText", core_->diamondBoardText);
  ShowText("fragmentBoardText", core_->fragmentBoardText);
}
void GamePageScene::GameEndHandler(NoticeID, const NoticeArgs&) {
  core_->GameEndHandler();
}
void GamePageScene::DieOptionHandler(NoticeID id, const NoticeArgs& objects) {
  core_->DieOptionHandler(id, objects);
}

void GamePageScene::OnDisable() {
  // The player has left the battle: a won run's gains still waiting are written now.
  if (core_) core_->gains.Flush();
}

// ---- The board's handlers ----
void GamePageScene::BlockCollHandler(NoticeID, const NoticeArgs& items) {
  // A touch by anything but a bullet or a blast changes nothing in the rules. The early returns
  // skip SyncScene, as nothing has changed by then.
  auto* block = NoticeArg<Block*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  NoticeArg<float>(items, 2), NoticeArg<float>(items, 3);  // the list holds its four items
  if (!block || !other) return;
  if (other->CompareTag(GamePage::bulletTag)) {
    // shotPower is a hook that may be unset, and it may also give no value for an object. Either
    // way the touch is dropped, with one warning per run.
    std::optional<int> power = shotPower ? shotPower(*other) : std::nullopt;
    if (!power) {
      if (loggedThisRun_.insert("shotPower").second)
        engine::Log::Warning("GamePage: a \"Bullet\" without a shot's power touched a block; ignored");
      return;
    }
    core_->BlockShotHandler(block, *power);
  } else if (other->CompareTag(GamePage::trueBombHurtTag) ||
             other->CompareTag(GamePage::trueLaserBombHurtTag)) {
    auto* blast = other->GetComponent<TrueBombHurt>();
    if (!blast) return;
    core_->BlockBlastHandler(block, blast->GetBombType(), other->CompareTag(GamePage::trueLaserBombHurtTag));
  }
  // Shows the result at once, so a block removed by this hit gives up its view now and not after
  // the next frame.
  SyncScene();
}

void GamePageScene::HardBlockCollHandler(NoticeID, const NoticeArgs& items) {
  // Hard blocks are reported with two items, not four, so no position is read here. A blast counts
  // only if it carries a TrueBombHurt, though its type is not passed on.
  auto* block = NoticeArg<Block*>(items, 0);
  auto* other = NoticeArg<GameObject*>(items, 1);
  if (!block || !other) return;
  if (other->CompareTag(GamePage::bulletTag)) {
    if (std::optional<int> power = shotPower ? shotPower(*other) : std::nullopt)
      core_->HardBlockShotHandler(block, *power);
  } else if ((other->CompareTag(GamePage::trueBombHurtTag) ||
              other->CompareTag(GamePage::trueLaserBombHurtTag)) &&
             other->GetComponent<TrueBombHurt>()) {
    core_->HardBlockBlastHandler(block);
  }
  SyncScene();
}

void GamePageScene::BlockFireHandler(NoticeID, const NoticeArgs& items) {
  // Completes the path begun in OnBlockFire below: the rules raise the event, the scene broadcasts
  // it, and this handler gives the turret back to the rules.
  if (auto* turret = NoticeArg<Block*>(items, 0)) core_->OnBlockFire(*turret);
}
void GamePageScene::BlockTwoSideFireHandler(NoticeID, const NoticeArgs& items) {
  if (auto* turret = NoticeArg<Block*>(items, 0)) core_->OnBlockFire(*turret);
}

void GamePageScene::TrueBombBombHandler(NoticeID, const NoticeArgs& items) {
  // The cast of a null pointer gives null, so a missing block and a block of another kind both end
  // at the test below.
  auto* bomb = dynamic_cast<TrueBombBlock*>(NoticeArg<Block*>(items, 0));
  // Only a live true bomb of this run's board goes off: a late report of a returned bomb does nothing.
  if (!bomb || !bomb->active) return;
  core_->OnTrueBombBomb(*bomb);
  SyncScene();
}

void GamePageScene::InitGameHandler(NoticeID, const NoticeArgs& items) {
  std::vector<int> ids;
  for (size_t i = 0; i < items.size(); ++i) ids.push_back(NoticeArg<int>(items, i));  // throws: rejected
  // The rules judge the request first, and the scene is touched only once they accept. A refused
  // request therefore leaves the current picture as it is.
  if (!core_->InitGameHandler(ids)) {
    if (core_->leftToHub) {
      // Cleared before the broadcasts, or LeaveIfEnded would send the player to the hub a second
      // time at the next Update.
      core_->leftToHub = false;
      NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
      NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
    }
    return;
  }
  // A new run may log each one-time message again.
  loggedThisRun_.clear();
  engine::Time::SetTimeScale(1.5f);
  PauseObject::ResumeEvery();
  // The run's zones: the player's record, or the saved one (a corrupt save gives the defaults, logged).
  if (!PlayerInfo::HasGameArgs()) PlayerInfo::SetGameArgs(ReadKey(Keys::GameArgsKey));
  args = PlayerInfo::GetGameArgs();
  // A template that is not there is only logged. The run goes on, and SpawnPooled returns null
  // when something asks for it.
  for (const auto& [pool, name] : kPooledTemplates)
    if (!pools_ || !pools_->Template(pool, name))
      engine::Log::Error("GamePage: pool ", pool, " has no template \"", name, "\"");
  // The rules have already dropped the old board; this returns its views to the pools. It comes
  // before the SyncScene at the end, which gives the new run's objects their views.
  ClearScene();
  if (Transform* hint = Part("scoreInstruct")) hint->gameObject()->SetActive(core_->scoreInstructShown);
  InitUI();
  if (auto* top = AnimatorOf(Part("comboTopGO"))) top->Play("end");
  propsShown_.reset();  // the strip shows this run's props
  // Every scene parked below; the first one (the only one a battle uses) just behind the board.
  if (Transform* scenes = Part("scenes"))
    for (int i = 0; i < scenes->childCount(); ++i)
      scenes->GetChild(i)->SetLocalPosition(i == 0 ? engine::Vector3{0, -30, 0}
                                                   : engine::Vector3{0, -3000, 0});
  SyncScene();
}

// The scene is gcInit's event receiver, so a turret's shot becomes a notice before it reaches the
// rules, and other listeners can hear it too. The turret's template name decides which of the two
// notices is sent.
void GamePageScene::OnBlockFire(Block& turret) {
  const bool twoSided = turret.templateName() == "fortNewTwoSideBlock";
  NoticeUI::Broadcast(twoSided ? NoticeID::TWOSIDEBLOCKFIRE : NoticeID::BLOCKFIRE, {&turret});
}
void GamePageScene::OnTrueBombBomb(Block& bomb) {
  NoticeUI::Broadcast(NoticeID::TRUEBOMBBOMB, {&bomb});
}
void GamePageScene::OnBlockMire(Block& banana) {
  NoticeUI::Broadcast(NoticeID::BLOCKMIRE, {&banana});
}
void GamePageScene::OnBombFuseAudio() {
  NoticeUI::Broadcast(NoticeID::TRUEBOMBBOMBAUDIO);
}

// ---- The scene ----
void GamePageScene::Awake() {
  // The rules take rnd_ by reference, so they draw from this very object and the scene's own draws
  // come from the same sequence. Its source has to be in place before GamePage is built.
  rnd_ = BattleRandom(&engine::App::Current().random());
  core_ = std::make_unique<GamePage>(rnd_);
  // Replaces the receiver GamePage's constructor set, which was the page itself. Without this line
  // no turret or bomb event would become a notice.
  core_->gcInit.events = this;
  core_->playAudio = [this](const char* name) { PlaySound(name); };
  // The pools live on the scene's own holder object if there is one, otherwise on this object.
  Transform* holder = Part("gamepagePoolMgrGo");
  pools_ = (holder ? holder->gameObject() : gameObject())->AddComponent<engine::pool::ScenePools>();
  DefinePools();
  AttachHero();
  BindBacks();
}

void GamePageScene::BindBacks() {
  // Each scene is a background: the scene's picture stays, its layers "near" and "far" (made empty
  // when the scene has none) shift against the hero, the near one more.
  core_->backs.clear();
  if (Transform* scenes = Part("scenes"))
    for (int i = 0; i < scenes->childCount(); ++i) {
      // Scenes are taken in child order, so a scene's index in backs is its child index; sceneID's
      // values count on that.
      GameObject* scene = scenes->GetChild(i)->gameObject();
      auto* back = scene->GetComponent<Background>();
      if (!back) back = scene->AddComponent<Background>();
      // Gives the named direct child and makes an empty one where there is none, so all three
      // entries of layers below are filled.
      auto layer = [scene](const char* name) {
        Transform* t = scene->transform()->Find(name);
        if (!t) {
          GameObject* made = GameObject::Create(name);
          made->transform()->SetParent(scene->transform(), false);
          t = made->transform();
        }
        return engine::Ref<GameObject>(t->gameObject());
      };
      back->layers = {engine::Ref<GameObject>(scene), layer("near"), layer("far")};
      core_->backs.push_back(back);
    }
  // A battle uses the scene of id 1001, which GamePage maps to index 0. With fewer scenes than
  // that, curBack is null and updateBackground skips its step.
  const auto first = core_->sceneID.find(1001);
  const size_t at = first == core_->sceneID.end() ? 0 : static_cast<size_t>(first->second);
  core_->curBack = at < core_->backs.size() ? core_->backs[at] : nullptr;
  core_->sweepBoardUpdates = [this] {
    Transform* all = Part("allBoardUpdate");
    if (!all) return;
    // From the last child to the first: a flash whose picture is switched off is done.
    for (int i = all->childCount() - 1; i >= 0; --i) {
      // Detaching and destroying shortens the child list, so walking it forwards would skip the
      // sibling that moves into the freed place.
      GameObject* flash = all->GetChild(i)->gameObject();
      auto* sprite = flash->GetComponent<engine::render::SpriteRenderer>();
      auto* image = flash->GetComponent<engine::canvas::Image>();
      // The picture may be a sprite or a canvas image. A flash with neither is never taken as done
      // and stays.
      const bool off = (sprite && !sprite->enabled()) || (image && !image->enabled());
      if (!off) continue;
      flash->transform()->SetParent(nullptr);
      engine::Object::DestroyImmediate(flash);
    }
  };
}

Transform* GamePageScene::Part(std::string_view name) const {
  // Looked up once: the page's parts keep their names and places; a part gone is looked up again.
  auto it = parts_.find(name);
  // The cached reference gives null once its object is destroyed, and then the search below runs
  // again and replaces the entry. A name that is not found is not cached, so asking for it costs a
  // full search each time.
  if (it != parts_.end())
    if (GameObject* kept = it->second.get()) return kept->transform();
  Transform* found = FindDeep(transform(), name);
  if (found) parts_.insert_or_assign(std::string(name), engine::Ref<GameObject>(found->gameObject()));
  return found;
}

// Fills the pools from the scene's own templates, one pool for each name in kPools. A pool without
// its set is logged and skipped, and the others are still made.
void GamePageScene::DefinePools() {
  Transform* templates = Part("allTemplate");
  if (!templates) {
    engine::Log::Error("GamePage: the scene has no allTemplate; no pools");
    return;
  }
  for (const char* pool : kPools) {
    Transform* set = FindDeep(templates, pool);
    if (!set) {
      engine::Log::Error("GamePage: allTemplate has no ", pool);
      continue;
    }
    pools_->DefinePool(pool);
    for (Transform* t : set->children()) {
      const std::string& name = t->gameObject()->name();
      // The name is mapped only if the pool took the template, so SpawnPooled never looks in a
      // pool that refused it.
      if (pools_->AddTemplate(pool, name, t->gameObject())) poolOfTemplate_[name] = pool;
    }
  }
}

void GamePageScene::OnEnable() {
  // The page can be hidden and shown again. Registering a second time would add the handlers
  // twice, so the rest runs for the first enabling only.
  if (enableOnce != 0) return;
  enableOnce = 1;
  // The templates are patterns for copying and must not be seen or touched in the field
  // themselves.
  if (Transform* t = Part("allTemplate")) t->gameObject()->SetActive(false);
  for (const HandlerEntry& h : Handlers()) NoticeUI::RegisterNotice(h.id, NoticeCall(this, h.fn));
  if (auto* world = &engine::physics::PhysicsWorld::Current()) SetBattleLayerMatrix(*world);
  core_->GetHeroInfo();  // the game-master page learns of the battle once
}

// Null means either that the block was never shown or that its view has been destroyed; ShowBlock
// makes a new one in both cases.
engine::GameObject* GamePageScene::ViewOf(const Block* block) const {
  auto it = views_.find(block);
  return it == views_.end() ? nullptr : it->second.get();
}

// Gives an object of the template from whichever pool holds it. An unknown name returns null after
// one log line per run, so callers have to test the result.
GameObject* GamePageScene::SpawnPooled(const std::string& templateName) {
  auto it = poolOfTemplate_.find(templateName);
  if (it == poolOfTemplate_.end()) {
    if (loggedThisRun_.insert("template " + templateName).second)
      engine::Log::Error("GamePage: no pool has the template \"", templateName, "\"; nothing shown");
    return nullptr;
  }
  return pools_->Spawn(it->second, templateName);
}

void GamePageScene::ClearScene(bool forReborn) {
  // Every spawned object of the pools goes back; the unpooled ones (blasts) go away. For the next hero
  // the board stays: its blocks, their puffs and debris, and the shots' container.
  static const char* const kRebornPools[] = {"GamePageObjPool", "HeroObjPool"};
  // Gathers the objects of all pools, even of those left alone for a continue, because the last
  // loop destroys whatever is not in this set.
  std::set<const GameObject*> pooled;
  for (const char* pool : kPools) {
    for (GameObject* g : pools_->Objects(pool)) pooled.insert(g);
    if (!forReborn || std::find(std::begin(kRebornPools), std::end(kRebornPools), std::string(pool)) !=
                          std::end(kRebornPools))
      pools_->DespawnAll(pool);
  }
  itemViews_.clear();  // their objects go back to the pool above or away below
  if (!forReborn) {
    views_.clear();
    // A turret keeps a plain pointer to its gun while guns_ owns it. Unbinding has to come before
    // the clear, or the turrets would point at freed guns.
    for (auto& [block, gun] : guns_)
      if (auto* fort = dynamic_cast<FortBlock*>(const_cast<Block*>(block))) fort->BindGun(nullptr);
    guns_.clear();
  }
  static const char* const kAll[] = {"allBoss",    "allItem", "allBlock", "allBullet",
                                     "allMonster", "allUI",   "allEffect"};
  // Leaves out allBlock and allBullet, since the board stays for the next hero; the blasts, which
  // stand under allBlock, stay with it.
  static const char* const kReborn[] = {"allBoss", "allItem", "allMonster", "allUI", "allEffect"};
  std::vector<const char*> containers(std::begin(kAll), std::end(kAll));
  if (forReborn) containers.assign(std::begin(kReborn), std::end(kReborn));
  for (const char* name : containers) {
    Transform* t = Part(name);
    if (!t) continue;
    // Runs from the last child back, as detaching takes the child out of the list at once.
    for (int i = t->childCount() - 1; i >= 0; --i) {
      GameObject* child = t->GetChild(i)->gameObject();
      if (pooled.count(child)) continue;
      child->transform()->SetParent(nullptr);
      engine::Object::Destroy(child);
    }
  }
}

// Gives an active block its view if it has none, then brings position, picture and parts up to
// date. SyncScene calls it for each active block, so whatever should happen once per view or
// turret is guarded.
void GamePageScene::ShowBlock(Block* b) {
  GameObject* view = ViewOf(b);
  if (!view) {
    view = SpawnPooled(b->templateName());
    if (!view) return;
    if (Transform* parent = Part("allBlock")) view->transform()->SetParent(parent, false);
    view->SetLayer(kLayerBlock);
    views_[b] = engine::Ref<GameObject>(view);
  }
  // A view from the pool may still carry the BlockView of its last use, so the component is kept
  // and only pointed at the new block.
  auto* bv = view->GetComponent<BlockView>();
  if (!bv) bv = view->AddComponent<BlockView>();
  bv->block = b;
  // The contact handler stays on the body while the view goes through the pool. Without this flag,
  // a view used three times would report each contact three times. A view without a body stays
  // unwired and is tried again later.
  if (!bv->wired) {
    if (auto* body = view->GetComponent<engine::physics::Body>()) {
      bv->wired = true;
      body->AddContactHandler([this](engine::physics::Body& self, engine::physics::Body& other) {
        ReportBlockContact(self, other);
      });
    }
  }
  // Only a turret without a gun gets one. guns_ owns the gun and the turret borrows it, so both
  // must be let go together, as SyncScene and ClearScene do.
  if (auto* fort = dynamic_cast<FortBlock*>(b); fort && !fort->gun()) {
    Transform* shot = view->transform()->Find("shot");
    if (auto* anim = shot ? shot->gameObject()->GetComponent<engine::anim::Animator>() : nullptr) {
      auto& gun = guns_[b];
      gun = std::make_unique<EngineGun>(anim);
      fort->BindGun(gun.get());
    }
  }
  view->transform()->SetLocalPosition({b->x, b->y, 0});
  if (auto* sprite = view->GetComponent<engine::render::SpriteRenderer>()) {
    // A block without a skin of its own shows the picture named after its template.
    ShowPictureName(sprite->sprite, "Hero/Block/", b->skin.empty() ? b->templateName() : b->skin);
  }
  ShowBlockParts(view->transform(), *b);
}

// The last look is remembered on the view, not on the block, so it still fits the child objects
// when a pooled view passes to another block. Nothing else may switch these children, or the
// comparison here would miss it.
void GamePageScene::ShowBlockParts(Transform* view, const Block& b) {
  // Only a change is written: switching an object on or off ends or begins its contacts.
  auto* thornBlock = dynamic_cast<const ThornBlock*>(&b);
  // Packs the five switches into one number, a bit for each: shadow 1, mire 2, gas 4, otherGas 8,
  // thorn head 16. A block with shadow and gas has 5.
  const int look = b.shadowShown | b.mireShown << 1 | b.gasShown << 2 | b.otherGasShown << 3 |
                   (thornBlock && thornBlock->thornHeadShown) << 4;
  const float thornY = thornBlock ? thornBlock->thornHeadOffsetY : 0;
  auto* bv = view->gameObject()->GetComponent<BlockView>();
  if (bv && bv->partsShown == look && bv->thornHeadY == thornY) return;
  if (bv) bv->partsShown = look, bv->thornHeadY = thornY;
  // Returns the child even when it is switched off, and null only if the view has none of that
  // name, so the thorn head can be placed in either state.
  auto show = [view](const char* name, bool on) {
    Transform* t = view->Find(name);
    if (t && t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
    return t;
  };
  show("shadow", b.shadowShown);
  show("mire", b.mireShown);
  show("gas", b.gasShown);
  show("otherGas", b.otherGasShown);
  if (thornBlock)
    if (Transform* head = show("thornHead", thornBlock->thornHeadShown))
      head->SetLocalPosition({0, kThornHeadY + thornY, -0.1f});
}

void GamePageScene::ReportBlockContact(engine::physics::Body& self, engine::physics::Body& other) {
  auto* bv = self.gameObject()->GetComponent<BlockView>();
  // A contact can still come in for a view already given back, whose block is null, or for a block
  // no longer active; both are dropped.
  if (!bv || !bv->block || !bv->block->active) return;
  GameObject* o = other.gameObject();
  // The lists differ on purpose: HardBlockCollHandler reads two items, while BlockCollHandler
  // reads four and would fail on a shorter list.
  if (dynamic_cast<HardBlock*>(bv->block)) {
    contactArgs_.Broadcast(NoticeID::HARDBLOCKCOLL, bv->block, o);
  } else {
    const engine::Vector3 p = o->transform()->localPosition();
    contactArgs_.Broadcast(NoticeID::BLOCKCOLL, bv->block, o, p.x, p.y);
  }
}

// Brings the scene up to the rules' present state. It runs after the frame step and after handlers
// that change the board, so calling it twice without a change has to be harmless.
void GamePageScene::SyncScene() {
  // Has to come first: the clearing takes back items and effects, and done later it would remove
  // those just shown.
  if (core_->rebornClears != rebornClearsShown_) {
    rebornClearsShown_ = core_->rebornClears;
    ClearScene(true);
  }
  for (Block* b : core_->gameBlocks.All()) {
    if (b->active) {
      ShowBlock(b);
    } else if (auto it = views_.find(b); it != views_.end()) {
      if (GameObject* v = it->second.get()) {
        // Cut before the object goes back, so a contact reported late for this view finds no
        // block.
        if (auto* bv = v->GetComponent<BlockView>()) bv->block = nullptr;
        pools_->Despawn("GameBlocks", v);
      }
      views_.erase(it);
      // The turret lets go of its gun before the erase below destroys it.
      if (auto* fort = dynamic_cast<FortBlock*>(b)) fort->BindGun(nullptr);
      guns_.erase(b);
    }
  }
  // These texts are copied only when the rules have built them anew. A plain comparison of texts
  // each frame would overwrite the ones InitUI wrote for the new run.
  if (core_->goalTextShows != goalTextsShown_) {
    goalTextsShown_ = core_->goalTextShows;
    ShowText("scoreBoardText", core_->scoreBoardText);
    ShowText("bigScoreBoardText", core_->bigScoreBoardText);
    ShowText("stageLogoLevelText", core_->stageLogoLevelText);
  }
  PlaceBlasts();
  PlaceEffects();
  ShowItems();
  ShowLooks();
  ShowEnd();
}

void GamePageScene::PlaceEffects() {
  if (core_->effects.empty()) return;
  std::vector<EffectPlaced> placed;
  // The swap empties the rules' list before anything is spawned, so an effect is placed once even
  // if this is entered again meanwhile. Frame clears the list too, so it has to be read before the
  // next step.
  placed.swap(core_->effects);
  for (const EffectPlaced& e : placed) {
    GameObject* obj = SpawnPooled(e.templateName);
    if (!obj) continue;
    // An object with a BlockFrag is a piece and goes with the items; anything else goes with the
    // effects.
    const bool piece = obj->GetComponent<BlockFrag>() != nullptr;
    if (Transform* parent = Part(piece ? "allItem" : "allEffect")) obj->transform()->SetParent(parent, false);
    obj->transform()->SetLocalPosition({e.x, e.y, 0});
    // The piece is handed the same random source the rules use, so whatever it draws also moves
    // the position that StateHash takes in.
    if (auto* frag = obj->GetComponent<BlockFrag>()) frag->SpawnInit(rnd_);
    // The removal puff goes back to its pool 2 s later.
    if (auto* puff = obj->GetComponent<SelfDestroy>()) puff->StartDespawn("GamePageObjPool");
  }
}

void GamePageScene::PlaceBlasts() {
  if (core_->blasts.empty()) return;
  std::vector<BlastPlaced> placed;
  // Emptied first, as for the effects: a blast set off here may hit blocks, and their handlers
  // call SyncScene again.
  placed.swap(core_->blasts);
  Transform* templates = Part("Blasts");
  Transform* parent = Part("allBlock");
  for (const BlastPlaced& b : placed) {
    // The true bomb's blast for a true bomb, the bonus blast for the others; made anew, never pooled.
    Transform* t =
        templates ? FindDeep(templates, b.bombType == 0 ? "TrueBombHurt" : "BonusBombHurt") : nullptr;
    if (!t) {
      engine::Log::Error("GamePage: no blast template for bomb type ", b.bombType);
      continue;
    }
    GameObject* blast = GameObject::Instantiate(t->gameObject(), parent);
    blast->SetLayer(kLayerBlast);
    blast->transform()->SetLocalPosition({b.x, b.y, 0});
    // Type, layer and place are set before the blast is switched on below, because
    // BlockCollHandler asks it for its bomb type at the first touch.
    if (auto* hurt = blast->GetComponent<TrueBombHurt>()) hurt->SetBombType(b.bombType);
    blast->SetActive(true);
  }
}

// Copies the looks that have no object list of their own: the shake, the flash, the mode's boards,
// logo, quota, combo and props. It runs at each sync, so state set earlier by hand on these parts
// is overwritten.
void GamePageScene::ShowLooks() {
  if (Transform* c = Part("gamePageContainer")) c->SetLocalPosition(JoltOf(core_->pageAnimState));
  if (Transform* w = Part("shockWhite")) w->gameObject()->SetActive(core_->shockWhiteShown);
  if (auto* cam = MainCameraKept(camera_)) cam->colorFringe = core_->cameraShock;
  ShowText("FragNums", std::to_string(core_->fragNum));
  // The time mode's remaining seconds and bar; the pattern mode's count over its goal and bar.
  if (core_->gameMode == TIMEMODE && core_->isPageRunning) {
    ShowText("stageTimeText", core_->stageTimeText);
    ShowBar("stageTimeBoardProgress", core_->stageTimeProgress);
  }
  if (core_->gameMode == PATTERNNUMMODE) {
    ShowText("secDesText", core_->secDesText);
    ShowBar("stageScoreBoardProgress", core_->stageScoreProgress);
  }
  // The stage logo shows the goal until play starts, then leaves.
  const bool logo = !core_->isPageRunning && !core_->runEnded;
  for (const char* name : {"stageLogoLevelText", "stageLogoStageText"})
    if (Transform* t = Part(name); t && t->gameObject()->activeSelf() != logo)
      t->gameObject()->SetActive(logo);
  // The guide's start button stands only while the run waits to start.
  if (Transform* go = Part("guideBtn"); go && go->gameObject()->activeSelf() == core_->pauseBtn.interactable)
    go->gameObject()->SetActive(!core_->pauseBtn.interactable);
  ShowQuotaCells();
  ShowCombo();
  ShowPropStrip();
}

engine::anim::Animator* GamePageScene::AnimatorOf(Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::anim::Animator>() : nullptr;
}

void GamePageScene::PlayComboAnimations() {
  // Plays once for each rise seen. Several shows between two syncs play as one, since only the
  // newest count is kept.
  if (core_->comboShows == comboShowsPlayed_) return;
  comboShowsPlayed_ = core_->comboShows;
  if (auto* top = AnimatorOf(Part("comboTopGO"))) top->Play("start");
  Transform* nums = Part("comboNumBase");
  if (!nums) return;
  // The lead sign and the digits the score used pop up at half speed; the others keep their look.
  for (int i = 0; i < 5; ++i) {
    auto* digit = AnimatorOf(nums->Find("num" + std::to_string(i)));
    if (auto* level = AnimatorOf(nums->Find("comboAnim" + std::to_string(i)))) level->speed = 0.5f;
    if (!digit) continue;
    digit->speed = 0.5f;
    // Digit 0 is the lead sign, hence the <=: a score of two digits starts num0, num1 and num2.
    // With no digits nothing starts, not even the sign.
    if (core_->comboDigits > 0 && i <= core_->comboDigits) digit->Play("start");
  }
  // The level's own animation plays only when the level has risen, not at every combo;
  // curScoreLevel picks which one.
  if (core_->comboLevelRises != comboLevelRisesPlayed_) {
    comboLevelRisesPlayed_ = core_->comboLevelRises;
    if (auto* level = AnimatorOf(nums->Find("comboAnim" + std::to_string(core_->curScoreLevel))))
      level->Play("idle");
  }
}

void GamePageScene::ShowPropStrip() {
  Transform* use = Part("useProp");
  Transform* strip = Part("propBG");
  // The badges are laid out again only when the list differs from the one shown. InitGameHandler
  // resets propsShown_, which forces the layout for a new run even with the same props.
  if (!use || !strip || (propsShown_ && *propsShown_ == core_->propBadges)) return;
  propsShown_ = core_->propBadges;
  for (int i = 0; i < strip->childCount(); ++i) strip->GetChild(i)->gameObject()->SetActive(false);
  if (core_->isFirst) {
    // Placed once: a taller screen's extra half height moves it down with the score base.
    core_->isFirst = false;
    const engine::Vector3 p = use->localPosition();
    // ScreenTop already takes 20 off, so adding it back leaves the bare extra half height. On a
    // screen of the design's shape that is 0 and the strip does not move.
    use->SetLocalPosition({p.x, p.y - (ScreenTop() + 20), p.z});
  }
  const std::vector<int>& props = core_->propBadges;
  use->gameObject()->SetActive(!props.empty());
  // Without props the formula below would still give the 100 pixels of bare frame. Three props
  // make 50 * 3 + 100 = 250 pixels.
  if (props.empty()) return;
  // The strip's size is in design pixels: 50 a badge and 100 of frame, 74 high.
  if (auto* sprite = strip->gameObject()->GetComponent<engine::render::SpriteRenderer>())
    sprite->size = {
        (50.0f * static_cast<float>(props.size()) + 100) / engine::physics::kPhysicsUnitsPerFieldUnit,
        74 / engine::physics::kPhysicsUnitsPerFieldUnit};
  // Badges are the strip's direct children, named "p" and the prop's id; a prop without one is
  // passed over.
  for (int id : props)
    if (Transform* badge = strip->Find("p" + std::to_string(id))) badge->gameObject()->SetActive(true);
}

float GamePageScene::ScreenTop() const {
  // The extra half height of a screen taller than the design, in field units, less 20.
  const double w = core_->screenWidthPx > 0 ? core_->screenWidthPx : 720;
  // The height is first scaled to the 720-wide design: 1080 by 2400 becomes 1600, half of it is
  // 800, and 160 design pixels are left over the design's 640. A width not yet known counts as
  // 720.
  return static_cast<float>(
      (core_->screenHeightPx / (w / 720) * 0.5 - 640) / engine::physics::kPhysicsUnitsPerFieldUnit - 20);
}

void GamePageScene::ShowCombo() {
  PlayComboAnimations();
  ShowText("comboTopText", core_->comboTopText);
  if (Transform* base = Part("comboBase")) base->SetLocalPosition({core_->comboBaseX, core_->comboBaseY, 0});
  if (Transform* nums = Part("comboNumBase")) {
    nums->SetLocalPosition({core_->comboNumBaseX, core_->comboNumBaseY, 0});
    // The five places match comboNumX and comboNumTexts, which the rules fill; a digit the scene
    // does not have is skipped.
    for (int i = 0; i < 5; ++i) {
      Transform* t = nums->Find("num" + std::to_string(i));
      if (!t) continue;
      t->SetLocalPosition({core_->comboNumX[i], 0, 0});
      if (auto* text = t->gameObject()->GetComponent<engine::canvas::Text>();
          text && text->text() != core_->comboNumTexts[i])
        text->SetText(core_->comboNumTexts[i]);
    }
  }
  // The special-combo bar: shown while it runs, 59 units wide at its start, shrinking over 20 s.
  if (Transform* bar = Part("spComboBase")) bar->gameObject()->SetActive(core_->isSpComboShow);
  // With half the ticks left the bar is 29.5 wide. The 59.0f stands first in the product, so the
  // division is done in floats.
  if (Transform* progress = Part("spComboProgress"))
    if (auto* rect = progress->gameObject()->GetComponent<engine::canvas::RectTransform>())
      rect->sizeDelta = {core_->isSpComboShow ? 59.0f * core_->spComboTick / GamePage::SP_COMBO_TICK : 0.0f,
                         6.0f};
  // The total in the small, middle or large look by its size; only that one shows.
  for (int i = 0; i < 3; ++i) {
    Transform* t = Part("spComboNums" + std::to_string(i));
    if (!t) continue;
    // Switched only on a change. An index outside 0 to 2 hides all three looks.
    if (t->gameObject()->activeSelf() != (i == core_->spComboShownText))
      t->gameObject()->SetActive(i == core_->spComboShownText);
    ShowText("spComboNums" + std::to_string(i), std::to_string(core_->spComboScores[0]));
  }
}

// Sets a bar to a fraction of its full width; a bar 40 wide at 0.25 becomes 10. Fractions outside
// 0 to 1 are held at the ends.
void GamePageScene::ShowBar(const char* name, float fraction) {
  Transform* t = Part(name);
  auto* sprite = t ? t->gameObject()->GetComponent<engine::render::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  // The bar's full width is its size when the scene was built.
  auto it = barWidths_.find(std::string_view(name));
  // The width is kept at the first call, before anything is shortened here. Reading the sprite's
  // size again later would take an already shortened bar for a full one.
  if (it == barWidths_.end()) it = barWidths_.emplace(name, sprite->size.x).first;
  sprite->size.x = it->second * std::clamp(fraction, 0.0f, 1.0f);
}

void GamePageScene::ShowText(std::string_view name, const std::string& value) {
  Transform* t = Part(name);
  auto* text = t ? t->gameObject()->GetComponent<engine::canvas::Text>() : nullptr;
  // Called each frame for many parts, so an unchanged text is not set again, and a part that the
  // scene lacks is ignored.
  if (text && text->text() != value) text->SetText(value);
}

// Puts the boards, texts and opening animations in their starting state. It needs a run the rules
// have already set up, as it reads the mode, stage, hero and quota from them.
void GamePageScene::InitUI() {
  // The goal boards by the run's mode; the score mode leaves them as they are.
  const int mode = core_->gameMode;
  if (mode == PATTERNNUMMODE || mode == TIMEMODE || mode == LIMITEDMODE) {
    const std::pair<const char*, int> boards[] = {
        {"stageScoreBoard", PATTERNNUMMODE}, {"stageTimeBoard", TIMEMODE}, {"stageLimitBoard", LIMITEDMODE}};
    for (const auto& [name, shownIn] : boards)
      if (Transform* t = Part(name)) t->gameObject()->SetActive(mode == shownIn);
  }
  for (const char* name :
       {"scoreBoardText", "coinBoardText", "diamondBoardText", "fragmentBoardText", "bigScoreBoardText"})
    ShowText(name, "0");
  ShowText("stageTimeText", "");
  ShowText("secDesText", "");
  if (auto* logo = AnimatorOf(Part("stageLogo"))) logo->Play("stagelogo_start");
  PlaySound("GP_LEVELTEXTSHOW");
  if (auto* base = AnimatorOf(Part("ScoreBaseObj"))) base->Play("start");
  ShowText("stageScoreBoardText", std::to_string(core_->previousStage));
  ShowText("heroPowerBoard", std::to_string(core_->hero.firePower));
  ShowText("heroHealthBoard", std::to_string(core_->hero.health));
  ShowText("gameDebugInfo",
           "生命:" + std::to_string(core_->hero.health) + " 等级:" + std::to_string(core_->hero.firePower));
  // The debug line is written but never shown; the score board gets no score fly point (its figure
  // would stay 0): out of view.
  for (const char* name : {"gameDebugInfo", "scoreBoard", "scoreBoardText", "bigScoreBoardText"})
    if (Transform* t = Part(name)) t->gameObject()->SetActive(false);
  for (const char* name : {"stageLogoLevelText", "stageLogoStageText"})
    if (Transform* t = Part(name)) t->gameObject()->SetActive(true);
  const std::string n =
      std::to_string(core_->gcInit.GetSectionLengthByLevelAndChapter(core_->previousStage, 0));
  // Replaces the logo text for this mode; the time and pattern modes below put their figure into
  // {0}. In the score mode none of the three applies and the earlier text stays.
  if (mode == LIMITEDMODE)
    ShowText("stageLogoLevelText", Captions::Stored("Blast <color=#ff2727>those</color> fruits to win."));
  if (mode == TIMEMODE)
    ShowText("stageLogoLevelText",
             Captions::Stored("Survive for <color=#ff2727>{0}</color> seconds to win.", n));
  if (mode == PATTERNNUMMODE)
    ShowText("stageLogoLevelText", Captions::Stored("Blast <color=#ff2727>{0}</color> fruits to win.", n));
  // Called in every mode, because it also takes away the cells an earlier run left.
  MakeQuotaCells();
}

void GamePageScene::MakeQuotaCells() {
  Transform* content = Part("stageLimitScrollContent");
  Transform* item = Part("stageLimitScrollItem");
  if (!content || !item) return;
  // The earlier run's cells go, last first.
  for (int i = content->childCount() - 1; i >= 0; --i) {
    GameObject* cell = content->GetChild(i)->gameObject();
    // Only the copies carry this name, so other children of the content stay.
    if (cell->name().find("StageCell") == std::string::npos) continue;
    cell->transform()->SetParent(nullptr);
    engine::Object::Destroy(cell);
  }
  // Stands after the removal: a run in another mode must still lose the old cells.
  if (core_->gameMode != LIMITEDMODE) return;
  // Side by side on the board, centred; in each cell the fruit's picture and, right of it, its count.
  constexpr float kCellStep = 13, kInCell = 3.5f, kPicture = 6;
  const auto n = static_cast<float>(core_->quotaCells.size());
  // Centres the row around the item's own place: three cells stand at -13, 0 and 13, two at -6.5
  // and 6.5.
  float x = -(n - 1) / 2 * kCellStep;
  for (const GamePage::QuotaCell& q : core_->quotaCells) {
    GameObject* cell = GameObject::Instantiate(item->gameObject(), content);
    // ShowQuotaCells finds the cell again by this name, so both have to build it the same way.
    cell->SetName("StageCell" + std::to_string(q.kind));
    const engine::Vector3 p = item->transform()->localPosition();
    cell->transform()->SetLocalPosition({p.x + x, p.y, 0});
    x += kCellStep;
    // A canvas text is not copied with its object: the cell's count gets its own.
    if (Transform* num = cell->transform()->Find("num")) {
      num->SetLocalPosition({kInCell, 0, 0});
      if (!num->gameObject()->GetComponent<engine::canvas::Text>()) {
        auto* text = num->gameObject()->AddComponent<engine::canvas::Text>();
        text->SetFontSize(6);
        text->SetAlignment(engine::canvas::TextAnchor::MiddleCenter);
        // Text and picture are only for show and must not catch touches meant for what lies under
        // them.
        text->raycastTarget = false;
      }
    }
    // The picture is the canvas's, as its count is: drawn over the board beside it.
    if (Transform* image = cell->transform()->Find("Image"); image && q.hasPicture) {
      image->SetLocalPosition({-kInCell, 0, 0});
      GameObject* go = image->gameObject();
      auto* rect = go->GetComponent<engine::canvas::RectTransform>();
      if (!rect) rect = go->AddComponent<engine::canvas::RectTransform>();
      rect->sizeDelta = {kPicture, kPicture};
      auto* picture = go->GetComponent<engine::canvas::Image>();
      if (!picture) picture = go->AddComponent<engine::canvas::Image>();
      // Colours count from 1 and fruitImages from 0. hasPicture was set false in InitGameHandler
      // for a colour outside the list, so the index is within range here.
      picture->sprite =
          engine::canvas::Sprite::Named("Hero/" + core_->fruitImages[q.kind - 1], kPicture, kPicture);
      picture->raycastTarget = false;
    }
    cell->SetActive(true);
  }
  // Writes the counts at once, so a cell does not appear with an empty figure.
  ShowQuotaCells();
}

void GamePageScene::ShowQuotaCells() {
  Transform* content = Part("stageLimitScrollContent");
  // Outside the quota mode there are no cells to bring up to date.
  if (!content || core_->gameMode != LIMITEDMODE) return;
  for (const GamePage::QuotaCell& q : core_->quotaCells) {
    Transform* cell = content->Find("StageCell" + std::to_string(q.kind));
    if (!cell) continue;
    auto show = [cell](const char* child, bool on) {
      if (Transform* t = cell->Find(child)) t->gameObject()->SetActive(on);
    };
    show("num", q.numShown), show("bg", q.bgShown), show("done", q.doneShown);
    show("RoundHitBlue", q.roundHitShown);
    // The comparison saves setting a count again that the cell already shows.
    if (Transform* num = cell->Find("num"))
      if (auto* text = num->gameObject()->GetComponent<engine::canvas::Text>();
          text && text->text() != std::to_string(q.count))
        text->SetText(std::to_string(q.count));
  }
}

// The result takes the figure the player sees on screen. If the text is gone or is not wholly a
// number, the rules' own fragNum is used and the mismatch is logged.
int GamePageScene::ReadFragNums() const {
  const engine::canvas::Text* text = nullptr;
  if (Transform* t = Part("FragNums")) text = t->gameObject()->GetComponent<engine::canvas::Text>();
  const std::string shown = text ? text->text() : "";
  int value = 0;
  auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
  // The whole text has to be used up: from "12a" the parse reads 12 but stops before the end, so
  // it is refused, and an empty text fails with an error code.
  if (text && ec == std::errc() && end == shown.data() + shown.size()) return value;
  engine::Log::Error("GamePage: FragNums shows \"", shown, "\", not a number; the result takes fragNum ",
                     core_->fragNum);
  return core_->fragNum;
}

void GamePageScene::LeaveIfEnded() {
  if (!core_->leftToResult && !core_->leftToHub) return;
  const bool win = core_->leftToResult;
  // Both flags are cleared before the broadcasts, so the page is left once for each end even if a
  // listener brings control back here.
  core_->leftToResult = core_->leftToHub = false;
  // Undoes the death zoom before another page is shown.
  RestoreZoom();
  if (win) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEENDPAGE});
    core_->endInfo.fragmentInc = ReadFragNums();
    // The gains still waiting to be saved get the same figure as the result page, so that what is
    // written matches what is shown. There may be none waiting, hence the test.
    if (GameEndInfo* pending = core_->gains.PendingInfo()) pending->fragmentInc = core_->endInfo.fragmentInc;
    NoticeUI::Broadcast(NoticeID::INITGAMEENDPAGE, {core_->endInfo});
  } else {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  }
}

void GamePageScene::PlaySound(const char* name) {
  AudioManager* player = AudioManager::instance();
  if (!player) return;
  std::optional<AudioType> type = SoundByName(name);
  if (!type) return;
  // The stopping of blocks has a play call of its own in the audio manager; the other sounds share
  // PlayAudio.
  if (*type == AudioType::GP_BLOCKSTOP) {
    player->PlayBlockStopAudio(*type);
  } else {
    player->PlayAudio(*type);
  }
}

// The order matters: pause and page state go to the rules before they step, the pointer is read so
// that it counts in this same frame, and the scene is synced from the finished step. Leaving comes
// last, as the step is what raises its flags.
void GamePageScene::Update() {
  core_->isPause = isPause;
  core_->pageActive = gameObject()->activeInHierarchy();
  if (hero_) hero_->ReadPointer();
  core_->Frame(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
  SyncScene();
  if (hero_) hero_->Show(engine::Time::deltaTime());
  LeaveIfEnded();
  // The field is drawn in its own units: while the page is shown the camera sees the field's height.
  // A hidden page stands far off; the death zoom moves a shown one a little.
  const engine::Vector3 at = transform()->position();
  const bool shown = std::abs(at.x) < 1000 && std::abs(at.y) < 1000;
  // The camera's size is written only when the page comes or goes, so a change made to it in
  // between, while the page is shown, is not overwritten each frame.
  if (shown != wasShown_) {
    wasShown_ = shown;
    if (auto* cam = MainCameraKept(camera_))
      cam->orthographicSize = shown ? 640.0f / engine::physics::kPhysicsUnitsPerFieldUnit : 640.0f;
  }
}

// Puts the component on before switching the object on, so the scene never runs without it. A null
// scene gives null.
GamePageScene* AttachBattleScene(GameObject* scene) {
  if (!scene) return nullptr;
  auto* component = scene->AddComponent<GamePageScene>();
  scene->SetActive(true);
  return component;
}

GamePageScene* BuildBattleScene(Transform* page) {
  // The component types have to be known before the scene is built from its template, which may
  // name them.
  RegisterBattleSceneComponents();
  GameObject* scene = engine::pool::Templates::BuildScene("Hero/GamePage");
  if (!scene) return nullptr;
  // The false keeps the scene's local placement under the page, so it moves along with it.
  scene->transform()->SetParent(page, false);
  scene->SetName("GamePage");
  return AttachBattleScene(scene);
}

}  // namespace Qz
