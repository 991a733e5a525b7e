/*
 * Switches the hero mode's pages. A CHANGEPAGE notice is checked and the old pages are hidden;
 * then a coroutine sets the time scale, restarts the battle page if a run begins, picks the music
 * and shows the new page. The choices sit in PageRules as plain functions of the page, the game id
 * and the last page, and the manager applies them to the scene. The first hub page comes by
 * another way, from the logo's end through OpenLogoShow. lastPageType links one change to the
 * next, so it is read before it is written.
 */
#include "hero/battle/PageManager.h"

#include <any>

#include "config/TableFiles.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/BugReportModule.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/RootModule.h"
#include "framework/net/NetworkManager.h"
#include "framework/platform/QzExtern.h"
#include "framework/startup/GameManager.h"
#include "framework/storage/StorageModule.h"
#include "framework/widgets/QzScaleRoot.h"
#include "hero/battle/SelfDestroy.h"
#include "player/AdModule.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

namespace Qz {
namespace {

// PageTypeName and PageTypeByName use the index as the page's value, so the names must stand in
// the order of PageType.
constexpr const char* kNames[kPageCount] = {
    "GAMEPAGE",    "STAGEPAGE",       "SELLPAGE",         "ALLHEROPAGE",   "HEROPAGE",   "SHOPPAGE",
    "GAMEENDPAGE", "GAMEENDPAGELOSE", "SETTINGPAGE",      "GMSETTINGPAGE", "ACHIVPAGE",  "LANGPAGE",
    "ABOUTPAGE",   "LOTTERYPAGE",     "HOUSELEVELUPPAGE", "HEROLEVELUP",   "HEROSTARUP", "TOPNUMS",
    "PAUSEPAGE",   "LOADINGPAGE",     "LOGOPAGE",
};

// An argument read as an int: a boxed int or PageType.
std::optional<int> IntArg(const std::any& a) {
  // any_cast on a pointer gives null for another type instead of throwing, so a boxed long or
  // string ends as nullopt.
  if (const int* v = std::any_cast<int>(&a)) return *v;
  if (const PageType* p = std::any_cast<PageType>(&a)) return static_cast<int>(*p);
  return std::nullopt;
}

}  // namespace

const char* PageTypeName(PageType page) {
  int i = static_cast<int>(page);
  return i >= 0 && i < kPageCount ? kNames[i] : "?";
}

std::optional<PageType> PageTypeByName(const std::string& name) {
  for (int i = 0; i < kPageCount; ++i)
    if (name == kNames[i]) return static_cast<PageType>(i);
  return std::nullopt;
}

namespace PageRules {

float TimeScale(PageType page) {
  switch (page) {
    case PageType::PAUSEPAGE:
      return 0;
    case PageType::GAMEPAGE:
      return 1.5f;
    case PageType::LOTTERYPAGE:
      return 3;
    default:
      return 2;
  }
}

// The rule runs one way: opening PAUSEPAGE keeps GAMEPAGE beneath it, but opening GAMEPAGE hides
// PAUSEPAGE.
bool Kept(PageType shown, PageType other) {
  if (other == shown) return true;
  if (other == PageType::GAMEPAGE)
    return shown == PageType::GAMEENDPAGE || shown == PageType::GMSETTINGPAGE || shown == PageType::PAUSEPAGE;
  if (other == PageType::SELLPAGE) return shown == PageType::SETTINGPAGE;
  return false;
}

// TOPNUMS is not kept by any other page, so HidePass takes the bar down at each change and
// ChangeRealPage puts it back for these pages.
bool ShowsTopBar(PageType page) {
  switch (page) {
    case PageType::STAGEPAGE:
    case PageType::SELLPAGE:
    case PageType::ALLHEROPAGE:
    case PageType::HEROPAGE:
    case PageType::SHOPPAGE:
    case PageType::HOUSELEVELUPPAGE:
    case PageType::HEROLEVELUP:
    case PageType::HEROSTARUP:
      return true;
    default:
      return false;
  }
}

// -1 is the id ChangePageHandler fills in when none is given. Coming back from PAUSEPAGE or
// GMSETTINGPAGE shows the run as it stands instead of setting up a new one.
bool StartsRun(PageType page, int gameId, int lastPage) {
  return page == PageType::GAMEPAGE && gameId != -1 &&
         lastPage != static_cast<int>(PageType::GMSETTINGPAGE) &&
         lastPage != static_cast<int>(PageType::PAUSEPAGE);
}

AudioType Music(PageType page, int gameId) {
  switch (page) {
    case PageType::GAMEPAGE: {
      // Id 1005 gives 5, then 1: STAGE1BGM; id 1004 gives 4, then 0: STAGE4BGM. The check on r
      // keeps a negative id from indexing in front of the table.
      int r = (gameId % 1000) % 4;  // signed remainders: game id -1 gives -1
      if (r < 0) return AudioType::SELLPAGEBGM;
      static constexpr AudioType kByChapter[] = {AudioType::STAGE4BGM, AudioType::STAGE1BGM,
                                                 AudioType::STAGE2BGM, AudioType::STAGE3BGM};
      return kByChapter[r];
    }
    case PageType::GAMEENDPAGE:
    case PageType::GAMEENDPAGELOSE:
    case PageType::PAUSEPAGE:
    case PageType::LOADINGPAGE:
      return AudioType::NAN_;
    default:
      return AudioType::SELLPAGEBGM;
  }
}

}  // namespace PageRules

void PageManager::OnEnable() {
  // The window layer, as the start object makes it.
  auto& root = engine::ui::GRoot::inst();
  engine::ui::UIPackage::AddPackage("PkgUI/Public");
  root.defaultFont = "TitleRound";
  root.SetContentScaleFactor(720, 1280, engine::ui::ScreenMatchMode::MatchWidth);
  root.MakeFullScreen();
  RootModule::Instance()->GetModule<AdModule>();
  auto& app = engine::App::Current();
  app.time().targetFrameRate = 45;
  engine::physics::PhysicsWorld::UseFixedStep(engine::physics::kBattleStep);
  for (auto& page : pageDict)
    if (page) page->Hide();  // they stay switched on
  DecorationsOff();
  BugReportModule::Instance();
  NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(this, &PageManager::ChangePageHandler));
  NoticeUI::RegisterNotice(NoticeID::FINISHGAMEINSTRUCT,
                           NoticeCall(this, &PageManager::FinishGameInstructHandler));
}

void PageManager::Start() {
  auto& facade = BaseFramework::AppFacade::Instance();
  facade.StartUp();
  mGameManager = facade.GetManager<BaseFramework::GameManager>(BaseFramework::ManagerName::Game);
  if (mGameManager)
    mGameManager->Init();
  else
    engine::Log::Error("PageManager: there is no GameManager");
  using Service = engine::platform::TypedEventService;
  // The status may arrive after this object is gone, so the callback holds an engine Ref, which
  // then tests false, and not a bare this.
  engine::Ref<PageManager> self(this);
  Service::CheckAndFixDependencies([self](Service::Dependencies status) {
    if (!self) return;  // the scene went away meanwhile
    if (status != Service::Dependencies::Available) {
      engine::Log::Error("PageManager: could not resolve all analytics dependencies: ",
                         Service::NameOf(status));
      return;
    }
    self->app = Service::DefaultApp();
    if (StatsModule* stats = StatsModule::Instance()) {
      stats->InitSDK("");
      stats->OnFirstLoginEvent(1);
      stats->SetAccount(QzExtern::DeviceBundleID());
    }
  });
}

void PageManager::OnDisable() {
  // These calls must name the same notices and methods as OnEnable, or a notice would still reach
  // a disabled manager.
  NoticeUI::UnRegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(this, &PageManager::ChangePageHandler));
  NoticeUI::UnRegisterNotice(NoticeID::FINISHGAMEINSTRUCT,
                             NoticeCall(this, &PageManager::FinishGameInstructHandler));
}

void PageManager::DecorationsOff() {
  for (auto& deco : catBackDict)
    if (deco) deco->SetActive(false);
  if (ColorBall) ColorBall->SetActive(false);
  if (LotteryBall) LotteryBall->SetActive(false);
}

void PageManager::HidePass(PageType shown) {
  for (int i = 0; i < kPageCount; ++i) {
    auto type = static_cast<PageType>(i);
    PageAnimation* page = pageDict[i].get();
    if (!page || PageRules::Kept(shown, type)) continue;
    // pageLeft goes out only for a page that was in view, so isShow has to be read before Hide
    // clears it.
    if (page->isShow && pageLeft) pageLeft(type);
    if (type != PageType::SELLPAGE) page->ActiveFalse();  // the hub is only moved out of view
    page->Hide();
  }
}

void PageManager::OnLogoEnd() {
  LoadCfg();
  StartCoroutine(OpenLogoShow());
}

void PageManager::LogoAnimationEnded() {
  // A hook set here replaces OnLogoEnd entirely: the tables are then loaded and the hub opened
  // only if the hook sees to it.
  if (logoAnimationEnded)
    logoAnimationEnded();
  else
    OnLogoEnd();
}

std::vector<std::string> PageManager::LoadCfg() {
  return TableFiles::LoadAll();
}

engine::Step PageManager::OpenLogoShow() {
  // The logo stays for two waits of one second, with the network check between them. The page is
  // looked up again afterwards rather than held as a pointer across the waits.
  if (PageAnimation* logo = Page(PageType::LOGOPAGE)) logo->Show();
  co_await engine::WaitSeconds{1};
  if (!NetworkManager::HasNetwork()) Platform::OpenSystemSetting();
  co_await engine::WaitSeconds{1};
  if (PageAnimation* logo = Page(PageType::LOGOPAGE)) logo->Hide();
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  // The hub is shown as it is: no time-scale change, lastPageType stays. The pages the scene starts
  // with go as a page change sends them: parked under the home they would otherwise run every frame.
  HidePass(PageType::SELLPAGE);
  if (PageAnimation* hub = Page(PageType::SELLPAGE)) hub->Show();
  // Only a stored 1 counts as known; no record, or any other value, starts the tutorial from index
  // 0.
  bool known = StorageModule::HasStruct(StorageKey::IsNewPlayer) &&
               StorageModule::LoadStructDef<int32_t>(StorageKey::IsNewPlayer, 0) == 1;
  if (!known) {
    StorageModule::SaveStruct(StorageKey::InstructIndex, int32_t{0});
    if (auto* root = RootModule::Instance())
      if (auto* tutorial = root->GetModule<InstructModule>()) tutorial->Init();
    if (firstShowInstruct) firstShowInstruct(0);
  }
  if (logoSequenceDone) logoSequenceDone();
}

void PageManager::ChangePageHandler(NoticeID, const NoticeArgs& args) {
  // Every argument is checked before anything changes: a bad one used to fail after the hide pass,
  // leaving every page hidden.
  std::optional<int> page = args.empty() ? std::nullopt : IntArg(args[0]);
  if (!page || *page < 0 || *page >= kPageCount) {
    engine::Log::Error("CHANGEPAGE: the first argument is not a page; nothing changes");
    return;
  }
  // A missing argument takes its default, -1 for the id and the current lv for the level; one that
  // is there but not a number stops the change.
  std::optional<int> gameId = args.size() >= 2 ? IntArg(args[1]) : std::optional<int>(-1);
  std::optional<int> level = args.size() >= 3 ? IntArg(args[2]) : std::optional<int>(lv);
  if (!gameId || !level) {
    engine::Log::Error("CHANGEPAGE to ", kNames[*page],
                       ": the game id or the level is not a number; nothing changes");
    return;
  }
  auto type = static_cast<PageType>(*page);
  if (scaleRoot) scaleRoot->RecoverScale();
  engine::Log::Debug("change to ", kNames[*page]);
  HidePass(type);
  lv = *level;
  if (type == PageType::GAMEPAGE && !PlayerInfo::GetFirstGamePlay()) {
    engine::Log::Debug("Go to Game 2");
    // This comes after HidePass, which would take the loading page down again. The page covers the
    // battle page's restart until the HidePass in ChangeRealPage removes it.
    if (PageAnimation* loading = Page(PageType::LOADINGPAGE)) {
      loading->ActiveTrue();
      loading->Show();
    }
    if (showLoadingPicture) showLoadingPicture(*gameId);
  } else {
    engine::Log::Debug("Go to Game 3");
  }
  if (battleCamera) {
    battleCamera->colorFringe = false;
    battleCamera->vignette = false;
  }
  StartCoroutine(ChangeRealPage(*page, *gameId, lv));
}

// Takes the level of the last page change and goes straight to ChangeRealPage, without the loading
// page or the camera reset.
void PageManager::FinishGameInstructHandler(NoticeID, const NoticeArgs& args) {
  std::optional<int> gameId = args.empty() ? std::nullopt : IntArg(args[0]);
  if (!gameId) {
    engine::Log::Error("FINISHGAMEINSTRUCT: the game id is not a number");
    return;
  }
  StartCoroutine(ChangeRealPage(static_cast<int>(PageType::GAMEPAGE), *gameId, lv));
}

engine::Step PageManager::ChangeRealPage(int pageIndex, int chapterNum, int tlv) {
  auto page = static_cast<PageType>(pageIndex);
  engine::Log::Debug(kNames[pageIndex], "<<<change real page");
  engine::Time::SetTimeScale(PageRules::TimeScale(page));
  if (page == PageType::GAMEPAGE) engine::Time::SetTargetFrameRate(45);
  if (PageRules::StartsRun(page, chapterNum, lastPageType)) {
    PageAnimation* battle = Page(PageType::GAMEPAGE);
    // Switching the page off, waiting for the frame to end and switching it on gives its object a
    // fresh enable before INITGAMEPAGE goes out.
    if (battle) battle->ActiveFalse();
    co_await engine::EndOfFrame{};
    if (battle) battle->ActiveTrue();
    if (GuidePage) GuidePage->SetActive(false);
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {chapterNum, tlv});
  }
  PlayBGM(pageIndex, chapterNum);
  // This second pass clears the loading page and anything shown during the wait, which would
  // otherwise stay in view with the new page.
  HidePass(page);
  DecorationsOff();
  // HidePass keeps the battle page but does not bring it back; after a page that had hidden it, it
  // must be switched on and moved into view again.
  if (page == PageType::PAUSEPAGE)
    if (PageAnimation* battle = Page(PageType::GAMEPAGE)) {
      battle->ActiveTrue();
      battle->Show();
    }
  if (auto& deco = catBackDict[pageIndex]) deco->SetActive(true);
  if (page == PageType::GAMEENDPAGE && ColorBall) ColorBall->SetActive(true);
  if (page == PageType::LOTTERYPAGE && LotteryBall) LotteryBall->SetActive(true);
  if (PageAnimation* shown = Page(page)) {
    shown->ActiveTrue();
    shown->Show();
  }
  if (PageRules::ShowsTopBar(page))
    if (PageAnimation* bar = Page(PageType::TOPNUMS)) {
      bar->ActiveTrue();
      bar->Show();
    }
  // Written only now because StartsRun above needs the page being left: after PAUSEPAGE, GAMEPAGE
  // goes on with the run; after SELLPAGE, with a game id, it starts one.
  lastPageType = pageIndex;
  UpdateInstruction();
  DeleteAllSelfDestroy();
}

// Returns the choice even when no player is attached.
AudioType PageManager::PlayBGM(int pageIndex, int chapterNum) {
  AudioType music = PageRules::Music(static_cast<PageType>(pageIndex), chapterNum);
  if (playBGMAudio) playBGMAudio(music);
  return music;
}

void PageManager::DeleteAllSelfDestroy() {
  SelfDestroy::DeleteAllSelfDestroy();
}

}  // namespace Qz
