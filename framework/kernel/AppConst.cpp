/*
 * Keeps the writable settings in one state object belonging to the current App and hands out
 * references into it, so a value assigned through an accessor is what later callers read.
 */
#include "framework/kernel/AppConst.h"

#include "engine/core/App.h"
#include "framework/kernel/FrameworkEnv.h"

namespace BaseFramework {
namespace {

struct AppConstState {
  std::string webUrl = Env::Setting("webUrl");
  std::string fileUrl = FileUrl(Env::Setting("updateUrl"));
  bool isThirdLuaLoad = false;
  std::string luaFilePath = "CommonUI/GameMain.lua";

  // The update list under the update server's base address; none without a server.
  static std::string FileUrl(const std::string& base) {
    if (base.empty()) return "";
    // With base "host/up" this gives "host/up/files.txt", and "host/up/" gives the same, without a
    // doubled slash. back() needs the non-empty base checked above.
    return base + (base.back() == '/' ? "" : "/") + "files.txt";
  }
};

AppConstState& State() {
  return engine::App::Current().Singleton<AppConstState>();
}

}  // namespace

std::string& AppConst::WebUrl() {
  return State().webUrl;
}
std::string& AppConst::fileUrl() {
  return State().fileUrl;
}
bool& AppConst::isThirdLuaLoad() {
  return State().isThirdLuaLoad;
}
std::string& AppConst::LuaFilePath() {
  return State().luaFilePath;
}

std::string AppConst::FrameworkRoot() {
  return Env::ApplicationDataPath() + "/" + AppName;
}

}  // namespace BaseFramework
