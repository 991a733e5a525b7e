// Fuzzes the UI package reader and the object builder: any bytes either give a package whose every
// component builds (or fails with a log line), or are refused; nothing may crash or hang.
#include <cstdint>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/GList.h"
#include "engine/ui/UIPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetStderrLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::App app;
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::ui::UIPackage* pkg = engine::ui::UIPackage::AddPackageFromText(text, "fuzz");
  if (!pkg) return 0;
  for (const std::string& name : pkg->ComponentNames()) {
    auto obj = engine::ui::UIPackage::CreateObject(pkg->name(), name);
    if (auto* list = obj ? obj->asList() : nullptr) list->SetNumItems(3);
  }
  return 0;
}
