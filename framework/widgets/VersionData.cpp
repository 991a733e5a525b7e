/*
 * Fills the record from local values; show_notice, is_server_on, force and force_url keep what
 * they held before the call.
 */
#include "framework/widgets/VersionData.h"

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/kernel/FrameworkEnv.h"

void VersionData::RefreshData() {
  std::string file = BaseFramework::Env::ApplicationDataPath() + "/Editor/notice.txt";
  if (auto text = engine::io::ReadFile(file))
    notice = *text;
  else
    engine::Log::Error("公告文件不存在！！");
  androidFileUrl = "";
  iosFileUrl = "";
  version = "0.0.1";
}
