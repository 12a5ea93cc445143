// The system's own words for an error code, for messages that name why a port failed.
#pragma once

#include <windows.h>

#include <string>

namespace signlink {

// The system's text for `code` without its line break and closing full stop, or "error N"
// when the system has none.
std::string SystemMessage(DWORD code);

}  // namespace signlink
