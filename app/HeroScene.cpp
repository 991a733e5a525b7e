#include "app/HeroScene.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/GameMain.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/GRoot.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/GameEndPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/PageWindow.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "home/TimeCtrl.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace kelvarrow {
namespace {

bool ParseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The init event of a page: "INIT" + its name (+ "PAGE"), the game-master page's INITGMPAGE. The battle
// page has none here: the switcher sends it.
bool InitEventOf(Qz::PageType page, Qz::NoticeID& out) {
  if (page == Qz::PageType::GAMEPAGE) return false;
  std::string name = Qz::PageTypeName(page);
  if (page == Qz::PageType::GMSETTINGPAGE) name = "GM";
  for (int i = 0; i < Qz::kNoticeIDCount; ++i) {
    std::string id = Qz::NoticeIDName(static_cast<Qz::NoticeID>(i));
    if (id == "INIT" + name || id == "INIT" + name + "PAGE") {
      out = static_cast<Qz::NoticeID>(i);
      return true;
    }
  }
  return false;
}

// What a page opened by hand is told. The battle's two pages need a run: the pause page that of
// GAMEID (1001) at STAGE (1), the result page a lost record of it with no gains (a won one would give
// the player's life timer a life's wait back). The others open with no arguments, as their buttons
// open them, but the hero pages, which show the player's first hero.
Qz::NoticeArgs InitArgsOf(Qz::PageType page, const HeroPageOption& option) {
  const int game = option.argCount >= 2 ? option.gameId : 1001;
  const int stage = option.argCount >= 3 ? option.stage : 1;
  if (page == Qz::PageType::PAUSEPAGE) return {game, stage};
  if (page == Qz::PageType::GAMEENDPAGE) {
    Qz::GameEndInfo record;
    record.isWin = false;
    record.curGameLevel = game;
    record.chapterID = game % 1000;
    record.selectLv = stage;
    record.gameMode = Qz::UtilPage::GetGameMode(game - 1000);
    return {record};
  }
  // The hero detail and upgrade pages show one hero: the first the player owns, as the roster lists them.
  if (page == Qz::PageType::HEROPAGE || page == Qz::PageType::HEROLEVELUP ||
      page == Qz::PageType::HEROSTARUP) {
    const auto heroes = Qz::PlayerInfo::GetHeroLocalInfos();
    if (heroes.empty()) return {};
    if (page == Qz::PageType::HEROPAGE) return {heroes.front()};
    return {int{heroes.front().HeroID}};
  }
  return {};
}

// The home windows give way to a hero page (every window that is not a hero page's), and with them
// the cover that their opening put up: left up, it would swallow every tap on the pages (a tutorial
// step showing keeps its own). True when some window was hidden.
bool HomeGivesWay() {
  auto& root = engine::ui::GRoot::inst();
  bool hid = false;
  for (engine::ui::Window* w : root.Windows())
    if (!w->name.starts_with(Qz::PageWindow::kNamePrefix)) {
      root.HideWindowImmediately(w);
      hid = true;
    }
  if (hid)
    if (Qz::RootModule* modules = Qz::RootModule::Instance())
      if (auto* tutorial = modules->GetModule<Qz::InstructModule>()) tutorial->WindowGone();
  return hid;
}

// The hero mode in the game's scene. Its start is ordered against the start-up road: the logo
// sequence (tables, logo page, the hub's init, which opens the home windows) begins once both the
// logo's animation has ended and the road has handed over (so no home window opens before the
// login), and the hand-over's own opening of the home windows runs right after the hub's, last: a
// second showing brings a window to the front, over the lead-in or a tutorial layer. Every page
// change sends the home windows away; the hub's init brings them back.
class HeroGame : public engine::Behaviour {
 public:
  engine::Ref<Qz::PageManager> pm;

  void OnEnable() override {
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEPAGE, Qz::NoticeCall(this, &HeroGame::OnChangePage));
  }
  void OnDisable() override {
    Qz::NoticeUI::UnRegisterNotice(Qz::NoticeID::CHANGEPAGE, Qz::NoticeCall(this, &HeroGame::OnChangePage));
  }

  void LogoEnded() {
    logoEnded_ = true;
    Begin();
  }
  void HandedOver(std::function<void()> openHome) {
    openHome_ = std::move(openHome);
    Begin();
  }
  void SequenceDone() {
    if (!openHome_) return;
    auto open = std::move(openHome_);
    openHome_ = nullptr;
    open();
  }

 private:
  bool logoEnded_ = false;
  bool begun_ = false;
  std::function<void()> openHome_;

  void Begin() {
    if (begun_ || !logoEnded_ || !openHome_) return;
    begun_ = true;
    if (pm) {
      pm->OnLogoEnd();
    } else {
      SequenceDone();  // no hero mode: the home windows at once
    }
  }
  void OnChangePage(Qz::NoticeID, const Qz::NoticeArgs&) { HomeGivesWay(); }
};

// Waits for the hub, then opens the page; from then on the hero page keeps the screen.
class HeroPageLauncher : public engine::Behaviour {
 public:
  HeroPageOption option;
  bool hubShown = false;
  bool opened = false;

  void Update() override {
    if (!hubShown) return;
    // The home windows give way, as at a page change (and those the start-up opens later).
    HomeGivesWay();
    if (opened) return;
    opened = true;
    ChangeHeroPage(option);
  }
};

// Switches the hero scene on once the start object has started the framework (the game manager is
// there), as when both stand in one scene and the start object starts first: the switcher's own
// start then finds the framework started and the road under way.
class HeroSceneStarter : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> scene;
  void Update() override {
    if (!scene) return;
    if (!BaseFramework::AppFacade::Instance().HasManager(BaseFramework::ManagerName::Game)) return;
    scene->SetActive(true);
    scene = {};
  }
};

// The switcher of the hero scene the game built (none before, or when it did not build).
engine::Ref<Qz::PageManager>& GameHeroScene() {
  struct Built {
    engine::Ref<Qz::PageManager> pm;
  };
  return engine::App::Current().Singleton<Built>().pm;
}

}  // namespace

bool ParseHeroPage(const std::string& text, HeroPageOption& out, std::string& error) {
  out = {};
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() > 3 || !Qz::PageTypeByName(parts[0]) ||
      (parts.size() >= 2 && !ParseInt(parts[1], out.gameId)) ||
      (parts.size() == 3 && !ParseInt(parts[2], out.stage))) {
    error = "--page wants NAME[,GAMEID[,STAGE]] with a page name such as SHOPPAGE, not '" + text + "'";
    return false;
  }
  out.page = parts[0];
  out.argCount = static_cast<int>(parts.size());
  return true;
}

Qz::PageManager* BuildHeroScene() {
  engine::GameObject* hero = Qz::BuildHeroSceneFile();
  if (!hero) return nullptr;  // logged with the file's fault
  // Made before the main scene has loaded: it outlives that load.
  engine::Object::DontDestroyOnLoad(hero);
  engine::Transform* manager = hero->transform()->Find("PageManager");
  auto* pm = manager ? manager->gameObject()->GetComponent<Qz::PageManager>() : nullptr;
  if (!pm) {
    engine::Log::Error("hero scene: no PageManager");
    return nullptr;
  }
  if (engine::Transform* battle = hero->transform()->Find("Canvas/GAMEPAGE/GamePage")) {
    if (Qz::GamePageScene* scene = Qz::AttachBattleScene(battle->gameObject())) {
      Qz::HeroTutorial::WireBattle(scene->page());
      Qz::UtilPage::WireBattle(scene->page());
    }
  } else {
    engine::Log::Error("hero scene: no Canvas/GAMEPAGE/GamePage; the battle page shows nothing");
  }
  // The result page gives a life's wait back through the home's life timer.
  if (Qz::PageAnimation* result = pm->Page(Qz::PageType::GAMEENDPAGE))
    if (auto* page = result->gameObject()->GetComponent<Qz::GameEndPage>())
      page->setRecoverTime = [](int life) {
        if (TimeCtrl* timer = TimeCtrl::instance()) timer->SetRecoverTime(life);
      };
  // The hub hands the home windows the start object's decoration lists.
  Qz::SellPage::homeLists() = [] {
    std::array<engine::Component*, 3> lists{};
    engine::GameObject* main = engine::GameObject::Find("GameMain");
    if (auto* start = main ? main->GetComponent<Qz::GameMain>() : nullptr)
      lists = {start->decorationInit.get(), start->decorationInitGarden.get(),
               start->decorationInitPier.get()};
    return lists;
  };
  pm->playBGMAudio = [](Qz::AudioType music) {
    if (auto* player = Qz::AudioManager::instance()) player->PlayBGMAudio(static_cast<int>(music));
  };
  return pm;
}

void ChangeHeroPage(const HeroPageOption& option) {
  auto page = *Qz::PageTypeByName(option.page);
  Qz::NoticeArgs args{page};
  if (option.argCount >= 2) args.emplace_back(option.gameId);
  if (option.argCount >= 3) args.emplace_back(option.stage);
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEPAGE, args);
  Qz::NoticeID init;
  if (InitEventOf(page, init)) Qz::NoticeUI::Broadcast(init, InitArgsOf(page, option));
}

namespace {

// The first active object named so below `t` (itself included), depth first.
engine::GameObject* FindActive(engine::Transform* t, const std::string& name) {
  engine::GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (engine::Transform* child : t->children())
    if (engine::GameObject* found = FindActive(child, name)) return found;
  return nullptr;
}

void CollectImages(engine::Transform* t, std::vector<const void*>& out) {
  if (auto* image = t->gameObject()->GetComponent<engine::canvas::Image>()) out.push_back(image);
  for (engine::Transform* child : t->children()) CollectImages(child, out);
}

}  // namespace

Qz::PageManager* GameHeroPages() {
  return GameHeroScene().get();
}

Qz::GamePageScene* GameBattleScene() {
  Qz::PageManager* pm = GameHeroScene().get();
  Qz::PageAnimation* page = pm ? pm->Page(Qz::PageType::GAMEPAGE) : nullptr;
  engine::Transform* battle = page ? page->transform()->Find("GamePage") : nullptr;
  return battle ? battle->gameObject()->GetComponent<Qz::GamePageScene>() : nullptr;
}

Qz::PageAnimation* ShownHeroPage() {
  Qz::PageManager* pm = GameHeroScene().get();
  if (!pm || !pm->isActiveAndEnabled()) return nullptr;
  Qz::PageAnimation* shown = pm->Page(static_cast<Qz::PageType>(pm->lastPageType));
  return shown && shown->gameObject()->activeInHierarchy() ? shown : nullptr;
}

bool HeroPageShown(Qz::PageType type) {
  Qz::PageManager* pm = GameHeroScene().get();
  return pm && pm->lastPageType == static_cast<int>(type) && ShownHeroPage();
}

bool PressHeroBack() {
  Qz::PageAnimation* shown = ShownHeroPage();
  if (!shown) return false;
  if (HeroPageShown(Qz::PageType::GAMEPAGE)) {
    Qz::GamePageScene* scene = GameBattleScene();
    if (!scene || !scene->page().pauseBtn.interactable) return false;  // no run to pause yet
    scene->page().pauseBtn.Click();
    return true;
  }
  engine::GameObject* back = FindActive(shown->transform(), Qz::Util::BACKBUTTONTAG);
  if (!back) return false;
  // A touch where the button is drawn, as a finger's: the tutorial's cover over it takes it instead.
  std::vector<const void*> images;
  CollectImages(back->transform(), images);
  engine::render::DrawList list;
  engine::render::Renderer::Get().Build(list);
  for (const auto& c : list.commands)
    if (std::find(images.begin(), images.end(), c.owner) != images.end()) {
      const engine::ui::Rect b = c.Bounds();
      const engine::ui::Vec2 at{b.x + b.width / 2, b.y + b.height / 2};
      engine::render::InputState::Get().PointerDown(at);
      engine::render::InputState::Get().PointerUp(at);
      return true;
    }
  return false;
}

void AddHeroScene() {
  auto& slots = Qz::GameMainSlots::Get();
  Qz::PageManager* pm = BuildHeroScene();
  if (!pm) return;  // logged; the home opens at the hand-over as without the hero mode
  engine::GameObject* hero = pm->transform()->root()->gameObject();
  auto* game = pm->gameObject()->AddComponent<HeroGame>();
  game->pm = pm;
  GameHeroScene() = pm;
  engine::Ref<HeroGame> ref(game);
  pm->logoAnimationEnded = [ref] {
    if (ref) ref->LogoEnded();
  };
  pm->logoSequenceDone = [ref] {
    if (ref) ref->SequenceDone();
  };
  slots.openHomeAfterHero = [ref](std::function<void()> openHome) {
    if (ref)
      ref->HandedOver(std::move(openHome));
    else
      openHome();
  };
  auto* starter = engine::GameObject::Create("HeroSceneStarter");
  engine::Object::DontDestroyOnLoad(starter);
  starter->AddComponent<HeroSceneStarter>()->scene = hero;
}

void OpenHeroPage(engine::App&, const HeroPageOption& option) {
  Qz::PageManager* pm = GameHeroScene().get();
  if (!pm) {
    engine::Log::Error("--page ", option.page, ": the game has no hero scene; no page opens");
    return;
  }
  auto* launcher = pm->gameObject()->AddComponent<HeroPageLauncher>();
  launcher->option = option;
  Qz::NoticeUI::RegisterNotice(
      Qz::NoticeID::INITSELLPAGE,
      Qz::NoticeCall::Of(
          launcher, 1, [ref = engine::Ref<HeroPageLauncher>(launcher)](Qz::NoticeID, const Qz::NoticeArgs&) {
            if (ref) ref->hubShown = true;
          }));
}

}  // namespace kelvarrow
