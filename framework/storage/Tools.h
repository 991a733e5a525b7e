// Static helpers of the framework: saving and loading serialised values in the preference store
// (one entry per name, Base64 of the value's binary record stream), reading serialised values from
// bytes and files, and a few small utilities.
//
// Failures go to the caller, as exceptions of type engine::serial::SerialError, whose kind() says
// which: Format (the entry is not Base64), Serialization (not a valid stream; also an absent or
// empty entry), InvalidCast (a stored value of another type than the one asked for, e.g. an int64
// read as int32, or a null read as a value type), Overflow, Io. A load never writes: a corrupt entry
// stays as it is. The Try... forms give the same failures as a Result.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/serial/Base64.h"
#include "engine/serial/Codec.h"

namespace Qz {

class Tools {
 public:
  // The preference store has an entry of that name.
  static bool HasStruct(const std::string& dataname);

  // Stores the Base64 text of the serialised value under `dataname`, replacing any earlier entry.
  // bool, int32_t and int64_t are boxed. The store is not flushed.
  template <class T>
  static void SaveStruct(const std::string& dataname, const T& data) {
    StoreText(dataname, engine::serial::Base64Encode(Bytes(data)));
  }

  // Reads, decodes and deserialises the entry; throws SerialError. A null stored value reads as
  // null into std::optional / std::shared_ptr and fails for every other type.
  template <class T>
  static T LoadStruct(const std::string& dataname) {
    return TryLoadStruct<T>(dataname).value();
  }
  template <class T>
  static engine::serial::Result<T> TryLoadStruct(const std::string& dataname) {
    auto bytes = engine::serial::Base64Decode(ReadText(dataname));
    if (!bytes.ok()) return Logged(dataname, bytes.error());
    return Logged(dataname, engine::serial::FromBytes<T>(bytes.value()));
  }

  // A value from the bytes of a stream (the hero mode's table files); throws SerialError.
  template <class T>
  static T LoadStructFromBytes(std::span<const uint8_t> buffer) {
    return engine::serial::FromBytes<T>(buffer).value();
  }

  // Writes the serialised bytes (not Base64) to the file at the path `filename` itself, created or
  // replaced (atomically). Throws SerialError (Io) when the file cannot be written.
  template <class T>
  static void SaveStructToFile(const std::string& filename, const T& data) {
    std::vector<uint8_t> bytes = Bytes(data);
    WriteFile(filename, bytes);
  }

  // Reads the Base64 text of the file at the persistent data path + "/" + `dataname`, decodes and
  // deserialises it; throws SerialError.
  template <class T>
  static T LoadStructFromFile(const std::string& dataname) {
    auto bytes = engine::serial::Base64Decode(ReadDataFile(dataname));
    if (!bytes.ok()) throw engine::serial::SerialError(bytes.error());
    return engine::serial::FromBytes<T>(bytes.value()).value();
  }

  // A copy of `templ` (the engine's instantiate) made a child of `parent` with the template's local
  // position, rotation and scale and the parent's layer. Without a parent, or when the copy fails,
  // the copy comes back as it is.
  static engine::GameObject* AddGameObject(engine::GameObject* parent, const engine::GameObject* templ);

  // isshort: "L" + (unit / 10 + 1) + "U" + (unit % 10); else "List " + ... + " Unit " + ...
  static std::string UnitName(int unit, bool isshort);

  // The day of the year (1 to 366) of the current local date, from the App's clock.
  static int GetNowDay();

  // The elements in random order; the source list is left empty. A missing or empty list is given
  // back as it is. One generator serves the whole shuffle (the App's, or the one given), so every
  // order can come out.
  template <class T>
  static std::vector<T> randomList(std::vector<T>& sourceList) {
    return randomList(sourceList, AppRandom());
  }
  template <class T>
  static std::vector<T> randomList(std::vector<T>& sourceList, engine::Random& random) {
    if (sourceList.empty()) return sourceList;
    std::vector<T> out;
    out.reserve(sourceList.size());
    while (!sourceList.empty()) {
      int count = static_cast<int>(sourceList.size());
      size_t i = static_cast<size_t>(random.Range(0, count));
      out.push_back(std::move(sourceList[i]));
      sourceList.erase(sourceList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
  }

 private:
  template <class T>
  static std::vector<uint8_t> Bytes(const T& data) {
    std::vector<uint8_t> bytes = engine::serial::ToBytes(data);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw engine::serial::SerialError(engine::serial::ErrorKind::Overflow,
                                        "serialised value over 2147483647 bytes");
    return bytes;
  }
  template <class T>
  static engine::serial::Result<T> Logged(const std::string& dataname, engine::serial::Result<T> r) {
    if (!r.ok()) LogFailure(dataname, r.error());
    return r;
  }
  static engine::serial::Error Logged(const std::string& dataname, const engine::serial::Error& e) {
    LogFailure(dataname, e);
    return e;
  }
  static void LogFailure(const std::string& dataname, const engine::serial::Error& e);
  static void StoreText(const std::string& dataname, const std::string& text);
  static std::string ReadText(const std::string& dataname);
  static void WriteFile(const std::string& filename, const std::vector<uint8_t>& bytes);
  static std::string ReadDataFile(const std::string& dataname);
  static engine::Random& AppRandom();
};

}  // namespace Qz
