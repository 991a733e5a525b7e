#include "app/MainScene.h"

#include "app/GameMain.h"
#include "engine/core/GameObject.h"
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
  // The home game's decoration lists (decorationInit, decorationInitGarden, decorationInitPier)
  // are components of "GameMain" that it adds here.

  // Every start counts for the store's rating prompt.
  GameObject* rate = GameObject::Create("GameManagerRate");
  rate->AddComponent<Qz::GameManagerRate>(rate->AddComponent<Qz::RatingPrompt>());
  return start;
}

}  // namespace kelvarrow
