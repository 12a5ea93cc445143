// Integers as the settings files hold them.
#pragma once

#include <string>

namespace korvel {

// Decimal with an optional sign, or hexadecimal after "$" or "0x"; surrounding blanks are
// allowed. Anything else, or a value outside the 32-bit range, gives `fallback`.
int ParseIntegerOr(const std::string& text, int fallback);

}  // namespace korvel
