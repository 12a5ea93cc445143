/*
 * Splits paths at their last whole backslash character, for the preview machines.
 */
#include "preview/run/core/preview_text.h"

namespace dellwyn {

std::string ParentPart(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', leadBytes);
  // "C:\APP\X.EXE" gives "C:\APP" and "X.EXE"; "C:\X.EXE" gives "C:" with no root backslash;
  // "X.EXE" gives "" and "X.EXE".
  return lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash);
}

std::string LastPart(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', leadBytes);
  return lastBackslash == std::string::npos ? path : path.substr(lastBackslash + 1);
}

}  // namespace dellwyn
