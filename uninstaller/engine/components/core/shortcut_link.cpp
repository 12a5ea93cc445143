/*
 * Parses a shortcut described as "|"-separated fields in a fixed order: target, working directory,
 * icon file, icon index, show command, hot key, arguments. A field that is absent comes out as an
 * empty string, or as zero for the numeric ones.
 */
#include "engine/components/core/shortcut_link.h"

#include <cstdint>

namespace dellwyn {
namespace {

// An optional sign and the decimal digits after it; what follows is not looked at. Values
// too large for an int are held at the int's bounds.
int LeadingNumber(std::string_view text) {
  std::size_t position = 0;
  bool negative = false;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    negative = text[position] == '-';
    ++position;
  }
  std::int64_t value = 0;
  constexpr std::int64_t kLargest = 2147483647;
  for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
    value = value * 10 + (text[position] - '0');
    // The value is capped at one past the int maximum, so "-2147483648" still negates to the int
    // minimum, while "99999999999" is clamped to 2147483647 below.
    if (value > kLargest + 1) value = kLargest + 1;
  }
  if (negative) return static_cast<int>(-value);
  return static_cast<int>(value > kLargest ? kLargest : value);
}

}  // namespace

std::string NextLinkField(std::string_view text, std::size_t& position) {
  while (position < text.size() && text[position] == ' ') ++position;
  const std::size_t bar = text.find('|', position);
  const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
  std::string field(text.substr(position, end - position));
  // Leading blanks are all skipped but only one trailing blank is dropped, so "a  |" gives "a ".
  if (!field.empty() && field.back() == ' ') field.pop_back();
  // Once no bar is left, position stays at the end, and each later call returns an empty field.
  position = bar == std::string_view::npos ? text.size() : bar + 1;
  return field;
}

ShortcutLink ParseShortcutLink(std::string_view text) {
  std::size_t position = 0;
  ShortcutLink link;
  link.target = NextLinkField(text, position);
  link.workingDirectory = NextLinkField(text, position);
  link.iconFile = NextLinkField(text, position);
  link.iconIndex = LeadingNumber(NextLinkField(text, position));
  // Only the low three bits are kept, so "9" gives 1.
  link.showCommand = LeadingNumber(NextLinkField(text, position)) & 7;
  link.hotKey = LeadingNumber(NextLinkField(text, position));
  link.arguments = NextLinkField(text, position);
  return link;
}

}  // namespace dellwyn
