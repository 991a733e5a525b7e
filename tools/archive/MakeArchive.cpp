// kv_make_archive SOURCE OUT.zip: packs the first-run archive from its source folder.
//
// Every file below SOURCE becomes an entry named by its path relative to SOURCE ("/" between
// folders). A folder whose name ends in ".bundle" is an asset bundle in source form: it becomes one
// entry, a bundle file (a zip of that folder's files, made the same way). Entries are sorted by
// name, deflated at level 9, dated 2026-01-01 00:00 and marked as plain files (0644), so the same
// sources give the same bytes on every build and machine. The archive is written beside OUT and
// renamed into place.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 2026-01-01 00:00 in MS-DOS form.
constexpr zip_uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

bool ReadAll(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsBundleFolder(const fs::path& p) {
  return fs::is_directory(p) && p.extension() == ".bundle";
}

// The entries of a folder: (name, file or bundle folder), sorted by name.
std::vector<std::pair<std::string, fs::path>> Collect(const fs::path& root, bool bundlesAsEntries) {
  std::vector<std::pair<std::string, fs::path>> items;
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    fs::path dir = pending.back();
    pending.pop_back();
    for (const auto& e : fs::directory_iterator(dir)) {
      const fs::path& p = e.path();
      if (bundlesAsEntries && IsBundleFolder(p)) {
        items.emplace_back(p.lexically_relative(root).generic_string(), p);
      } else if (e.is_directory()) {
        pending.push_back(p);
      } else if (e.is_regular_file()) {
        items.emplace_back(p.lexically_relative(root).generic_string(), p);
      }
    }
  }
  std::sort(items.begin(), items.end());
  return items;
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "kv_make_archive: %s\n", what.c_str());
  return false;
}

bool Pack(const fs::path& source, const fs::path& out, bool bundlesAsEntries);

bool AddEntry(zip_t* za, const std::string& name, std::string bytes) {
  // libzip takes the buffer when it writes the archive: keep it alive until then.
  static std::deque<std::string> keep;
  keep.push_back(std::move(bytes));
  const std::string& held = keep.back();
  zip_source_t* src = zip_source_buffer(za, held.data(), held.size(), 0);
  if (!src) return Fail("cannot hold " + name);
  zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (idx < 0) {
    zip_source_free(src);
    return Fail("cannot add " + name + ": " + zip_strerror(za));
  }
  auto i = static_cast<zip_uint64_t>(idx);
  if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 9) != 0 ||
      zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) != 0 ||
      zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
    return Fail("cannot set up " + name + ": " + zip_strerror(za));
  return true;
}

bool Pack(const fs::path& source, const fs::path& out, bool bundlesAsEntries) {
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  fs::path temp = out;
  temp += ".part";
  fs::remove(temp, ec);
  int err = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return Fail("cannot create " + temp.string());
  bool ok = true;
  std::vector<fs::path> innerFiles;
  for (const auto& [name, path] : Collect(source, bundlesAsEntries)) {
    std::string bytes;
    if (bundlesAsEntries && IsBundleFolder(path)) {
      fs::path inner =
          temp.parent_path() / (temp.filename().string() + "." + std::to_string(innerFiles.size()));
      innerFiles.push_back(inner);
      ok = Pack(path, inner, false) && ReadAll(inner, bytes);
      if (!ok) {
        Fail("cannot pack the bundle " + name);
        break;
      }
    } else if (!ReadAll(path, bytes)) {
      ok = Fail("cannot read " + path.string());
      break;
    }
    if (!(ok = AddEntry(za, name, std::move(bytes)))) break;
  }
  if (ok && zip_close(za) != 0) ok = Fail("cannot write " + temp.string() + ": " + zip_strerror(za));
  if (!ok) {
    zip_discard(za);
    fs::remove(temp, ec);
  }
  for (const auto& f : innerFiles) fs::remove(f, ec);
  if (!ok) return false;
  fs::rename(temp, out, ec);
  if (ec) return Fail("cannot move " + temp.string() + " into place: " + ec.message());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_make_archive SOURCE_FOLDER OUT.zip\n");
    return 2;
  }
  fs::path source = argv[1];
  if (!fs::is_directory(source)) {
    std::fprintf(stderr, "kv_make_archive: %s is not a folder\n", argv[1]);
    return 1;
  }
  return Pack(source, argv[2], true) ? 0 : 1;
}
