#pragma once

#include <windows.h>

#include <cstdint>

namespace dellwyn {

// The registry root a log's root number names (0 HKEY_CLASSES_ROOT to 4 HKEY_CURRENT_CONFIG);
// nullptr for any other number.
HKEY RegistryRootKey(std::uint32_t rootNumber);

}  // namespace dellwyn
