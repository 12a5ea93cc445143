/*
 * Reads a signature text (date, time and size split by two bars) back into a SourceSignature, and
 * compares signatures field by field.
 */
#include "source_signature_reading.h"

#include "engine/repair/core/file_stamp.h"

namespace dellwyn {

bool operator==(const SourceSignature& a, const SourceSignature& b) {
  return a.date == b.date && a.time == b.time && a.size == b.size;
}

std::optional<SourceSignature> ParseSourceSignature(std::string_view text) {
  const std::size_t firstBar = text.find('|');
  // With no first bar, secondBar is npos too, so one check refuses either missing bar.
  const std::size_t secondBar = firstBar == std::string_view::npos ? firstBar : text.find('|', firstBar + 1);
  if (secondBar == std::string_view::npos) return std::nullopt;
  const auto date = ParseStampDate(text.substr(0, firstBar));
  const auto time = ParseStampTime(text.substr(firstBar + 1, secondBar - firstBar - 1));
  const auto size = ParseStampSize(text.substr(secondBar + 1));
  if (!date || !time || !size) return std::nullopt;
  return SourceSignature{*date, *time, *size};
}

}  // namespace dellwyn
