#include "app/ShowWindow.h"

#include <cstdio>

#include "app/GameMain.h"
#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/ISetData.h"
#include "framework/ui/PkgUIManager.h"

namespace kelvarrow {

namespace {

bool& UnknownShown() {
  static bool unknown = false;
  return unknown;
}

// The known types, for the line that names an unknown one.
std::string KnownTypes() {
  std::string known;
  for (const std::string& name : engine::ui::WindowTypes::Names())
    known += (known.empty() ? "" : ", ") + name;
  return known;
}

// Waits for the home, then shows the window once; an unknown type (some register on the road) ends the run.
class WindowAtHandOver : public engine::Behaviour {
 public:
  std::string type;
  void Update() override {
    if (type.empty() || !HomeHandedOver()) return;
    if (engine::ui::WindowTypes::Has(type)) {
      ShowGameWindow(type);
    } else {
      std::fprintf(stderr, "kelvarrow: --show knows no window '%s' (one of: %s)\n", type.c_str(),
                   KnownTypes().c_str());
      UnknownShown() = true;
      engine::App::Current().Quit();
    }
    type.clear();
  }
};

}  // namespace

bool HomeHandedOver() {
  auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  engine::ui::Window* home = windows ? windows->GetWnd("HomeWindow") : nullptr;
  return home && home->isShowing();
}

engine::ui::Window* ShowGameWindow(const std::string& type) {
  auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  if (!windows) {
    engine::Log::Error("show: no window manager for \"", type, "\"");
    return nullptr;
  }
  engine::ui::Window* win = windows->ShowWnd(type, std::string(), {}, "", "");
  if (!win) return nullptr;  // the window manager logged why
  engine::Log::Debug("show: ", type, " shown");
  // The decoration windows show the start object's lists, as the start-up hands them over.
  engine::GameObject* main = engine::GameObject::Find("GameMain");
  auto* start = main ? main->GetComponent<Qz::GameMain>() : nullptr;
  auto* scene = dynamic_cast<BaseFramework::ISetData*>(win);
  if (start && scene) {
    engine::Component* lists = type == "GardenWindow" ? start->decorationInitGarden.get()
                               : type == "PierWindow" ? start->decorationInitPier.get()
                                                      : start->decorationInit.get();
    if (lists) scene->SetData(lists);
  }
  return win;
}

bool ShowAskedForNoWindow() {
  return UnknownShown();
}

void ShowWindowAtHandOver(engine::App&, const std::string& type) {
  auto* go = engine::GameObject::Create("WindowAtHandOver");
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<WindowAtHandOver>()->type = type;
}

}  // namespace kelvarrow
