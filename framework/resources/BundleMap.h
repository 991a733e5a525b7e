// The bundle map "Output.xml": the root element "files"; each child element (whatever its name)
// is one entry with the child elements "fileName", "assetName", "bundleName" and an optional
// "deps" whose child elements each give one dependency bundle. Inner texts are taken untrimmed.
//
// The asset key is "fileName" with every occurrence of each strip text removed, in order.
// Bundle and dependency names are paths relative to the data folder: a name that is empty,
// absolute or would leave the folder ("../x") refuses its entry with an error log; the other
// entries still load. A malformed entry (a missing field, a non-element among the entries) is
// skipped the same way. No external entity or DTD is ever read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/resources/AssetBundleInfo.h"

namespace BaseFramework {

struct BundleMapResult {
  bool parsed = false;  // false: not XML, or the root is not "files"
  int entries = 0;      // handed to add
  int refused = 0;      // skipped with an error log
};

// add is called for each good entry in document order.
BundleMapResult ReadBundleMap(std::string_view xml, const std::vector<std::string>& stripTexts,
                              const std::function<void(const std::string& key, AssetBundleInfo info)>& add,
                              const std::string& source = "Output.xml");

// A relative name that may be joined under the data folder.
bool IsSafeBundleName(std::string_view name);

std::string ReplaceAll(std::string text, std::string_view what);

}  // namespace BaseFramework
