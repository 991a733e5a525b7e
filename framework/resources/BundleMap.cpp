/*
 * Checks a bundle map text entry by entry and hands the good entries to a callback. ReadBundleMap
 * reads the fields, passes bundle and dependency names through IsSafeBundleName and shortens the
 * key with ReplaceAll. It stores nothing itself, so the callback decides what happens to duplicate
 * keys.
 */
#include "framework/resources/BundleMap.h"

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Xml.h"

namespace BaseFramework {

// The search goes on from the place of the last removal, so a match formed across it is left:
// removing "ab" from "aabb" gives "ab".
std::string ReplaceAll(std::string text, std::string_view what) {
  // An empty text is found at every position and erasing it changes nothing, so the loop would not
  // end.
  if (what.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(what, pos)) != std::string::npos) text.erase(pos, what.size());
  return text;
}

bool IsSafeBundleName(std::string_view name) {
  if (name.empty()) return false;
  // Any fixed absolute base serves: the check is lexical.
  return engine::io::SafeJoin("/data", name).has_value();
}

BundleMapResult ReadBundleMap(std::string_view xml, const std::vector<std::string>& stripTexts,
                              const std::function<void(const std::string& key, AssetBundleInfo info)>& add,
                              const std::string& source) {
  BundleMapResult result;
  auto doc = engine::io::XmlDocument::Parse(xml);
  if (!doc.ok()) {
    engine::Log::Error(source, ": ", doc.error());
    return result;
  }
  pugi::xml_node root = doc.root();
  if (std::string_view(root.name()) != "files") {
    engine::Log::Error(source, ": the root element is <", root.name(), ">, not <files>");
    return result;
  }
  // Set before the entries are read: a map whose entries are all refused still counts as parsed.
  result.parsed = true;
  int index = 0;
  // index counts every child node, including those skipped without a log, so after one leading
  // comment node the first entry is logged as 1.
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling(), ++index) {
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi ||
        node.type() == pugi::node_declaration)
      continue;
    auto refuse = [&](const std::string& why) {
      engine::Log::Error(source, ": entry ", index, " refused: ", why);
      ++result.refused;
    };
    if (node.type() != pugi::node_element) {
      refuse("not an element");
      continue;
    }
    pugi::xml_node fileName = node.child("fileName");
    pugi::xml_node assetName = node.child("assetName");
    pugi::xml_node bundleName = node.child("bundleName");
    if (!fileName || !assetName || !bundleName) {
      refuse("fileName, assetName and bundleName are required");
      continue;
    }
    AssetBundleInfo info;
    info.assetName = engine::io::XmlText(assetName);
    info.bundleName = engine::io::XmlText(bundleName);
    if (!IsSafeBundleName(info.bundleName)) {
      refuse("bundle name \"" + info.bundleName + "\" leaves the data folder");
      continue;
    }
    bool depsOk = true;
    if (pugi::xml_node deps = node.child("deps")) {
      for (pugi::xml_node dep = deps.first_child(); dep; dep = dep.next_sibling()) {
        if (dep.type() != pugi::node_element) continue;
        std::string name = engine::io::XmlText(dep);
        if (!IsSafeBundleName(name)) {
          refuse("dependency \"" + name + "\" leaves the data folder");
          depsOk = false;
          // Stopping at the first bad dependency keeps refused at one per entry; depsOk carries
          // the outcome out of this inner loop.
          break;
        }
        info.AddDependence(std::move(name));
      }
    }
    if (!depsOk) continue;
    std::string key = engine::io::XmlText(fileName);
    for (const auto& strip : stripTexts) key = ReplaceAll(std::move(key), strip);
    // Counted before the callback runs, so entries includes duplicates that the callback drops.
    ++result.entries;
    add(key, std::move(info));
  }
  return result;
}

}  // namespace BaseFramework
