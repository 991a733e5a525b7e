// The server's version and notice record, as the start view reads it: where the packages are, the
// version, the notice and whether to show it, whether the server is in maintenance (is_server_on
// not 0) and whether a new package must be installed from force_url (force not 0).
#pragma once

#include <cstdint>
#include <string>

struct VersionData {
  std::string androidFileUrl;
  std::string iosFileUrl;
  std::string version;
  std::string notice;
  int32_t show_notice = 0;
  int32_t is_server_on = 0;
  int32_t force = 0;
  std::string force_url;

  // The notice from the application data folder's "Editor/notice.txt" (logged "公告文件不存在！！" and
  // left as it was when there is none); the package addresses become "" and the version "0.0.1".
  void RefreshData();
};
