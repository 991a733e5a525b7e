// Any text read as a CSV sheet and searched: never a crash, a header that starts with "line".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/util/CSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Pendrel::CSV csv = Pendrel::CSVReader::Read(text);
  if (csv.header.empty() || csv.header[0] != "line") std::abort();
  // The first line of the input doubles as a list of keywords.
  std::string first(text.substr(0, text.find('\n')));
  csv.Search({first});
  csv.Search({"line>=2", first + "==x"});
  for (auto& line : csv.lines) Pendrel::CSV::TryParse(line);
  return 0;
}
