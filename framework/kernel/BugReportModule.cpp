/*
 * Fetches the module from the root on every call and ignores module events.
 */
#include "framework/kernel/BugReportModule.h"

namespace Qz {

BugReportModule* BugReportModule::Instance() {
  return RootModule::Instance()->GetModule<BugReportModule>();
}

void BugReportModule::Notify(RootModule::ModuleEvent, int) {}

}  // namespace Qz
