// The names of a registry key's values, read in one pass.
#pragma once

#include <windows.h>

#include <optional>

#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// The names of plain (ASCII) characters of the open key's values, and whether other names are
// there. Read in wide characters: the ANSI names of values would turn characters the code page
// lacks into '?', a plain character. Nothing when the names could not be read whole.
std::optional<PlainValueNames> ReadPlainValueNames(HKEY key);

}  // namespace dellwyn
