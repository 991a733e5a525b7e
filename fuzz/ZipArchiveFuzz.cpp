// Fuzzes the archive reader on untrusted bytes: libzip's parser, our walk of the stored central
// directory (the NUL check) and the capped entry reads, without touching the disk.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto reader = engine::io::ZipReader::OpenMemory(std::vector<uint8_t>(data, data + size), &error);
  if (!reader) return 0;
  for (const auto& entry : reader->Entries()) {
    (void)engine::io::CheckEntryName(entry.name);
    auto bytes = reader->Read(entry, 1 << 20, &error);
    if (bytes && bytes->size() != entry.size) __builtin_trap();
  }
  return 0;
}
