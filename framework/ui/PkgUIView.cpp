/*
 * Forwards each window hook to the toolkit's Window first and logs its name afterwards, so a
 * derived class keeps the base behaviour as long as its overrides call these.
 */
#include "framework/ui/PkgUIView.h"

#include "engine/core/Log.h"

using engine::Log;

void PkgUIView::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}

void PkgUIView::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
}

void PkgUIView::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown");
}

void PkgUIView::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void PkgUIView::DoShowAnimation() {
  Window::DoShowAnimation();
  Log::Debug("DoShowAnimation");
}

void PkgUIView::DoHideAnimation() {
  Window::DoHideAnimation();
  Log::Debug("DoHideAnimation");
}
