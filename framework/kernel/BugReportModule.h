// The bug-report module: made with the host as its first child; it does nothing yet.
#pragma once

#include "framework/kernel/RootModule.h"

namespace Qz {

class BugReportModule : public BaseModule {
 public:
  static BugReportModule* Instance();
  void Notify(RootModule::ModuleEvent ev, int data) override;
  void Init() {}
};

}  // namespace Qz
