// Fuzz target of the stream reader. Whatever it accepts must write back and read again to the
// same graph; whatever a typed conversion accepts must convert back to the same value.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/serial/Base64.h"
#include "engine/serial/Codec.h"

namespace {

using namespace engine::serial;

struct FuzzRecord {
  int32_t a = 0;
  std::string b;
  std::vector<float> c;
  bool operator==(const FuzzRecord&) const = default;
  KV_SERIAL_RECORD(FuzzRecord, "Qz.FuzzRecord", a, b, c)
};

void Require(bool ok) {
  if (!ok) std::abort();
}

template <class T>
void TypedRoundTrip(const Document& doc) {
  try {
    DecodeContext ctx(16 * doc.sourceSize + 4096);
    T value = Decode<T>(doc.root, ctx);
    auto again = FromBytes<T>(ToBytes(value));
    Require(again.ok());
    Require(ToBytes(again.value()) == ToBytes(value));
  } catch (const SerialError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto doc = TryReadStream(bytes);
  if (doc.ok()) {
    std::vector<uint8_t> written = WriteStream(doc.value().root);
    auto again = TryReadStream(written);
    Require(again.ok());
    Require(Equal(doc.value().root, again.value().root));
    Require(WriteStream(again.value().root) == written);

    TypedRoundTrip<int32_t>(doc.value());
    TypedRoundTrip<int64_t>(doc.value());
    TypedRoundTrip<std::string>(doc.value());
    TypedRoundTrip<std::vector<int32_t>>(doc.value());
    TypedRoundTrip<std::vector<FuzzRecord>>(doc.value());
    TypedRoundTrip<OrderedMap<int32_t, int32_t>>(doc.value());
    TypedRoundTrip<OrderedMap<int32_t, std::vector<int32_t>>>(doc.value());
    TypedRoundTrip<OrderedMap<std::string, std::shared_ptr<FuzzRecord>>>(doc.value());
  }
  // The same bytes as Base64 text: decoding is strict, encoding gives the text back.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = Base64Decode(text);
  if (decoded.ok()) Require(Base64Encode(decoded.value()) == text);
  return 0;
}
