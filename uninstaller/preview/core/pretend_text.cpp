/*
 * Splits a path at its last backslash into the parent part and the final name.
 */
#include "pretend_text.h"

namespace dellwyn {

std::string ParentPart(const std::string& path) {
  const std::size_t lastBackslash = path.rfind('\\');
  return lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash);
}

// With no backslash, rfind gives npos, and npos plus one wraps to zero, so the whole path is
// returned.
std::string LastPart(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

}  // namespace dellwyn
