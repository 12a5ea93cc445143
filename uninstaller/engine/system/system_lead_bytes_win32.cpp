#include "engine/system/system_lead_bytes_win32.h"

#include <windows.h>

namespace dellwyn {

const LeadBytes& SystemLeadBytes() {
  // The ANSI code page is fixed for the life of the process: ask once.
  static const LeadBytes leadBytes([](unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; });
  return leadBytes;
}

}  // namespace dellwyn
