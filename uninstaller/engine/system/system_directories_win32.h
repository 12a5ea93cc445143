#pragma once

#include <string>

namespace dellwyn {

// The Windows and system directories, of any length and without a trailing backslash;
// empty when the system does not tell.
std::string WindowsDirectory();
std::string SystemDirectory();

}  // namespace dellwyn
