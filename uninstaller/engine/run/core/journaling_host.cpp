/*
 * Journals the log being cut back to its earlier installations, and refuses the cut once the
 * journal has lost a line.
 */
#include "engine/run/core/journaling_host.h"

namespace dellwyn {

bool JournalingHost::CutFile(const std::string& path, std::uint64_t size) {
  if (recorder_.Stopped()) return false;
  return recorder_.Changed(inner().CutFile(path, size), "cut the log back to the earlier installations",
                           path + " (" + std::to_string(size) + " bytes)");
}

}  // namespace dellwyn
