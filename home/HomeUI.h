// Small pieces every home window shares: the dialog pop, the short touch lock, the click sound,
// the tip-bubble text measures, and the window manager.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/GComponent.h"
#include "framework/ui/PkgUIManager.h"

namespace Qz::HomeUI {

// The window manager, or none (logged) before the start-up made it.
BaseFramework::PkgUIManager* Manager();

// The dialog pop (PlayAnimaScale(isShow)) of a dialog pane. On show: the current scene window
// (PlayerInfo's current map) dims (its controller "mask" to 1) when it is cached, and the pane
// grows 0 -> 1.1 -> 0.9 -> 1 in three linear 0.15 s steps; nothing at all happens when the current
// scene is one of the three scene windows and it is not cached. On hide: the mask goes back to 0.
void PlayAnimaScale(engine::ui::GComponent* pane, bool isShow);

// The object takes no touches now and is enabled again (touchable, not greyed) 0.3 s later.
void SetBtnEnable(engine::ui::GObject* gObject);

// The match-3 side's click sound.
void PlayClick();

// The player's language (LangType) for the home's texts: read once per pass over many names.
int32_t Language();
// A decoration's name (its table row's `name`) in the language; a name with no caption is shown as
// given (logged).
std::string DecorationName(const std::string& name, int32_t langType);

// The controller of a component, or none; no warning when `optional`.
engine::ui::Controller* Ctrl(engine::ui::GComponent* comp, const std::string& name);
// Sets a controller's page when the controller is there.
void SetPage(engine::ui::GComponent* comp, const std::string& name, int page);
int Page(engine::ui::GComponent* comp, const std::string& name);

// Text measures of the tip bubble: B = the UTF-8 bytes of the whole text, L = its length in UTF-16
// units with the white space at both ends removed.
int32_t Utf8Bytes(const std::string& text);
int32_t TrimmedUtf16Length(const std::string& text);
// When B equals L: L > 47; otherwise L > 23.
bool isLenth(const std::string& ch);
// [lines, characters, character width]: B == L: [B / 48, B, 15]; otherwise [L / 24, B / 3, 30].
std::array<int32_t, 3> IsHanZi(const std::string& ch);

}  // namespace Qz::HomeUI
