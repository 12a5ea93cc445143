/*
 * Writes an installation program's signature as the text the log keeps after its path, so that a
 * found file can be matched to the logged one by comparing strings.
 */
#include "engine/repair/core/source_signature.h"

#include <cstdio>

namespace dellwyn {

std::string FormatSourceSignature(const SourceSignature& signature) {
  char text[96];  // room for every int in every field
  const int length = std::snprintf(text, sizeof text, "%02d-%02d-%04d | %02d:%02d:%02d | ", signature.date.month,
                                   signature.date.day, signature.date.year, signature.time.hour,
                                   signature.time.minute, signature.time.second);
  // For example, 3/7/2001 at 14:05:09 with 4096 bytes gives "03-07-2001 | 14:05:09 | 4096".
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0) + std::to_string(signature.size);
}

}  // namespace dellwyn
