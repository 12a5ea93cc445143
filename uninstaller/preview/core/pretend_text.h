// Path splitting the pretend machines share; their overlays keep paths and keys under
// FoldedCopy.
#pragma once

#include <string>

namespace dellwyn {

// The part before the last backslash (empty without one), and the part after it.
std::string ParentPart(const std::string& path);
std::string LastPart(const std::string& path);

}  // namespace dellwyn
