#include "app/MainScene.h"

#include "app/GameMain.h"
#include "app/LogoStatus.h"
#include "engine/core/GameObject.h"
#include "home/DecorationInit.h"
#include "home/TimeCtrl.h"
#include "player/GameManagerRate.h"

namespace kelvarrow {

Qz::GameMain* BuildMainScene() {
  using engine::GameObject;
  // The logo display: shown by the logo step, hidden at the hand-over.
  GameObject* scaleRoot = GameObject::Create("ScaleRoot");
  GameObject* logo = GameObject::Create("LogoPage");
  logo->transform()->SetParent(scaleRoot->transform(), false);
  auto* logoView = logo->AddComponent<Qz::PageAnimation>();
  logoView->Hide();
  scaleRoot->SetActive(false);
  // The road's status line and progress bar over the logo.
  logo->AddComponent<Qz::LogoStatus>();

  // Switched on when the game is entered.
  GameObject* ai = GameObject::Create("AIGo");
  ai->SetActive(false);
  GameObject* localization = GameObject::Create("localizationManagerGo");
  localization->SetActive(false);

  GameObject* main = GameObject::Create("GameMain");
  auto* start = main->AddComponent<Qz::GameMain>();
  start->LogoView = logoView;
  start->LogoPageObj = logo;
  start->ScaleRoot = scaleRoot;
  start->AIGo = ai;
  start->localizationManagerGo = localization;
  // The home's decoration lists and life timer: after the start object, so their first frames come
  // after the start-up it runs, and before the hand-over opens the first home window.
  start->decorationInit = main->AddComponent<Qz::DecorationInit>();
  start->decorationInitGarden = main->AddComponent<Qz::DecorationInitGarden>();
  start->decorationInitPier = main->AddComponent<Qz::DecorationInitpier>();
  main->AddComponent<TimeCtrl>();

  // Every start counts for the store's rating prompt.
  GameObject* rate = GameObject::Create("GameManagerRate");
  rate->AddComponent<Qz::GameManagerRate>(rate->AddComponent<Qz::RatingPrompt>());
  return start;
}

}  // namespace kelvarrow
