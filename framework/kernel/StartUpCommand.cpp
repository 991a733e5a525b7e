#include "framework/kernel/StartUpCommand.h"

#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/ManagerRegistry.h"

namespace BaseFramework {

void StartUpCommand::Execute(const IMessage&) {
  // In this order; a manager already in the table stays. Names with no class registered yet are
  // skipped.
  static const char* const kManagers[] = {
      ManagerName::Timer, ManagerName::Resource, ManagerName::Thread,
      ManagerName::Http,  ManagerName::PkgUI,    ManagerName::Game,
  };
  auto& facade = AppFacade::Instance();
  for (const char* name : kManagers)
    if (const ManagerFactory* factory = FindManagerFactory(name)) (*factory)(facade, name);
}

}  // namespace BaseFramework
