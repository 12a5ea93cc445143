// The installation program's signature read back from the text the log keeps, and compared:
// the program only writes signatures and compares the texts, the tests read them back to check
// what was written.
#pragma once

#include <optional>
#include <string_view>

#include "engine/repair/core/source_signature.h"

namespace dellwyn {

bool operator==(const SourceSignature& a, const SourceSignature& b);

// Reads back what FormatSourceSignature writes (blanks around the fields allowed); nothing
// when a field is missing or malformed, or more follows.
std::optional<SourceSignature> ParseSourceSignature(std::string_view text);

}  // namespace dellwyn
