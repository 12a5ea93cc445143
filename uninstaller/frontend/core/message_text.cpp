/*
 * Turns message numbers into text. A translation from the settings file wins, with '|' as a line
 * break and '~' as a blank. Otherwise the text comes from the built-in table in message_table.inc.
 * CutToCapacity fits a result into a buffer of a given size.
 */
#include "message_text.h"

namespace dellwyn {

const char* BuiltInMessage(int number) {
  switch (number) {
// Each MESSAGE entry of the table becomes one case, and any other number gives nullptr.
#define MESSAGE(n, name, text) \
  case n:                \
    return text;
#include "message_table.inc"
#undef MESSAGE
    default:
      return nullptr;
  }
}

// For example, message 12 is looked up as "Msg12".
std::string TranslationKey(int number) { return "Msg" + std::to_string(number); }

// Callers pass kNoTranslation as the default value, so a missing key means no translation.
bool IsNoTranslation(const std::string& settingsValue) { return settingsValue == kNoTranslation; }

std::optional<std::string> TranslatedMessage(const std::string& settingsValue) {
  if (IsNoTranslation(settingsValue)) return std::nullopt;
  std::string text;
  text.reserve(settingsValue.size());
  for (const char c : settingsValue) {
    // For example, "A|B~C" becomes "A\r\nB C".
    if (c == '|')
      text += "\r\n";
    else if (c == '~')
      text += ' ';
    else
      text += c;
  }
  return text;
}

std::string MessageFromSettingsValue(int number, const std::string& settingsValue) {
  if (std::optional<std::string> translated = TranslatedMessage(settingsValue)) return *translated;
  const char* builtIn = BuiltInMessage(number);
  return builtIn ? builtIn : "";
}

std::string CutToCapacity(std::string text, std::size_t capacity) {
  // Capacity counts the terminating null: capacity 5 keeps 4 characters, and 0 or 1 keeps none.
  const std::size_t room = capacity == 0 ? 0 : capacity - 1;
  if (text.size() > room) text.resize(room);
  return text;
}

}  // namespace dellwyn
