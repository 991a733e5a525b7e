// The full name of a C++ type, namespaces joined with ".": "Qz.CacheModule".
#pragma once

#include <string>
#include <typeinfo>

namespace BaseFramework {

std::string FullTypeName(const std::type_info& type);

}  // namespace BaseFramework
