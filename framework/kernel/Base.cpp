/*
 * Ties components to the App's facade, while view registrations bypass it and go straight to the
 * controller.
 */
#include "framework/kernel/Base.h"

#include "framework/kernel/Controller.h"

namespace BaseFramework {

AppFacade* Base::facade() {
  // Later calls return the kept pointer without asking the current App again.
  if (!m_facade) m_facade = &AppFacade::Instance();
  return m_facade;
}

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  Controller::Instance().RemoveViewCommand(view, messages);
}

}  // namespace BaseFramework
