#include "framework/StartUpCommand.h"

#include "framework/AppConst.h"
#include "framework/Facade.h"
#include "framework/ManagerRegistry.h"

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
