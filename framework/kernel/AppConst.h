// The framework's constant records: message names, manager names, result and error codes, and
// the framework settings. The server addresses are build settings read when first asked for.
#pragma once

#include <string>

namespace BaseFramework {

// The framework's message names.
struct NotiConst {
  static constexpr const char* START_UP = "StartUp";
  static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
  static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
  static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
  static constexpr const char* UPDATE_SUCCESS = "UpdateSuccess";
  static constexpr const char* UPDATE_GAME_SUCCESS = "UpdateGameSuccess";
  static constexpr const char* UPDATE_FAIL = "UpdateFail";
  static constexpr const char* UPDATE_SPEED = "UpdateSpeed";
  static constexpr const char* LOAD_RESOURCES = "ResourcesLoaded";
  static constexpr const char* PLATFORM_MESSAGE = "PlatformMessage";
};

// The names under which managers are registered and fetched.
struct ManagerName {
  static constexpr const char* Lua = "LuaManager";
  static constexpr const char* Game = "GameManager";
  static constexpr const char* Timer = "TimeManager";  // not "TimerManager"
  static constexpr const char* Sound = "SoundManager";
  static constexpr const char* Panel = "PanelManager";
  static constexpr const char* Resource = "ResourceManager";
  static constexpr const char* Thread = "ThreadManager";
  static constexpr const char* Http = "HttpManager";
  static constexpr const char* PkgUI = "PkgUIManager";
};

struct GameCode {
  static constexpr int HTTP_SUCCESS = 1;
  static constexpr int UPDATE_NOT_NEED_UPDATE = 1;
};

struct ErrorCode {
  static constexpr int NO_ERROR = 0;
  static constexpr int FIELDS_ERROR = 1001;
  static constexpr int SERVER_ERROR = 2001;
  static constexpr int SQL_ERROR = 2002;
};

struct AppConst {
  static constexpr bool DebugMode = false;
  static constexpr bool UpdateMode = true;
  static constexpr bool LuaByteMode = false;
  static constexpr bool LuaBundleMode = false;
  static constexpr int connectTimes = 3;
  static constexpr int TimerInterval = 1;
  static constexpr int GameFrameRate = 30;
  static constexpr const char* Version = "0.0.1";
  static constexpr const char* GameChannel = "10101";
  static constexpr const char* AppName = "kelvarrow";
  static constexpr const char* LuaTempDir = "Lua/";
  static constexpr const char* AppPrefix = "kelvarrow_";
  static constexpr const char* ExtName = ".bundle";
  static constexpr const char* AssetDir = "StreamingAssets";

  // Writable values of the running game (they live in the current App), set on first use: WebUrl
  // from the build setting "webUrl", fileUrl as "files.txt" under the setting "updateUrl" (empty
  // when there is no update server).
  static std::string& WebUrl();       // the game server's base address, ending in "/"
  static std::string& fileUrl();      // the update list's address, ending in "files.txt"
  static bool& isThirdLuaLoad();      // false
  static std::string& LuaFilePath();  // "CommonUI/GameMain.lua"

  // The application data path + "/kelvarrow".
  static std::string FrameworkRoot();
};

}  // namespace BaseFramework
