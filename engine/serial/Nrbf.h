// Writer and reader of the [MS-NRBF] binary record stream.
//
// The writer lays a graph out the way the system's binary formatter does: header, then the root,
// then every referenced object in the order first referred to (breadth first); strings inline
// where first used, value-type objects (Object::inlined) inline everywhere, library records
// just before the first record that needs them, one id counter for objects and libraries,
// ClassWithId for every later object of a class already described.
//
// The reader takes any well-formed stream of the supported records, whatever the library
// names, and refuses everything else with a SerialError (ErrorKind::Serialization) that says
// what and where: truncation, unknown record kinds, negative or over-long lengths and counts,
// references to objects the stream does not hold, cycles, nesting deeper than kMaxDepth, data
// after the end record. It never allocates more slots than the input's size allows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serial/Error.h"
#include "engine/serial/Value.h"

namespace engine::serial {

// Deepest chain of objects (and of inline records) the reader accepts.
inline constexpr int kMaxDepth = 64;

struct Document {
  Value root;             // null, or a reference to the root object
  size_t sourceSize = 0;  // bytes of the stream read
};

// The stream for the graph under `root` (null or an object reference). Throws SerialError on a
// graph the format cannot hold (a primitive member of the wrong type, a cycle through inline
// objects).
std::vector<uint8_t> WriteStream(const Value& root);

// Throws SerialError.
Document ReadStream(std::span<const uint8_t> bytes);
Result<Document> TryReadStream(std::span<const uint8_t> bytes);

}  // namespace engine::serial
