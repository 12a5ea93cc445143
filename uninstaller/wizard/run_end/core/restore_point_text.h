// The text a system restore point is described with.
#pragma once

#include <cstddef>
#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// The system keeps a restore point's description in 64 characters with its terminator.
constexpr std::size_t kRestorePointDescriptionCapacity = 64;

// "Uninstall " and the log's title, cut to what the description field holds (63 bytes) at
// the end of a whole character, so that no half of a double-byte character is left at the end.
std::string RestorePointDescription(const std::string& title, const LeadBytes& leadBytes);

}  // namespace dellwyn
