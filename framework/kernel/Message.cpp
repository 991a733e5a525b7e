/*
 * Turns a message into text for reading, testing the body against a short list of exact types,
 * since std::any_cast converts nothing.
 */
#include "framework/kernel/Message.h"

#include <cstdint>
#include <sstream>

namespace BaseFramework {

std::string Message::BodyText(const std::any& body) {
  if (!body.has_value()) return "null";
  if (auto* s = std::any_cast<std::string>(&body)) return *s;
  if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
  if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
  std::ostringstream out;
  if (auto* i = std::any_cast<int>(&body)) {
    out << *i;
  } else if (auto* l = std::any_cast<int64_t>(&body)) {
    out << *l;
  } else if (auto* f = std::any_cast<float>(&body)) {
    out << *f;
  } else if (auto* d = std::any_cast<double>(&body)) {
    out << *d;
  } else {
    // Any other type, even an unsigned int, shows its type name in the compiler's own spelling and
    // not its value.
    out << body.type().name();
  }
  return out.str();
}

std::string Message::ToString() const {
  return "Notification Name: " + Name() + "\nBody:" + BodyText(Body()) +
         "\nType:" + (Type() ? *Type() : "null");
}

}  // namespace BaseFramework
