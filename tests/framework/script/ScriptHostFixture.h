// A start object with the managers the script host reaches (resources, a recording game manager
// and the platform manager beside it), and chunks enciphered under a test key and IV.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/IGameManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/script/ChunkFiles.h"

namespace kvtest {

// The game manager as the host and the start view see it: every call written down.
class RecordingGameManager : public BaseFramework::Manager, public BaseFramework::IGameManager {
 public:
  void Restart() override { calls.push_back("Restart"); }
  void Init() override { calls.push_back("Init"); }
  void ReTryGetAllRes() override { calls.push_back("ReTryGetAllRes"); }
  void SetSureUpdate(bool value) override { calls.push_back(value ? "sureUpdate=true" : "sureUpdate=false"); }
  std::vector<std::string> calls;
};

class ScriptHostTest : public DataFolderTest {
 protected:
  ScriptHostTest() {
    // A key and IV of the tests' own, not the shipped ones.
    WriteResource("settings.json",
                  R"({"aesKey": "TestKeyTestKeyTestKeyTestKey0123", "scriptIV": "TestScriptIV0123"})");
    engine::io::Settings::Reload();
    main = engine::GameObject::Create("GameMain");
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.AddManager<BaseFramework::ResourceManager>(BaseFramework::ManagerName::Resource);
    facade.AddManager<RecordingGameManager>(BaseFramework::ManagerName::Game);
    game = facade.GetManager<RecordingGameManager>(BaseFramework::ManagerName::Game);
    main->AddComponent<BaseFramework::PlatformManager>();
  }
  // Writes a chunk as the build ships it: enciphered under the test key and IV.
  void WriteChunk(const std::string& path, const std::string& text) {
    std::string error;
    auto bytes = BaseFramework::ChunkFiles::Encrypt(text, path, &error);
    ASSERT_TRUE(bytes) << error;
    WriteResource(path, std::string(bytes->begin(), bytes->end()));
  }
  void WriteEntry(const std::string& text) { WriteChunk("CommonUI/GameMain.lua", text); }
  // The lines the scripts wrote with Util.Log that start with the prefix, in order.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
      if (e.message.rfind(prefix, 0) == 0) lines.push_back(e.message);
    return lines;
  }
  void Send(const std::string& name, const std::string& body) {
    BaseFramework::AppFacade::Instance().SendMessageCommand(name, body);
  }

  engine::GameObject* main = nullptr;
  RecordingGameManager* game = nullptr;
  engine::LogCapture log;
};

}  // namespace kvtest
