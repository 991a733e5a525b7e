// Table files: "Config/<Table>.node" among the resources replaces a whole table.
//
// A file is ciphertext only: AES-256-CBC with PKCS#7 padding under the build's AES key (setting
// "aesKey") and the table-file IV (setting "tableFileIV"), no header. Its plaintext is the
// serialised map (a generic Dictionary) from key to row record, each row with its columns under
// their field names; the rows come in the file's order, and GetKeys follows it.
//
// Reading is all or nothing: a file that is missing, empty, does not decipher, does not parse, or
// holds rows of another shape (an array of another length than the column's, a column of another
// type, another row record; for an empty map, a map declared of another row record) is refused as a
// whole, and the table keeps the rows it had.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigTable.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Settings.h"
#include "engine/serial/Codec.h"
#include "framework/storage/AESEncryption.h"

// A type name without its library names, which the reader does not depend on:
// "Dictionary`2[[System.Int32, mscorlib, ...],[HeroInfo, Kelvarrow, ...]]" ->
// "Dictionary`2[[System.Int32],[HeroInfo]]".
inline std::string TableFileTypeName(std::string_view name) {
  std::string out;
  int depth = 0;
  int skipping = 0;  // the depth of the bracket whose library part is being left out, or 0
  for (char c : name) {
    if (c == '[') ++depth;
    if (c == ']' && depth-- == skipping) skipping = 0;
    // Inside a generic argument list (odd depth) a comma separates arguments; inside one argument
    // (even depth) it starts the argument's library.
    if (!skipping && c == ',' && depth > 0 && depth % 2 == 0) skipping = depth;
    if (!skipping) out += c;
  }
  return out;
}

template <class Row>
class TableFile {
 public:
  using Bytes = std::vector<uint8_t>;
  // What the file holds: rows by value, so no row can be null.
  using Stored = engine::serial::OrderedMap<typename Row::Key, Row>;

  // What a file decodes into: the rows straight into one block, made when the stream tells how
  // many pairs it holds, and the table's shared pointers aliasing into it (one allocation for the
  // rows of a table, not one per row). A held row keeps its table's block alive.
  struct RowBlock {
    using key_type = typename Row::Key;
    using mapped_type = Row;
    typename Row::Map table;
    std::shared_ptr<Row[]> rows;
    size_t capacity = 0;
    size_t used = 0;
    void reserve(size_t n) {
      rows = std::make_shared<Row[]>(n);
      capacity = n;
      used = 0;
      table.reserve(n);
    }
    // The decoder fills the next row in place, then keeps it under its key (false: a repeated key).
    Row& Place() {
      if (used == capacity)
        throw engine::serial::SerialError(engine::serial::ErrorKind::Serialization,
                                          "more rows than the dictionary declares");
      return rows[used];
    }
    bool Keep(const key_type& key) {
      if (!table.try_emplace(key, std::shared_ptr<const Row>(rows, &rows[used])).second) return false;
      ++used;
      return true;
    }
    auto try_emplace(const key_type& key, Row&& row = Row()) {
      Place() = std::move(row);
      bool added = Keep(key);
      return std::make_pair(table.find(key), added);
    }
    auto begin() const { return table.begin(); }
    auto end() const { return table.end(); }
    size_t size() const { return table.size(); }
  };

  static std::string Path() { return std::string("Config/") + Row::kTableName + ".node"; }

  // The file for a table: serialised, then enciphered. None, with the reason, when the key or IV
  // settings are unusable.
  static std::optional<Bytes> Write(const typename Row::Map& table, std::string* error) {
    Stored stored;
    for (const auto& [key, row] : table) stored.try_emplace(key, *row);
    Bytes plain = engine::serial::ToBytes(stored);
    std::string why;
    auto cipher = BaseFramework::AESEncryption::AesEncrypt(plain, IV(), &why);
    if (!cipher && error) *error = "cannot encipher: " + why;
    return cipher;
  }

  // The table a file holds, in the file's order; none, with the reason, when it is refused.
  static std::optional<typename Row::Map> Read(std::span<const uint8_t> file, std::string* error) {
    if (file.empty()) return Fail(error, "the file is empty");
    std::string why;
    auto plain = BaseFramework::AESEncryption::AesDecrypt(file, IV(), &why);
    if (!plain) return Fail(error, "it does not decipher (" + why + ")");
    return Parse(*plain, error);
  }

  // The table a deciphered file holds; none, with the reason, when it is refused.
  static std::optional<typename Row::Map> Parse(const Bytes& plain, std::string* error) {
    auto decoded = engine::serial::FromBytes<RowBlock>(plain);
    if (!decoded)
      return Fail(error, "it does not hold " + std::string(Row::kTableName) + " rows (" +
                             decoded.error().message + ")");
    // An empty map has no row to show its type: the map's own declared type names it.
    if (decoded.value().size() == 0) {
      std::string declared = DeclaredType(plain);
      if (TableFileTypeName(declared) != TableFileTypeName(engine::serial::Codec<Stored>::FullName()))
        return Fail(error, "it holds no " + std::string(Row::kTableName) + " rows but an empty " +
                               TableFileTypeName(declared));
    }
    return std::move(decoded.value().table);
  }

  // Replaces the table from its file; on any failure, one error line and the table keeps its rows.
  // The rows a load replaced go to `replaced` when given (moved there, not copied).
  static bool Load(typename Row::Map* replaced = nullptr) {
    std::string why;
    std::optional<typename Row::Map> table;
    auto asset = engine::io::Resources::Load(Path());
    if (!asset) {
      why = "the file is missing";
    } else {
      const std::string& bytes = asset->bytes();
      table = Read({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &why);
    }
    if (!table) {
      engine::Log::Error("Table file ", Path(), " refused: ", why, "; ", Row::kTableName, " keeps its rows");
      return false;
    }
    if (replaced)
      *replaced = std::exchange(ConfigReader<Row>::Instance().root, std::move(*table));
    else
      Row::SetRoot(std::move(*table));
    return true;
  }

 private:
  static std::string IV() { return engine::io::Settings::Get("tableFileIV"); }
  static std::string DeclaredType(const Bytes& plain) {
    auto doc = engine::serial::TryReadStream(plain);
    if (!doc || !doc.value().root.IsObject() || !doc.value().root.ref->cls) return "(unknown)";
    return doc.value().root.ref->cls->name;
  }
  static std::optional<typename Row::Map> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  }
};
