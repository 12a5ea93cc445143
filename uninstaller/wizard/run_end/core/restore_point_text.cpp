#include "wizard/run_end/core/restore_point_text.h"

namespace dellwyn {

std::string RestorePointDescription(const std::string& title, const LeadBytes& leadBytes) {
  const std::string text = "Uninstall " + title;
  const std::size_t room = kRestorePointDescriptionCapacity - 1;
  std::size_t end = 0;  // the end of the whole characters that fit
  while (end < text.size()) {
    const std::size_t next = NextCharacter(text, end, leadBytes);
    if (next > room) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace dellwyn
