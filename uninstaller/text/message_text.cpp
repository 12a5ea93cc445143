/*
 * Message texts: the built-in table, translations read from the settings file, and "%s" filling.
 * MessageFromSettingsValue prefers a translation and falls back to the built-in text.
 * TranslatedMessage walks whole characters, so that bytes inside a double-byte character are never
 * replaced.
 */
#include "text/message_text.h"

namespace dellwyn {

const char* BuiltInMessage(int number) {
  switch (number) {
// Each table entry becomes one case label, so a number listed twice in the table fails to compile.
#define MESSAGE(n, name, text) \
  case n:                \
    return text;
#include "text/message_table.inc"
#undef MESSAGE
    default:
      return nullptr;
  }
}

std::string TranslationKey(int number) { return "Msg" + std::to_string(number); }

bool IsNoTranslation(const std::string& settingsValue) { return settingsValue == kNoTranslation; }

std::optional<std::string> TranslatedMessage(const std::string& settingsValue, const LeadBytes& leadBytes) {
  if (IsNoTranslation(settingsValue)) return std::nullopt;
  std::string text;
  text.reserve(settingsValue.size());
  for (std::size_t at = 0; at < settingsValue.size();) {
    // The character starting at `at` ends at `next`; only a one-byte character can be a marker.
    // For example "Line~one|two" gives "Line one" CR LF "two".
    const std::size_t next = NextCharacter(settingsValue, at, leadBytes);
    const char c = settingsValue[at];
    if (next == at + 1 && c == '|')
      text += "\r\n";
    else if (next == at + 1 && c == '~')
      text += ' ';
    else
      text.append(settingsValue, at, next - at);
    at = next;
  }
  return text;
}

std::string MessageFromSettingsValue(int number, const std::string& settingsValue, const LeadBytes& leadBytes) {
  if (std::optional<std::string> translated = TranslatedMessage(settingsValue, leadBytes)) return *translated;
  const char* builtIn = BuiltInMessage(number);
  return builtIn ? builtIn : "";
}

std::string CutToCapacity(std::string text, std::size_t capacity) {
  // Capacity 5 keeps at most 4 bytes; capacity 0 keeps nothing, since `capacity - 1` would
  // underflow.
  const std::size_t room = capacity == 0 ? 0 : capacity - 1;
  if (text.size() > room) text.resize(room);
  return text;
}

std::string FillMessage(const std::string& format, const std::vector<std::string>& values) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    // Example: format "%s of %s%%" with values {"3"} gives "3 of %". A lone '%' at the end is
    // copied as it is.
    if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 's') {
      if (next < values.size()) text += values[next];
      // The index advances even past the last value, so each later "%s" also gets an empty text.
      ++next;
      ++at;
    } else if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == '%') {
      text += '%';
      ++at;
    } else {
      text += format[at];
    }
  }
  return text;
}

}  // namespace dellwyn
