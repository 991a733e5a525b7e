/*
 * Demangles the type's name and rewrites its scope marks, falling back to the raw name if
 * demangling fails.
 */
#include "framework/kernel/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace BaseFramework {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates this buffer with malloc, so it is released with free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.push_back('.');
      // Skips the second colon, so "A::B" gives one dot.
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

}  // namespace BaseFramework
