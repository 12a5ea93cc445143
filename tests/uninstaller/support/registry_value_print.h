// Registry values in test failures: the type and the bytes in hexadecimal.
#pragma once

#include <cstdio>
#include <ostream>

#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// Test failures show a value as its type and its bytes in hexadecimal.
inline void PrintTo(const RegistryValue& value, std::ostream* out) {
  *out << "type " << value.type << " bytes";
  for (unsigned char byte : value.data) {
    char digits[4];
    std::snprintf(digits, sizeof digits, " %02X", byte);
    *out << digits;
  }
}

}  // namespace dellwyn
