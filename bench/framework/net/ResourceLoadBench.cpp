// 1,000 resource loads through the loader chain: 500 assets mapped into 10 bundles (each with a
// shared dependency) and 500 built-in resources. "Cold" makes a fresh App each time (the map read,
// the bundle files opened, every asset read once); "Warm" repeats the loads on one App (answered from
// the caches).
//
// Notes (release build, 15-core development machine, 2026-12-27):
//   BM_ResourceLoadsCold   27 ms per 1,000 loads (map read, 11 bundle files opened, 1,000 assets read)
//   BM_ResourceLoadsWarm   0.24 ms per 1,000 loads (a cached bundle costs no file access)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/resources/AssetBundle.h"
#include "framework/resources/ResourceManager.h"

namespace {
namespace fs = std::filesystem;
using BaseFramework::AssetBundle;
using BaseFramework::ResourceManager;
using BaseFramework::TextAsset;

struct Tree {
  Tree() {
    root = fs::temp_directory_path() / ("kv_res_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path data = root / "data" / "kelvarrow";
    fs::create_directories(data);
    fs::create_directories(root / "res" / "Built");
    std::string xml = "<files>";
    AssetBundle::Write(data / "shared.bundle", {{"atlas", "data", "{}"}});
    for (int b = 0; b < 10; ++b) {
      std::vector<AssetBundle::Input> assets;
      for (int i = 0; i < 50; ++i) {
        std::string name = "a" + std::to_string(b * 50 + i);
        assets.push_back({name, "text", std::string(2048, static_cast<char>('a' + i % 26))});
        xml += "<f><fileName>Assets/Resources/Mapped/" + name + "</fileName><assetName>" + name +
               "</assetName><bundleName>b" + std::to_string(b) +
               ".bundle</bundleName><deps><d>shared.bundle</d></deps></f>";
      }
      AssetBundle::Write(data / ("b" + std::to_string(b) + ".bundle"), assets);
    }
    std::ofstream(data / "Output.xml") << xml << "</files>";
    for (int i = 0; i < 500; ++i)
      std::ofstream(root / "res" / "Built" / ("r" + std::to_string(i) + ".txt")) << std::string(2048, 'r');
    for (int i = 0; i < 500; ++i) {
      paths.push_back("Mapped/a" + std::to_string(i));
      paths.push_back("Built/r" + std::to_string(i));
    }
  }
  ~Tree() { fs::remove_all(root); }
  engine::AppOptions Options() const {
    engine::AppOptions o;
    o.dataDir = (root / "data").string();
    o.resourcesDir = (root / "res").string();
    return o;
  }
  fs::path root;
  std::vector<std::string> paths;
};

Tree& TheTree() {
  static Tree t;
  return t;
}

void LoadAll(ResourceManager* res, benchmark::State& state) {
  for (const auto& p : TheTree().paths)
    if (!res->LoadAsset<TextAsset>(p)) state.SkipWithError(("missing " + p).c_str());
}

void BM_ResourceLoadsCold(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    engine::App app(TheTree().Options());
    auto* res = engine::GameObject::Create("GameMain")->AddComponent<ResourceManager>();
    res->Initialize();
    LoadAll(res, state);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResourceLoadsCold)->Unit(benchmark::kMillisecond);

void BM_ResourceLoadsWarm(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  engine::App app(TheTree().Options());
  auto* res = engine::GameObject::Create("GameMain")->AddComponent<ResourceManager>();
  res->Initialize();
  LoadAll(res, state);
  for (auto _ : state) LoadAll(res, state);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResourceLoadsWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
