#pragma once

#include "text/character_scan.h"

namespace dellwyn {

// The lead bytes of the system's ANSI code page, for searching paths and other system texts
// a whole character at a time.
const LeadBytes& SystemLeadBytes();

}  // namespace dellwyn
