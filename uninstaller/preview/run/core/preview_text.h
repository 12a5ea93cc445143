// Path splitting the preview machines share; their overlays keep paths and keys under
// FoldedCopy.
#pragma once

#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// The part before the last backslash (empty without one), and the part after it. Only a
// whole backslash character counts: the second byte of a double-byte character never does.
std::string ParentPart(const std::string& path, const LeadBytes& leadBytes);
std::string LastPart(const std::string& path, const LeadBytes& leadBytes);

}  // namespace dellwyn
