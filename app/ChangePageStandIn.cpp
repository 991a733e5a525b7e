/*
 * Answers a page-change notice by logging its first three arguments and putting the home windows
 * back on screen.
 */
#include "app/ChangePageStandIn.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/PkgUIManager.h"
#include "player/PlayerInfo.h"

namespace kelvarrow {

namespace {

void ChangePageStandIn(Qz::NoticeID, const Qz::NoticeArgs& args) {
  // An argument that is missing or not an int32_t reads as -1, so a notice carrying only a page
  // and a game id logs -1 as its level.
  auto arg = [&args](size_t i) -> int32_t {
    const int32_t* v = i < args.size() ? std::any_cast<int32_t>(&args[i]) : nullptr;
    return v ? *v : -1;
  };
  engine::Log::Debug("CHANGEPAGE ", arg(0), " ", arg(1), " ", arg(2));
  auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  if (!manager) return;
  manager->ShowWnd("HomeWindow", "");
  const std::string current = Qz::PlayerInfo::GetCurrentMapName();
  if (current == "GardenWindow" || current == "PierWindow") manager->ShowWnd(current, "");
}

}  // namespace

void RegisterChangePageStandIn() {
  Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEPAGE, Qz::NoticeCall(&ChangePageStandIn));
}

}  // namespace kelvarrow
