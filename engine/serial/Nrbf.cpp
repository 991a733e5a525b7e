/*
 * Writes a graph through one Writer, and reads one in two stages: Parse checks the whole stream
 * and fills flat tables, then GraphOf builds the linked objects from them.
 */
#include "engine/serial/Nrbf.h"

#include "engine/serial/Parsed.h"
#include "engine/serial/Writer.h"

namespace engine::serial {

std::vector<uint8_t> WriteStream(const Value& root) {
  Writer w;
  w.RootGraph(root);
  return w.Finish();
}

Document ReadStream(std::span<const uint8_t> bytes) {
  Parsed p = Parse(bytes);
  Document doc;
  doc.root = GraphOf(p, p.root);
  doc.sourceSize = bytes.size();
  return doc;
}

Result<Document> TryReadStream(std::span<const uint8_t> bytes) {
  try {
    return ReadStream(bytes);
  } catch (const SerialError& e) {
    return e.error();
  }
}

}  // namespace engine::serial
