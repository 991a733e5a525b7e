// 1,000 resource loads through the loader chain: 500 assets mapped into 10 bundles (each with a
// shared dependency) and 500 built-in resources, each beside a baseline measured in turns with it
// (bench/SideBySide.h). "Cold" makes a fresh App each time (the map read, the bundle files opened,
// every asset read once; the App made outside the timed region) beside reading the same files whole;
// "Warm" repeats the loads on one App (answered from the caches) beside 1,000 lookups in a plain hash
// map of the same paths.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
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

// The files a cold run reads: the map, the 11 bundles, the 500 built-in resources.
size_t ReadTheFiles() {
  size_t bytes = 0;
  fs::path data = TheTree().root / "data" / "kelvarrow";
  auto add = [&](const fs::path& f) {
    auto b = engine::io::ReadFile(f);
    bytes += b ? b->size() : 0;
  };
  add(data / "Output.xml");
  add(data / "shared.bundle");
  for (int b = 0; b < 10; ++b) add(data / ("b" + std::to_string(b) + ".bundle"));
  for (int i = 0; i < 500; ++i) add(TheTree().root / "res" / "Built" / ("r" + std::to_string(i) + ".txt"));
  return bytes;
}

void BM_ResourceLoadsCold(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  std::optional<engine::App> app;
  ResourceManager* res = nullptr;
  bench::SideBySidePrepared(
      state,
      [&] {
        app.reset();
        app.emplace(TheTree().Options());
        res = engine::GameObject::Create("GameMain")->AddComponent<ResourceManager>();
      },
      [&] {
        res->Initialize();
        LoadAll(res, state);
      },
      [&] { benchmark::DoNotOptimize(ReadTheFiles()); }, "baseline_ms", 1e3);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResourceLoadsCold)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ResourceLoadsWarm(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  engine::App app(TheTree().Options());
  auto* res = engine::GameObject::Create("GameMain")->AddComponent<ResourceManager>();
  res->Initialize();
  LoadAll(res, state);
  std::unordered_map<std::string, std::shared_ptr<const std::string>> plain;
  for (const auto& p : TheTree().paths) plain[p] = std::make_shared<const std::string>(2048, 'x');
  size_t found = 0;
  bench::SideBySide(
      state, [&] { LoadAll(res, state); },
      [&] {
        for (const auto& p : TheTree().paths) found += plain.find(p) != plain.end();
        benchmark::DoNotOptimize(found);
      });
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResourceLoadsWarm)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
